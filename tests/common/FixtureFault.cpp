/*
 * Turns faults into the JSON text the fixture server takes as its control. Fields at their
 * defaults are left out, so the server sees only what a test set.
 */
#include "FixtureFault.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kiosktest {

namespace {

QJsonObject ToJson(const Fault &fault)
{
    QJsonObject json;
    const auto text = [&json](const char *key, const QString &value) {
        if (!value.isEmpty())
            json.insert(QLatin1String(key), value);
    };
    const auto flag = [&json](const char *key, bool value) {
        if (value)
            json.insert(QLatin1String(key), true);
    };
    text("method", fault.method);
    text("path", fault.path);
    if (!fault.query.isEmpty()) {
        QJsonObject query;
        for (auto item = fault.query.cbegin(); item != fault.query.cend(); ++item)
            query.insert(item.key(), item.value());
        json.insert(QLatin1String("query"), query);
    }
    text("request_body", fault.requestBody);
    // Zero stands for no status of its own and is not sent.
    if (fault.status != 0)
        json.insert(QLatin1String("status"), fault.status);
    // Tested for null rather than emptiness: an empty text is still sent as a body, while an unset
    // one is left out.
    if (!fault.body.isNull())
        json.insert(QLatin1String("body"), fault.body);
    if (fault.delay > 0)
        json.insert(QLatin1String("delay"), fault.delay);
    flag("truncate", fault.truncate);
    flag("drop", fault.drop);
    flag("hold", fault.hold);
    return json;
}

}

Fault Fault::With(const Fault &answer) const
{
    // Starts from the whole answer and then overwrites all four request fields, even with empty
    // ones, so none of the answer's own matching survives.
    Fault answered = answer;
    answered.method = method;
    answered.path = path;
    answered.query = query;
    answered.requestBody = requestBody;
    return answered;
}

QByteArray FaultsControl(const std::vector<Fault> &faults, const QByteArray &routes)
{
    QJsonArray array;
    for (const Fault &fault : faults)
        array.append(ToJson(fault));
    // With no faults this is "[]", giving {"faults":[]}.
    const QByteArray faultsText = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // The routes go as the test wrote them.
    return routes.isEmpty() ? R"({"faults":)" + faultsText + "}"
                            : R"({"routes":)" + routes + R"(,"faults":)" + faultsText + "}";
}

}

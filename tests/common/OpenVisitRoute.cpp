#include "OpenVisitRoute.h"

#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kiosktest {

QByteArray AnnasOpenVisitRoute(OpenVisit performed)
{
    QFile file(fixturePath("server/login/anna_last_visit.json"));
    file.open(QIODevice::ReadOnly);
    QJsonArray visits = QJsonDocument::fromJson(file.readAll()).array();
    QJsonObject visit = visits[0].toObject();
    visit[QStringLiteral("logout")] = QJsonValue::Null;
    if (performed == OpenVisit::NothingPerformed) {
        QJsonArray activities = visit[QStringLiteral("activities")].toArray();
        for (auto &&value : activities) {
            QJsonObject activity = value.toObject();
            activity[QStringLiteral("status")] = QStringLiteral("N");
            activity.remove(QStringLiteral("results"));
            value = activity;
        }
        visit[QStringLiteral("activities")] = activities;
    }
    const QJsonObject route{{QStringLiteral("method"), QStringLiteral("GET")},
                            {QStringLiteral("path"), QStringLiteral("mach-api/visits/")},
                            {QStringLiteral("query"), QJsonObject{{QStringLiteral("userid"), QStringLiteral("42")},
                                                                  {QStringLiteral("last"), QStringLiteral("1")}}},
                            {QStringLiteral("body"), QJsonArray{visit}}};
    return QJsonDocument(route).toJson(QJsonDocument::Compact);
}

}

/*
 * Turns anna's stored last visit into JSON answers for the fixture server. AnnasOpenVisitRoute
 * reads the fixture and opens the visit, AnnasVisit takes the visit back out of that route to
 * number and date it, and AnnasVisitRoutes wraps visits into a complete control with a paged list.
 * Objects and arrays taken out of the JSON are copies, so a changed one has to be stored back into
 * its parent.
 */
#include "OpenVisitRoute.h"

#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kiosktest {

namespace {

QJsonObject GetRoute(const QString &path, const QJsonObject &query, const QJsonValue &body)
{
    return {{QStringLiteral("method"), QStringLiteral("GET")},
            {QStringLiteral("path"), path},
            {QStringLiteral("query"), query},
            {QStringLiteral("body"), body}};
}

const QJsonObject kAnnasLastVisit{{QStringLiteral("userid"), QStringLiteral("42")}, {QStringLiteral("last"), QStringLiteral("1")}};

}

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
    const QJsonObject route = GetRoute(QStringLiteral("mach-api/visits/"), kAnnasLastVisit, QJsonArray{visit});
    return QJsonDocument(route).toJson(QJsonDocument::Compact);
}

QJsonObject AnnasVisit(int id, const QDateTime &login, const QDateTime &logout)
{
    // The default route has nothing performed, and its body is an array of just this one visit.
    QJsonObject visit =
        QJsonDocument::fromJson(AnnasOpenVisitRoute()).object()[QStringLiteral("body")].toArray()[0].toObject();
    visit[QStringLiteral("id")] = id;
    visit[QStringLiteral("login")] = login.toUTC().toString(Qt::ISODate);
    // Without a valid logout the null set by AnnasOpenVisitRoute stays, and the visit remains
    // open.
    if (logout.isValid())
        visit[QStringLiteral("logout")] = logout.toUTC().toString(Qt::ISODate);
    QJsonArray activities = visit[QStringLiteral("activities")].toArray();
    for (int i = 0; i < activities.size(); ++i) {
        QJsonObject activity = activities[i].toObject();
        // Visit 5 gets exercises 51, 52 and so on. Consecutive visits keep their numbers apart up
        // to ten exercises each; an eleventh of visit 5 would be 61, the first of visit 6.
        activity[QStringLiteral("id")] = id * 10 + i + 1;
        activities[i] = activity;
    }
    visit[QStringLiteral("activities")] = activities;
    return visit;
}

// A later page's route comes first: the first page's query is part of it.
QByteArray AnnasVisitRoutes(const QJsonObject &last, const std::vector<QJsonArray> &pages)
{
    QJsonArray routes{GetRoute(QStringLiteral("mach-api/visits/"), kAnnasLastVisit, QJsonArray{last})};
    for (int page = int(pages.size()); page >= 1; --page) {
        const QString nextPage = QStringLiteral("https://localhost/mach-api/v1/visits/?o=-login&page=%1&page_size=200&user__id=42")
                                     .arg(page + 1);
        // With three pages, page 3 has a null next and ends the list, page 2 links to page=3 and
        // page 1 to page=2.
        const QJsonObject answer{{QStringLiteral("next"), page < int(pages.size()) ? QJsonValue(nextPage) : QJsonValue()},
                                 {QStringLiteral("results"), pages[std::size_t(page - 1)]}};
        QJsonObject query{{QStringLiteral("user__id"), QStringLiteral("42")}};
        // The first page is asked for without a page number, so its query holds the user alone.
        if (page > 1)
            query[QStringLiteral("page")] = QString::number(page);
        routes.append(GetRoute(QStringLiteral("mach-api/v1/visits/"), query, answer));
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("routes"), routes}}).toJson(QJsonDocument::Compact);
}

}

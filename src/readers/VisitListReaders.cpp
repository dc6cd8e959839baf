#include "VisitListReaders.h"

#include "NextPageLink.h"
#include "VisitReader.h"
#include "model/ServerTime.h"
#include "model/webPerson.h"

#include <algorithm>
#include <optional>

namespace kiosk {

namespace {

// Reads the visits in order and hands each, complete, to `store`. False when
// a read fails: the visit being read is then destroyed, those stored stay.
// The visits are the root itself, or its member `key`.
template <class Store>
bool ReadVisits(const JsonNode &answer, std::string_view key, Reader reader, Store &&store)
{
    try {
        const JsonNode list = key.empty() ? answer : answer[key];
        for (int i = 0; i < list.size(); ++i)
            store(ParseVisitHeader(list[i], reader));
        return true;
    } catch (...) {
        return false;
    }
}

}

bool ParseProgramVisits(const JsonNode &answer, webPerson *member)
{
    if (member == nullptr)
        return false;
    return ReadVisits(answer, "results", Reader::ProgramVisits,
                      [&](std::unique_ptr<webVisit> visit) { member->SetFirstVisit(std::move(visit)); });
}

bool ParseAllVisits(const JsonNode &answer, webPerson *member)
{
    if (member == nullptr)
        return false;
    return ReadVisits(answer, {}, Reader::AllVisits,
                      [&](std::unique_ptr<webVisit> visit) { member->GetVisits().push_back(std::move(visit)); });
}

bool ParseVisitHistoryPage(const JsonNode &answer, int memberId, std::vector<std::unique_ptr<webVisit>> &visits,
                           QString &next)
{
    int first = 0;
    return ReadHistoryPageLink(answer, next)
           && ReadHistoryPageVisits(answer, memberId, first, visits, [] { return false; }) == HistoryVisitsRead::Done;
}

bool ReadHistoryPageLink(const JsonNode &answer, QString &next)
{
    try {
        next = NextPagePath(answer["next"].asString());
        return true;
    } catch (...) {
        return false;
    }
}

// Pages come newest first, but a page is not trusted to be in order within
// itself: of its visits begun by the moment, the latest is taken, and the
// page tells whether its visits were in order. A visit with no begin is never
// taken by its moment, nor ordered by it.
bool FindVisitOnPage(const JsonNode &answer, const VisitSought &sought, VisitPage &page, QString &next)
{
    try {
        next = NextPagePath(answer["next"].asString());
        const JsonNode list = answer["results"];
        if (!list.isArray() || list.size() == 0)
            return false;
        std::optional<JsonNode> best;
        DateTime bestBegan;
        bool unbegunSeen = false;
        for (int i = 0; i < list.size(); ++i) {
            const JsonNode visit = list[i];
            if (visit["user"].asInt() != sought.memberId)
                continue;
            if (sought.visitId != 0) {
                if (visit["id"].asInt() == sought.visitId)
                    best = visit;
                continue;
            }
            const QString login = visit["login"].asString();
            if (login.isEmpty() || login == u"null") {
                unbegunSeen = true;
                continue;
            }
            const DateTime began = ServerMomentUtc(login);
            if (page.visitsOfTheMember++ == 0) {
                page.firstVisitId = visit["id"].asInt();
                page.newestBegan = page.oldestBegan = began;
            } else {
                page.newestFirst = page.newestFirst && began <= page.oldestBegan;
                page.newestBegan = std::max(page.newestBegan, began);
                page.oldestBegan = std::min(page.oldestBegan, began);
            }
            if (began <= sought.beganBy && (!best || began > bestBegan)) {
                best = visit;
                bestBegan = began;
                page.unbegunBeforeFound = unbegunSeen;
            }
        }
        if (best)
            page.found = ParseVisitHeader(*best, Reader::CardUserVisit);
        else
            page.unbegunBeforeFound = unbegunSeen;
        return true;
    } catch (...) {
        return false;
    }
}

HistoryVisitsRead ReadHistoryPageVisits(const JsonNode &answer, int memberId, int &nextVisit,
                                        std::vector<std::unique_ptr<webVisit>> &visits,
                                        const std::function<bool()> &pause)
{
    try {
        const JsonNode list = answer["results"];
        while (nextVisit < list.size()) {
            std::unique_ptr<webVisit> visit = ParseVisitHeader(list[nextVisit], Reader::VisitHistory);
            ++nextVisit;
            if (!visit->GetActivities().empty() && visit->GetUser() == memberId)
                visits.push_back(std::move(visit));
            if (nextVisit < list.size() && pause())
                return HistoryVisitsRead::More;
        }
        return HistoryVisitsRead::Done;
    } catch (...) {
        return HistoryVisitsRead::Failed;
    }
}

}

#include "VisitListReaders.h"

#include "NextPageLink.h"
#include "VisitReader.h"
#include "model/ServerTime.h"
#include "model/webPerson.h"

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

bool ReadLatestVisitBefore(const JsonNode &answer, int memberId, DateTime moment, std::unique_ptr<webVisit> &latest,
                           QString &next, bool &passed)
{
    try {
        next = NextPagePath(answer["next"].asString());
        const JsonNode list = answer["results"];
        for (int i = 0; i < list.size(); ++i) {
            const JsonNode visit = list[i];
            if (visit["user"].asInt() != memberId)
                continue;
            const DateTime began = ServerMomentUtc(visit["login"].asString());
            if (began > moment)
                passed = true;
            else if (latest == nullptr || began >= ServerMomentUtc(latest->GetLoginText()))
                latest = ParseVisitHeader(visit, Reader::CardUserVisit);
        }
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

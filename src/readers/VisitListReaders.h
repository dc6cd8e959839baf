#pragma once

#include "platform/DateTime.h"
#include "platform/JsonNode.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class webPerson;
class webVisit;

// The readers of visit lists: one visit schema (VisitReader.h) with the
// settings and results of each exercise kind, three outer shapes. Each catches
// every failure and answers false; what it stored before the failure stays.
namespace kiosk {

// The first visit of the member's current program: {"results": [visits]}, each
// in turn becoming the member's first visit (a visit replaced within the answer
// is destroyed). False without a member.
bool ParseProgramVisits(const JsonNode &answer, webPerson *member);

// An array of visits, appended to the member's visit list. False without a member.
bool ParseAllVisits(const JsonNode &answer, webPerson *member);

// One page of the member's visit history: {"next": link, "results": [visits]}.
// Sets `next` to the path of the following page at once ("null" or "" when
// there is none; see NextPagePath), then appends to `visits` each visit of the
// member `memberId` that holds at least one activity. A visit of another
// member is skipped: it can only be an answer meant for someone else.
bool ParseVisitHistoryPage(const JsonNode &answer, int memberId, std::vector<std::unique_ptr<webVisit>> &visits,
                           QString &next);

// The same page read in parts, so that a long page never holds the GUI thread
// for long: first its link, then its visits a run at a time.
// The page's "next" link as ParseVisitHistoryPage sets it; false when it cannot be read.
bool ReadHistoryPageLink(const JsonNode &answer, QString &next);

// One page of the member's visit history, oldest first, searched for the
// visit of member `memberId` that began last at or before `moment` (UTC
// scale): one later than `latest` replaces it, read against the card user's
// catalogue. Sets `next` as ReadHistoryPageLink does, and `passed` when the
// page holds a visit of the member begun after the moment: no later page
// holds the one sought. False when the page cannot be read.
bool ReadLatestVisitBefore(const JsonNode &answer, int memberId, DateTime moment, std::unique_ptr<webVisit> &latest,
                           QString &next, bool &passed);

enum class HistoryVisitsRead { Done, More, Failed };

// Appends the page's visits from `nextVisit` on as ParseVisitHistoryPage does,
// asking `pause` after each visit whether to stop there; `nextVisit` is left at
// the first visit not read. Failed when a read fails (those stored stay).
HistoryVisitsRead ReadHistoryPageVisits(const JsonNode &answer, int memberId, int &nextVisit,
                                        std::vector<std::unique_ptr<webVisit>> &visits,
                                        const std::function<bool()> &pause);

}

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

// What the card-user chain looks for among a member's visits: the visit
// numbered `visitId`, or when none is named, the one that began last at or
// before `beganBy` (UTC scale, on the server's clock).
struct VisitSought
{
    int memberId = 0;
    int visitId = 0;
    DateTime beganBy;
};

// What one page of the member's visits gave: the visit sought when the page
// holds it, and, for a visit sought by its begin, how the page's visits of
// the member stood in time, so that pages a server gives out of order are
// noticed rather than trusted.
struct VisitPage
{
    std::unique_ptr<webVisit> found;
    int visitsOfTheMember = 0;
    int firstVisitId = 0;        // the page's first visit of the member
    DateTime newestBegan;        // of the member's visits on the page
    DateTime oldestBegan;
    bool newestFirst = true;     // they come newest first
    // A visit of the member with no begin is listed before the visit found,
    // or the page found none: that visit may be the one sought.
    bool unbegunBeforeFound = false;
};

// One page of the member's visits, newest first ({"next": link, "results":
// [visits]}): sets `next` as ReadHistoryPageLink does and fills `page`, the
// visit found read against the card user's catalogue. False when the page
// cannot be read, or its "results" is not a list or is empty: the member
// has visits (her last one at least), so such a page is the server's fault,
// never a sign that no visit is there.
bool FindVisitOnPage(const JsonNode &answer, const VisitSought &sought, VisitPage &page, QString &next);

enum class HistoryVisitsRead { Done, More, Failed };

// Appends the page's visits from `nextVisit` on as ParseVisitHistoryPage does,
// asking `pause` after each visit whether to stop there; `nextVisit` is left at
// the first visit not read. Failed when a read fails (those stored stay).
HistoryVisitsRead ReadHistoryPageVisits(const JsonNode &answer, int memberId, int &nextVisit,
                                        std::vector<std::unique_ptr<webVisit>> &visits,
                                        const std::function<bool()> &pause);

}

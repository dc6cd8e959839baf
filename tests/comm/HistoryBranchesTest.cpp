#include "WorkersFixture.h"

#include "comm/HistoryRuns.h"
#include "common/Waits.h"
#include "settings/Globals.h"

#include <QDir>
#include <QScopeGuard>
#include <numeric>

using kiosktest::WorkersTest;

namespace {

// Three pages: two further requests on the history worker, then 7, with the
// visits in page order.
TEST_F(WorkersTest, HistoryPagesAreFollowedToTheEnd)
{
    ctrl->RequestVisitHistory(kMemberId);
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_VISIT_HISTORY});
    EXPECT_EQ(RequestLines(primary),
              (std::vector<std::string>{"GET mach-api/v1/visits/?o=login&page_size=200&user__id=42",
                                        "GET mach-api/v1/visits/?o=login&page=2&page_size=200&user__id=42",
                                        "GET mach-api/v1/visits/?o=login&page=3&page_size=200&user__id=42"}));
    std::vector<int> ids;
    for (const auto &visit : ctrl->TakeVisits())
        ids.push_back(visit->GetId());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
}

// The member leaves while a page is on its way: the page is dropped, nothing is
// reported and no further page is asked for.
TEST_F(WorkersTest, HistoryNoLongerWantedEndsSilently)
{
    primary.setFaults({{.path = "mach-api/v1/visits/", .delay = 0.3}});
    LogIn();
    ctrl->RequestVisitHistory(kMemberId);
    ctrl->EndCurrentStay();
    ASSERT_TRUE(WaitForRequests(primary, 1));
    Settle(CommunicationCtrl::HistoryWorker);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(RequestLines(primary).size(), 1u);
    EXPECT_TRUE(ctrl->TakeVisits().empty());
}

// The member leaves while the server holds a page of her history, the first
// or a later one, and the frame drops it with her stay: each later history is
// read whole, every page asked and its end reported.
TEST_F(WorkersTest, AHistoryDroppedWithItsStayHoldsUpNoLaterOne)
{
    const struct
    {
        const char *name;
        QMap<QString, QString> heldQuery; // of the held request; empty: the first page
        size_t requestsUntilHeld;
    } cases[] = {
        {"first page held", {}, 1},
        {"second page held", {{"page", "2"}}, 2},
    };
    const std::vector<std::string> wholeHistory = {
        "GET mach-api/v1/visits/?o=login&page_size=200&user__id=42",
        "GET mach-api/v1/visits/?o=login&page=2&page_size=200&user__id=42",
        "GET mach-api/v1/visits/?o=login&page=3&page_size=200&user__id=42"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        mainForm.messages.clear();
        primary.setFaults({{.path = "mach-api/v1/visits/", .query = c.heldQuery, .hold = true}});
        LogIn();
        ctrl->RequestVisitHistory(kMemberId);
        ASSERT_TRUE(WaitForRequests(primary, c.requestsUntilHeld));
        ctrl->EndCurrentStay();
        primary.setControl("{}");
        Settle(CommunicationCtrl::HistoryWorker);
        EXPECT_TRUE(Codes().empty()) << "the history that was left ends without a word";
        for (int later = 0; later < 2; ++later) {
            SCOPED_TRACE(later);
            primary.clearRequests();
            mainForm.messages.clear();
            LogIn();
            ctrl->RequestVisitHistory(kMemberId);
            WaitForResults(1);
            EXPECT_EQ(Codes(), std::vector<int>{REQ_VISIT_HISTORY});
            EXPECT_EQ(RequestLines(primary), wholeHistory);
            EXPECT_EQ(ctrl->TakeVisits().size(), 5u);
        }
    }
}

// A page of `count` one-exercise visits of the member, ids from 1000 on.
QString LongPage(int count)
{
    QString page = QStringLiteral(R"({"next": null, "results": [)");
    for (int i = 0; i < count; ++i) {
        page += QStringLiteral(R"(%1{"id": %2, "visit_type": 1, "facility": 1, "user": 42,)"
                               R"( "login": "2020-06-01T08:00:00Z", "logout": "2020-06-01T09:00:00Z",)"
                               R"( "training_program": 12, "comments": "", "activities": [{"id": %3,)"
                               R"( "activity": 201, "activity_name": "Chest press", "status": "N", "settings":)"
                               R"( {"units": "kg", "prec": 1, "sets": [{"load": 20000, "reps": 10, "HR": 0}]}}]})")
                    .arg(i == 0 ? "" : ",")
                    .arg(1000 + i)
                    .arg(10000 + i);
    }
    return page + QStringLiteral("]}");
}

// The number of the page a new history of the member awaits: a page delivered
// with it is that history's.
int AwaitedPage(CommunicationCtrl &ctrl, int member)
{
    return kiosktest::ControllerAccess::AwaitHistoryPage(ctrl, member);
}

std::vector<int> VisitIds(CommunicationCtrl &ctrl)
{
    std::vector<int> ids;
    for (const auto &visit : ctrl.TakeVisits())
        ids.push_back(visit->GetId());
    return ids;
}

// A long page is read a run at a time with the event loop let in between, so
// its report comes after the delivery; every visit lands, in page order. A
// member who leaves, or a history started anew, between two runs ends the
// rest of the page unread. Runs of the fewest visits make the page take many
// runs however fast the machine reads.
TEST_F(WorkersTest, ALongPageIsReadInRunsThatEndWithItsHistory)
{
    kiosk::SetHistoryRunLength(std::chrono::nanoseconds::zero());
    const auto restore = qScopeGuard([] { kiosk::SetHistoryRunLength(kiosk::kHistoryRunLength); });
    constexpr int kVisits = 5000;
    const QString page = LongPage(kVisits);
    std::vector<int> allIds(kVisits);
    std::iota(allIds.begin(), allIds.end(), 1000);
    ctrl->RequestVisitHistory(kMemberId); // the fixture's own history: visits 1 to 5
    WaitForResults(1);
    EXPECT_EQ(VisitIds(*ctrl), (std::vector<int>{1, 2, 3, 4, 5}));

    mainForm.messages.clear();
    Deliver(WM_KIOSK_HISTORY_DONE, 0, 200, REQ_VISIT_HISTORY, page, AwaitedPage(*ctrl, kMemberId));
    EXPECT_TRUE(Codes().empty());
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_VISIT_HISTORY});
    EXPECT_EQ(VisitIds(*ctrl), allIds);

    mainForm.messages.clear();
    Deliver(WM_KIOSK_HISTORY_DONE, 0, 200, REQ_VISIT_HISTORY, page, AwaitedPage(*ctrl, kMemberId));
    ctrl->RequestVisitHistory(kMemberId);
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_VISIT_HISTORY});
    EXPECT_EQ(VisitIds(*ctrl), (std::vector<int>{1, 2, 3, 4, 5}));

    mainForm.messages.clear();
    Deliver(WM_KIOSK_HISTORY_DONE, 0, 200, REQ_VISIT_HISTORY, page, AwaitedPage(*ctrl, kMemberId));
    ctrl->StopVisitHistory();
    EXPECT_LT(VisitIds(*ctrl).size(), std::size_t{kVisits});
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(VisitIds(*ctrl).empty());
    EXPECT_TRUE(Codes().empty());
}

// A page still on its way when the history is asked for anew belongs to the
// earlier history: it is dropped before anything looks into its document,
// whatever the document holds, and the new history is read on its own.
TEST_F(WorkersTest, APageOfAnEarlierHistoryIsDroppedUnread)
{
    const struct
    {
        const char *name;
        QString body;
    } cases[] = {
        {"no JSON", QStringLiteral("<html>Bad gateway</html>")}, // read, it would report -7
        {"a visit of the member", LongPage(1)},                  // read, visit 1000 would be in the history
    };
    const kiosktest::Fault earlier{.path = "mach-api/v1/visits/", .query = {{"user__id", "43"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        mainForm.messages.clear();
        notice.shown.clear();
        primary.setFaults({earlier.With({.hold = true})});
        ctrl->RequestVisitHistory(43);
        ASSERT_TRUE(WaitForRequests(primary, 1));
        ctrl->RequestVisitHistory(kMemberId);
        primary.setFaults({earlier.With({.status = 200, .body = c.body})});
        WaitForResults(1);
        Settle(CommunicationCtrl::HistoryWorker);
        EXPECT_EQ(Codes(), std::vector<int>{REQ_VISIT_HISTORY});
        EXPECT_TRUE(notice.shown.isEmpty());
        EXPECT_EQ(VisitIds(*ctrl), (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

struct PageCase
{
    const char *name;
    int wParam;
    int status;
    const char *answer;
    QString shown;
};

// Every way a page can fail ends the history with -7, so the home screen does
// not wait for it.
TEST_F(WorkersTest, FailedHistoryPageReportsMinus7)
{
    const PageCase cases[] = {
        {"refused", 0, 400, "{\"detail\":\"Not found.\"}", QStringLiteral("{\"detail\":\"Not found.\"}")},
        {"exchange failed", -1, 200, "", QString()},
        {"too short", 0, 200, "[]", Text("_ERROR_GETTING_ALLVISIT")},
        {"no JSON", 0, 200, "<html>gateway</html>", Text("_ERROR_GETTING_ALLVISIT")},
        {"visit without keys", 0, 200, "{\"next\": null, \"results\": [{\"id\": 1}]}", Text("_ERROR_GETTING_ALLVISIT")},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.name);
        mainForm.messages.clear();
        notice.shown.clear();
        Deliver(WM_KIOSK_HISTORY_DONE, c.wParam, c.status, REQ_VISIT_HISTORY, QString::fromLatin1(c.answer),
                AwaitedPage(*ctrl, kMemberId));
        EXPECT_EQ(Codes(), std::vector<int>{-REQ_VISIT_HISTORY});
        EXPECT_EQ(notice.shown, c.shown.isNull() ? QStringList() : QStringList{c.shown});
    }
}

TEST_F(WorkersTest, RefusedFirstPageOnTheServer)
{
    primary.setFaults({{.path = "mach-api/v1/visits/", .status = 400, .body = R"({"detail":"x"})"}});
    ctrl->RequestVisitHistory(kMemberId);
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{-REQ_VISIT_HISTORY});
    EXPECT_EQ(notice.shown, QStringList{"{\"detail\":\"x\"}"});
    EXPECT_EQ(primary.requests().size(), 1u);
}

// A class picture arrives in the picture folder; its completion reports nothing.
TEST_F(WorkersTest, ClassPictureIsDownloadedSilently)
{
    const QDir pictures(gSettingsFolder + QStringLiteral("/activity_images"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    ctrl->DownloadClassPicture(QStringLiteral("classes/"), QStringLiteral("spin.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pictures.exists(QStringLiteral("spin.png")); }, kiosktest::kEventTimeoutMs));
    Settle(CommunicationCtrl::PictureWorker);
    EXPECT_TRUE(Codes().empty());
    EXPECT_TRUE(notice.shown.isEmpty());
}

}

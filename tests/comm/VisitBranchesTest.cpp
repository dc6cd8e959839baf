#include "WorkersFixture.h"

#include "comm/WorkerPool.h"
#include "common/Waits.h"
#include "settings/Globals.h"

#include <QElapsedTimer>
#include <QScopeGuard>

using namespace std::chrono_literals;

using kiosktest::WorkersTest;
using Lines = std::vector<std::string>;

namespace {

// The started visit's text depends on the kiosk's card reader; either way the
// member's stay ends.
TEST_F(WorkersTest, VisitStartShowsTheReadersTextAndEndsTheStay)
{
    const struct
    {
        unsigned char readerType;
        QString text;
    } cases[] = {{1, ErrorFrmText("_TR_WRITTEN_TO_CARD")}, {0, Text("_NEW_VISIT_STARTED")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.readerType));
        gReaderType = c.readerType;
        mainForm.messages.clear();
        notice.shown.clear();
        Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_START_VISIT, QStringLiteral("{\"id\": 5001}"));
        EXPECT_EQ(Codes(), std::vector<int>{-5});
        EXPECT_EQ(notice.shown, QStringList{c.text});
        EXPECT_FALSE(c.text.isEmpty());
    }
}

// A refused visit start is no started visit: the member sees why and stays.
TEST_F(WorkersTest, RefusedVisitStartShowsTheAnswerAndReportsItsFailure)
{
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 400, REQ_START_VISIT, QStringLiteral("{\"detail\":\"No program\"}"));
    EXPECT_EQ(Codes(), std::vector<int>{-REQ_START_VISIT});
    EXPECT_EQ(notice.shown, QStringList{"{\"detail\":\"No program\"}"});
}

TEST_F(WorkersTest, RefusedCardAssignmentShowsItsTextAndStartsNoVisit)
{
    LogIn();
    const struct
    {
        int status;
        const char *answer;
    } answers[] = {{400, "{\"detail\":\"taken\"}"}, {201, "{\"user\":42}"}, {201, "not json"}};
    for (const int kind : {REQ_ASSIGN_CARD, REQ_ASSIGN_CARD_START_VISIT, REQ_ASSIGN_CARD_RATED_VISIT}) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::to_string(kind) + " " + a.answer);
            notice.shown.clear();
            Deliver(WM_KIOSK_REQUEST_DONE, 0, a.status, kind, QString::fromLatin1(a.answer));
            EXPECT_EQ(notice.shown, QStringList{Text("_ERROR_ASSIGN_RFID")});
        }
    }
    Settle();
    // Only the plain assignment reports, so that the sign-up writes no refused card.
    EXPECT_EQ(Codes(), std::vector<int>(3, -REQ_ASSIGN_CARD));
    EXPECT_TRUE(RequestLines(primary).empty());
}

TEST_F(WorkersTest, AcceptedPlainCardAssignmentIsReportedAndStartsNoVisit)
{
    LogIn();
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_ASSIGN_CARD, QStringLiteral("{\"id\":17,\"user\":42}"));
    Settle();
    EXPECT_EQ(Codes(), std::vector<int>{REQ_ASSIGN_CARD});
    EXPECT_TRUE(notice.shown.isEmpty());
    EXPECT_TRUE(RequestLines(primary).empty());
}

// Each assignment's report names it by the number AssignCard gave it, whether
// the server took the card, refused it or never answered; a failed exchange
// first brings the -65 that any request's failure brings.
TEST_F(WorkersTest, CardAssignmentIsReportedWithItsOwnNumber)
{
    LogIn();
    const struct
    {
        const char *why;
        const char *control;
        std::vector<int> codes;
    } cases[] = {
        {"taken", "{}", {REQ_ASSIGN_CARD}},
        {"refused", R"({"faults": [{"path": "mach-api/cards/", "status": 400}]})", {-REQ_ASSIGN_CARD}},
        {"no answer", R"({"faults": [{"path": "mach-api/cards/", "drop": true}]})", {-65, -REQ_ASSIGN_CARD}},
    };
    std::vector<int> numbers;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        primary.setControl(c.control);
        mainForm.messages.clear();
        numbers.push_back(ctrl->AssignCard(QStringLiteral("42"), R"({"rfid_number":"04A1"})", "POST"));
        WaitForResults(c.codes.size());
        Settle();
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(mainForm.messages.back().lParam, numbers.back());
    }
    EXPECT_NE(numbers[0], 0);
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_NE(numbers[1], numbers[2]);
}

// The card is given, then the visit starts on the server, then the stay ends.
TEST_F(WorkersTest, AssignedCardStartsTheVisit)
{
    webPerson &member = LogIn();
    gReaderType = 1;
    ctrl->AssignCardAndStartVisit(QStringLiteral("42"), "{\"rfid_number\":\"04A1\"}", "POST");
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{-5});
    EXPECT_EQ(RequestLines(primary), (Lines{"POST mach-api/cards/?userid=42", "POST mach-api/visits/"}));
    const QByteArray sent = primary.requests()[1].body;
    EXPECT_TRUE(sent.contains("\"user\":42")) << sent.constData();
    EXPECT_TRUE(sent.contains("\"training_program\":12")) << sent.constData();
    EXPECT_EQ(member.GetLastVisit()->GetId(), 4000); // a plain start reads no visit
}

TEST_F(WorkersTest, AssignedCardStartsTheRatedVisitWithTheRating)
{
    LogIn();
    primary.setControl(R"({"faults": [{"path": "mach-api/visits/", "status": 400}]})");
    ctrl->SendRatedVisitStart(QString(), "{}", "POST", 100, 3); // remembers star 3
    WaitForResults(1);
    primary.setControl("{}");
    primary.clearRequests();
    mainForm.messages.clear();
    ctrl->AssignCardForRatedVisit(QStringLiteral("42"), "{}", "POST", 80);
    WaitForResults(1);
    ASSERT_TRUE(WaitForRequests(primary, 2));
    const auto requests = primary.requests();
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "mach-api/visits/");
    EXPECT_TRUE(requests[1].body.contains("Selected star:3. Percent:80")) << requests[1].body.constData();
}

TEST_F(WorkersTest, VisitEndReleasesTheCardWhenAskedEvenAfterAFailure)
{
    LogIn();
    primary.setControl(R"({"faults": [{"method": "PUT", "path": "mach-api/visits/*", "status": 500}]})");
    ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", true);
    ASSERT_TRUE(WaitForRequests(primary, 2));
    EXPECT_EQ(RequestLines(primary), (Lines{"PUT mach-api/visits/4000/", "DELETE mach-api/cards/17/"}));

    primary.clearRequests();
    ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", false);
    Settle();
    EXPECT_EQ(RequestLines(primary), (Lines{"PUT mach-api/visits/4000/"}));
    EXPECT_TRUE(Codes().empty());
}

// The program's end lets a visit end under way reach the server, with the
// card it gives back after it, so that the member's visit is not left open
// until the next login; a server that holds everything holds the end up for
// the write grace alone, and the held visit end then gives back no card.
TEST_F(WorkersTest, AnExitLetsAVisitEndUnderWayFinishWithinTheWriteGrace)
{
    CommunicationThread::SetTimeout(60s);
    const auto restore = qScopeGuard([] { kiosk::WorkerPool::SetWriteGrace(3s); });
    const struct
    {
        const char *name;
        const char *faults;
        std::chrono::milliseconds grace;
        Lines sent;
    } cases[] = {
        {"answered within the grace", R"({"faults": [{"method": "PUT", "path": "mach-api/visits/*", "delay": 0.3}]})",
         std::chrono::milliseconds(kiosktest::kEventTimeoutMs),
         {"PUT mach-api/visits/4000/", "DELETE mach-api/cards/17/"}},
        {"held", R"({"faults": [{"hold": true}]})", 1s, {"PUT mach-api/visits/4000/"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kiosk::WorkerPool::SetWriteGrace(c.grace);
        ctrl = CommunicationCtrl::GetInstance();
        LogIn();
        primary.clearRequests();
        primary.setControl(c.faults);
        ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", true);
        ASSERT_TRUE(WaitForRequests(primary, 1));
        QElapsedTimer sinceExit;
        sinceExit.start();
        CommunicationCtrl::DestroyInstance();
        EXPECT_LT(sinceExit.elapsed(), kiosktest::kEventTimeoutMs);
        EXPECT_EQ(RequestLines(primary), c.sent);
    }
}

// The answer's visit, scaled by the rating, replaces the last visit, which was
// also the first visit; the scaled settings of its three activities go back one
// after the other, the stay ending as soon as the first is on its way.
TEST_F(WorkersTest, RatedVisitStartReplacesTheLastVisitAndUploadsItsLoads)
{
    webPerson &member = LogIn();
    primary.setControl(
        R"({"faults": [{"path": "mach-api/visits_activities/7001/", "status": 400, "hold": true}]})");
    ctrl->SendRatedVisitStart(QString(), "{}", "POST", 80, 4);
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{-5});
    EXPECT_EQ(notice.shown, QStringList{Text("_NEW_VISIT_STARTED")});
    ASSERT_NE(member.GetLastVisit(), nullptr);
    EXPECT_EQ(member.GetLastVisit()->GetId(), 5001);
    EXPECT_EQ(member.GetLastVisit()->GetActivities().size(), 3u);
    EXPECT_EQ(member.GetFirstVisit(), nullptr);

    // Each upload goes only once the kiosk has read the answer of the one
    // before it: a marker queued on the upload worker while the first answer
    // is held comes right after the first upload, ahead of the second.
    ASSERT_TRUE(WaitForRequests(primary, 2));
    primary.setControl(R"({"faults": [{"path": "mach-api/visits_activities/7001/", "status": 400}]})");
    Settle(CommunicationCtrl::UploadWorker);
    const auto sent = primary.requests();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_TRUE(kiosktest::WorkerMarker::IsMarker(sent[2])) << sent[2].path.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RequestLines(primary).size() >= 4; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(RequestLines(primary),
              (Lines{"POST mach-api/visits/", "PUT mach-api/visits_activities/7001/",
                     "PUT mach-api/visits_activities/7002/", "PUT mach-api/visits_activities/7003/"}));
    const auto requests = kiosktest::RequestsBesidesMarkers(primary);
    EXPECT_TRUE(requests[1].body.contains("\"load\":16000")) << requests[1].body.constData();
    EXPECT_TRUE(requests[1].body.contains("\"update\":0")) << requests[1].body.constData();
    EXPECT_TRUE(requests[2].body.contains("\"speed\":8.0")) << requests[2].body.constData();
    EXPECT_TRUE(requests[3].body.contains("\"res\":100")) << requests[3].body.constData();
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_EQ(RequestLines(primary).size(), 4u);
    EXPECT_EQ(Codes(), std::vector<int>{-5});
}

// The server holds a rated visit with its unscaled plan until the load changes
// are up, and the machines get that plan: a member who leaves before the
// answer takes none of them along. Nothing else of the answer reaches the
// next member, who must not be logged out by it.
TEST_F(WorkersTest, RatedVisitStartAnsweredAfterTheMemberLeftStillUploadsItsLoads)
{
    LogIn();
    primary.setControl(R"({"faults": [{"method": "POST", "path": "mach-api/visits/", "hold": true}]})");
    ctrl->SendRatedVisitStart(QString(), "{}", "POST", 80, 4);
    ASSERT_TRUE(WaitForRequests(primary, 1));
    ctrl->ClearUser();
    const webPerson &next = LogIn();
    primary.setControl("{}");
    ASSERT_TRUE(QTest::qWaitFor([&] { return RequestLines(primary).size() >= 4; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(RequestLines(primary),
              (Lines{"POST mach-api/visits/", "PUT mach-api/visits_activities/7001/",
                     "PUT mach-api/visits_activities/7002/", "PUT mach-api/visits_activities/7003/"}));
    EXPECT_TRUE(kiosktest::RequestsBesidesMarkers(primary)[1].body.contains("\"load\":16000"));
    EXPECT_TRUE(Codes().empty());
    EXPECT_TRUE(notice.shown.isEmpty());
    ASSERT_NE(next.GetLastVisit(), nullptr);
    EXPECT_EQ(next.GetLastVisit()->GetId(), 4000);
}

// A rated start that fails after its member left has nobody to tell: the next
// member's login is neither completed nor ended by it.
TEST_F(WorkersTest, RatedVisitStartFailingAfterTheMemberLeftReportsNothing)
{
    const char *const answers[] = {
        R"({"faults": [{"method": "POST", "path": "mach-api/visits/", "status": 400, "body": "closed"}]})",
        R"({"faults": [{"method": "POST", "path": "mach-api/visits/", "drop": true}]})",
    };
    for (const char *answer : answers) {
        SCOPED_TRACE(answer);
        LogIn();
        primary.setControl(R"({"faults": [{"method": "POST", "path": "mach-api/visits/", "hold": true}]})");
        ctrl->SendRatedVisitStart(QString(), "{}", "POST", 80, 4);
        ASSERT_TRUE(WaitForRequests(primary, 1));
        ctrl->ClearUser();
        LogIn();
        primary.setControl(answer);
        Settle(CommunicationCtrl::MainWorker);
        EXPECT_TRUE(Codes().empty());
        EXPECT_TRUE(notice.shown.isEmpty());
        primary.clearRequests();
    }
}

// A failed rated start leaves the last visit as it was.
TEST_F(WorkersTest, FailedRatedVisitStartKeepsTheLastVisit)
{
    webPerson &member = LogIn();
    const webVisit *last = member.GetLastVisit();
    const struct
    {
        int status;
        const char *answer;
        QString shown;
    } cases[] = {
        {400, "{\"detail\":\"closed\"}", QStringLiteral("{\"detail\":\"closed\"}")},
        {201, "{\"id\": 5001}", Text("_ERROR_GETTING_LASTVISIT")},
        {201, "not json", Text("_ERROR_GETTING_LASTVISIT")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        mainForm.messages.clear();
        notice.shown.clear();
        Deliver(WM_KIOSK_REQUEST_DONE, 0, c.status, REQ_START_RATED_VISIT, QString::fromLatin1(c.answer));
        EXPECT_EQ(Codes(), std::vector<int>{0});
        EXPECT_EQ(notice.shown, QStringList{c.shown});
        EXPECT_EQ(member.GetLastVisit(), last);
        EXPECT_EQ(member.GetFirstVisit(), last);
    }
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_TRUE(RequestLines(primary).empty());
}

// A visit without activities uploads nothing, and the stay still ends.
TEST_F(WorkersTest, RatedVisitWithoutActivitiesUploadsNothing)
{
    LogIn();
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_START_RATED_VISIT,
            QStringLiteral(R"({"id": 5003, "visit_type": 1, "facility": 1, "user": 42, "login": "null",
                               "logout": "null", "training_program": 12, "comments": "", "activities": []})"));
    EXPECT_EQ(Codes(), std::vector<int>{-5});
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_TRUE(RequestLines(primary).empty());
}

}

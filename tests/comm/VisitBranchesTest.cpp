#include "WorkersFixture.h"

#include "comm/CardReleaseRecords.h"
#include "comm/HeldCardReleases.h"
#include "comm/RetryBackOff.h"
#include "comm/WorkerPool.h"
#include "common/Waits.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <functional>

using namespace std::chrono_literals;

using kiosktest::WorkersTest;
using Lines = std::vector<std::string>;

namespace {

const kiosktest::Fault kVisitStart{.method = "POST", .path = "mach-api/visits/"};

}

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
// is the assignment's failure alone, with no -65 of a lost connection.
TEST_F(WorkersTest, CardAssignmentIsReportedWithItsOwnNumber)
{
    LogIn();
    const struct
    {
        const char *why;
        std::vector<kiosktest::Fault> faults;
        std::vector<int> codes;
    } cases[] = {
        {"taken", {}, {REQ_ASSIGN_CARD}},
        {"refused", {{.path = "mach-api/cards/", .status = 400}}, {-REQ_ASSIGN_CARD}},
        {"no answer", {{.path = "mach-api/cards/", .drop = true}}, {-REQ_ASSIGN_CARD}},
    };
    std::vector<int> numbers;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        primary.setFaults(c.faults);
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
    primary.setFaults({{.path = "mach-api/visits/", .status = 400}});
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
    primary.setFaults({{.method = "PUT", .path = "mach-api/visits/*", .status = 500}});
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
// the write grace alone, and the held visit end then gives back no card (it
// is kept for the next start).
TEST_F(WorkersTest, AnExitLetsAVisitEndUnderWayFinishWithinTheWriteGrace)
{
    const auto restore = qScopeGuard([] { kiosk::WorkerPool::SetWriteGrace(3s); });
    const struct
    {
        const char *name;
        kiosktest::Fault fault;
        std::chrono::milliseconds grace;
        Lines sent;
    } cases[] = {
        {"answered within the grace", {.method = "PUT", .path = "mach-api/visits/*", .delay = 0.3},
         std::chrono::milliseconds(kiosktest::kEventTimeoutMs),
         {"PUT mach-api/visits/4000/", "DELETE mach-api/cards/17/"}},
        {"held", {.hold = true}, 1s, {"PUT mach-api/visits/4000/"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kiosk::WorkerPool::SetWriteGrace(c.grace);
        ctrl = CommunicationCtrl::GetInstance();
        LogIn();
        primary.clearRequests();
        primary.setFaults({c.fault});
        ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", true);
        ASSERT_TRUE(WaitForRequests(primary, 1));
        CommunicationCtrl::DestroyInstance();
        EXPECT_EQ(RequestLines(primary), c.sent);
    }
}

// Keeps the visit end's completion from the controller, as an exit that comes
// before the controller has read it.
class UnreadVisitEnd : public QObject
{
public:
    bool posted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *done = dynamic_cast<const kiosk::RequestDoneEvent *>(event);
        if (done == nullptr || done->kind() != REQ_END_VISIT)
            return QObject::eventFilter(watched, event);
        posted = true;
        return true;
    }
};

QStringList KeptReleases(const QString &settingsFolder)
{
    return QDir(settingsFolder + QStringLiteral("/CardReleases")).entryList({QStringLiteral("*.json")}, QDir::Files);
}

// The kiosk run up to its exit: a member logged in at a new controller, the
// steps of a case, then the exit, with a write grace each test sets.
class ExitTest : public WorkersTest
{
protected:
    struct ExitCase
    {
        const char *name;
        kiosktest::Fault fault;
        std::function<void()> untilExit;
        Lines sent;
    };

    void TearDown() override
    {
        kiosk::WorkerPool::SetWriteGrace(3s);
        WorkersTest::TearDown();
    }

    // Runs the case until the server has its first request, exits and checks
    // what the server got.
    void RunUntilExit(const ExitCase &c)
    {
        ctrl = CommunicationCtrl::GetInstance();
        LogIn();
        primary.clearRequests();
        primary.setFaults({c.fault});
        c.untilExit();
        ASSERT_TRUE(WaitForRequests(primary, 1));
        CommunicationCtrl::DestroyInstance();
        EXPECT_EQ(RequestLines(primary), c.sent);
    }

    void EndVisit() { ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", true); }
    // Queues a read on the main worker that the server holds under kHeldRead.
    void HoldMainWorker() { kiosktest::ControllerAccess::Probe(*ctrl, CommunicationCtrl::MainWorker, "held/"); }
    bool Sent(const std::string &line) const
    {
        const Lines sent = RequestLines(primary);
        return std::find(sent.begin(), sent.end(), line) != sent.end();
    }

    static inline const kiosktest::Fault kHeldRead{.path = "held/", .hold = true};
};

// The card goes with its visit end as one piece of work: however far the end
// had got when the kiosk ends, the card reaches the server within the write
// grace, also when the end itself fails then, and nothing is left to send.
TEST_F(ExitTest, AnExitLetsTheCardGoWithItsVisitEnd)
{
    kiosk::WorkerPool::SetWriteGrace(std::chrono::milliseconds(kiosktest::kEventTimeoutMs));
    UnreadVisitEnd unread;
    const ExitCase cases[] = {
        {"its answer posted but not read", {},
         [&] {
             ctrl->GetWindow()->installEventFilter(&unread);
             EndVisit();
             ASSERT_TRUE(QTest::qWaitFor([&] { return unread.posted; }, kiosktest::kEventTimeoutMs));
         },
         {"PUT mach-api/visits/4000/", "DELETE mach-api/cards/17/"}},
        {"a read queued behind it", kHeldRead,
         [&] {
             EndVisit();
             HoldMainWorker();
             ASSERT_TRUE(QTest::qWaitFor([&] { return Sent("GET held/"); }, kiosktest::kEventTimeoutMs));
             // Whatever the visit end's answer queued.
             QCoreApplication::processEvents();
         },
         {"PUT mach-api/visits/4000/", "DELETE mach-api/cards/17/", "GET held/"}},
        {"failing in the grace", {.method = "PUT", .path = "mach-api/visits/*", .hold = true},
         [&] {
             EndVisit();
             // Every worker is told to stop before any ends: once one has
             // ended, the exit is under way, and the held end fails.
             QThread &version = kiosktest::ControllerAccess::WorkerThread(*ctrl, CommunicationCtrl::VersionWorker);
             QObject::connect(&version, &QThread::finished, &version, [this] {
                 primary.setFaults({{.method = "PUT", .path = "mach-api/visits/*", .status = 200,
                                     .body = R"({"id":4000})", .truncate = true}});
             }, Qt::DirectConnection);
         },
         {"PUT mach-api/visits/4000/", "DELETE mach-api/cards/17/"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunUntilExit(c);
        EXPECT_EQ(KeptReleases(SettingsFolder()), QStringList());
    }
}

// A release the exit did not get out is kept, and the next start sends it
// once, to the server of its stay, and forgets it.
TEST_F(ExitTest, AReleaseAnExitDidNotGetOutGoesAtTheNextStart)
{
    kiosk::WorkerPool::SetWriteGrace(300ms);
    const ExitCase cases[] = {
        {"a visit end held past the grace", {.method = "PUT", .path = "mach-api/visits/*", .hold = true},
         [&] { EndVisit(); }, {"PUT mach-api/visits/4000/"}},
        {"a visit end queued behind a read", kHeldRead,
         [&] {
             HoldMainWorker();
             EndVisit();
         },
         {"GET held/"}},
        {"a release queued behind a read", kHeldRead,
         [&] {
             HoldMainWorker();
             ctrl->DeleteCard();
         },
         {"GET held/"}},
    };
    const QByteArray releaseBody = LogIn().BuildCardReleaseJSON();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunUntilExit(c);
        EXPECT_EQ(KeptReleases(SettingsFolder()).size(), 1);

        primary.setControl("{}");
        primary.clearRequests();
        ctrl = CommunicationCtrl::GetInstance();
        for (int start = 1; start <= 2; ++start) {
            ctrl->SendKeptCardReleases();
            ASSERT_TRUE(WaitForRequests(primary, 2));
            Settle(CommunicationCtrl::UploadWorker);
        }
        // Tried again, it asks whose the card is first.
        ASSERT_EQ(RequestLines(primary), (Lines{"GET mach-api/cards/17/", "DELETE mach-api/cards/17/"}));
        EXPECT_EQ(kiosktest::RequestsBesidesMarkers(primary).back().body, releaseBody);
        EXPECT_EQ(KeptReleases(SettingsFolder()), QStringList());
        CommunicationCtrl::DestroyInstance();
    }
}

// Only the server's taking a kept release or refusing it for good lets it
// go; it goes to the server its record names, wherever the workers are, and
// one for a server the settings no longer name waits for them. Before it goes
// it asks the server for its card's record: a card the server has given to
// another member since, or whose record names no holder the kiosk can read,
// is not released, and its release is forgotten.
TEST_F(WorkersTest, AKeptReleaseGoesToItsServerAndIsForgottenOnceSettled)
{
    const QByteArray body = R"({"id":17,"user":42,"rfid_number":null,"card_type":1})";
    const auto deleteFault = [](const kiosktest::Fault &answer) {
        return kiosktest::FaultsControl({kCardRelease.With(answer)});
    };
    const auto cardRecord = [](const char *answer) {
        return QByteArray(R"({"routes": [{"method": "GET", "path": "mach-api/cards/17/", )") + answer + "}]}";
    };
    const Lines askedAndReleased{"GET mach-api/cards/17/", "DELETE mach-api/cards/17/"};
    const Lines asked{"GET mach-api/cards/17/"};
    const struct
    {
        const char *name;
        kiosktest::FixtureServer *to;
        QByteArray faults;
        Lines sent;
        bool kept;
    } cases[] = {
        {"taken", &primary, "{}", askedAndReleased, false},
        {"taken on the alternative", &alternative, "{}", askedAndReleased, false},
        {"refused for good", &primary, deleteFault({.status = 404}), askedAndReleased, false},
        {"for a server no longer named", nullptr, "{}", {}, true},
        {"refused the kiosk's access", &primary, deleteFault({.status = 401}), askedAndReleased, true},
        {"failed", &primary, deleteFault({.status = 500}), askedAndReleased, true},
        {"answered in part", &primary, deleteFault({.status = 200, .body = R"({"id":17})", .truncate = true}),
         askedAndReleased, true},
        {"its card given to another member", &primary, cardRecord(R"("body": {"id": 17, "user": 43})"), asked, false},
        {"its card given to nobody", &primary, cardRecord(R"("body": {"id": 17, "user": null})"), asked, false},
        {"its card's record not told", &primary, cardRecord(R"("status": 405, "body": {})"), askedAndReleased,
         false},
        {"its card's record unreadable", &primary, cardRecord(R"("body": [])"), asked, false},
        {"its card's record not answered", &primary, cardRecord(R"("status": 503, "body": {})"), asked, true},
    };
    // Each case on a server whose wait, after the case before, is over.
    qint64 now = 0;
    ctrl->HeldReleases().SetClock([&] { return now; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        now += kiosk::RetryBackOff::kLongestWaitMs;
        for (kiosktest::FixtureServer *server : {&primary, &alternative}) {
            server->clearRequests();
            server->setControl(c.faults);
        }
        const QString record = kiosk::CardReleaseRecords::Keep(
            {17, body, QString()}, c.to != nullptr ? c.to->address() : QStringLiteral("elsewhere.invalid"));
        ASSERT_FALSE(record.isEmpty());
        ctrl->SendKeptCardReleases();
        if (c.to != nullptr) {
            ASSERT_TRUE(WaitForRequests(*c.to, c.sent.size()));
        }
        Settle(CommunicationCtrl::UploadWorker);
        for (kiosktest::FixtureServer *server : {&primary, &alternative})
            EXPECT_EQ(RequestLines(*server), server == c.to ? c.sent : Lines{});
        EXPECT_EQ(QFile::exists(record), c.kept);
        QFile::remove(record);
    }
}

// The answer's visit, scaled by the rating, replaces the last visit, which was
// also the first visit; the scaled settings of its three activities go back one
// after the other, the stay ending as soon as the first is on its way.
TEST_F(WorkersTest, RatedVisitStartReplacesTheLastVisitAndUploadsItsLoads)
{
    webPerson &member = LogIn();
    primary.setFaults({{.path = "mach-api/visits_activities/7001/", .status = 400, .hold = true}});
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
    primary.setFaults({{.path = "mach-api/visits_activities/7001/", .status = 400}});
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
    primary.setFaults({kVisitStart.With({.hold = true})});
    ctrl->SendRatedVisitStart(QString(), "{}", "POST", 80, 4);
    ASSERT_TRUE(WaitForRequests(primary, 1));
    ctrl->EndCurrentStay();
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
    const struct
    {
        const char *name;
        kiosktest::Fault answer;
    } answers[] = {
        {"refused", {.status = 400, .body = "closed"}},
        {"no answer", {.drop = true}},
    };
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        LogIn();
        primary.setFaults({kVisitStart.With({.hold = true})});
        ctrl->SendRatedVisitStart(QString(), "{}", "POST", 80, 4);
        ASSERT_TRUE(WaitForRequests(primary, 1));
        ctrl->EndCurrentStay();
        LogIn();
        primary.setFaults({kVisitStart.With(answer)});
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

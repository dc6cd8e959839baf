/*
 * Runs CommunicationCtrl against two fixture servers and checks both ends of each request: what
 * arrives at the server and which completion comes back. An operation queues its request on one of
 * the controller's workers, and the completion reaches the controller's hidden window, where the
 * recorder notes it and holds it back. Requests run on their own time, so a test waits for the
 * completion, or lets the worker settle, before it reads a server's log. The switching tests send
 * one probe per worker to find the server it is on, and read from the global catalogues whose data
 * is in use.
 */
#include "ControllerAccess.h"

#include "catalogue/Catalogues.h"
#include "comm/CommunicationThread.h"
#include "common/DispatchFixture.h"
#include "common/Waits.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

using kiosktest::CompletionRecorder;
using kiosktest::FixtureServer;
using kiosktest::LoggedRequest;

namespace {

// No request is queued without choosing whose it is (a stay's, one pinned to
// a server, or of no stay): a context left to its default would go wherever
// its worker stands when the workers move.
static_assert(!std::is_default_constructible_v<kiosk::RequestContext>);

using kiosktest::ControllerAccess;


// The id is set besides the map key that callers write, so the two must be kept the same. The
// picture walk goes by the display picture, and an empty one makes it pass the entry over.
webAvailable_Activity Activity(int id, const QString &picture)
{
    webAvailable_Activity a;
    a.SetId(id);
    a.SetDisplayPicture(picture);
    return a;
}

// The machine id is the mark by which the switching tests tell the lists apart: 10 for the
// primary, 20 for the alternative.
WebMachine Machine(int id)
{
    WebMachine m;
    m.SetMachineId(id);
    return m;
}

struct OperationCase
{
    const char *name;
    // std::function lets lambdas with and without captures share one table. Some capture the body
    // by reference, so a table must not outlive it.
    std::function<void(CommunicationCtrl &)> call;
    const char *method;
    const char *target; // path with its query, as sent
    QByteArray body;
    // Window message the completion arrives as. Card owner, card user, history and picture
    // requests have their own; the version worker shares the main worker's.
    unsigned message;
    int kind;
};

// The controller with the translation's please-wait text and a recorder on
// its hidden window that keeps the completions from the dispatcher.
class ControllerTest : public kiosktest::ControllerFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as the settings folder and ctrl used below belong to it.
        ControllerFixture::SetUp();
        // Downloaded pictures are stored in this folder, where the download tests look for them.
        QDir(SettingsFolder()).mkpath(QStringLiteral("activity_images"));
        TextCtrl::GetTranslationText() = QStringLiteral(
            "<KioskTranslation><Control Name=\"CommunicationCtrl\"><_PREPARE>Getting ready</_PREPARE></Control>"
            "<Control Name=\"ErrorFrm\"></Control>");
        // The operations are tested here; the chains that follow an answer
        // are the dispatcher's (DispatcherFrameTest).
        recorder.holdBack = true;
        // Qt offers a window's events to an installed filter first, and an event the filter keeps
        // goes no further. holdBack is set before this, so that no completion can slip through.
        ctrl->GetWindow()->installEventFilter(&recorder);
    }

    // Runs the operations and waits for their completions.
    void Complete(size_t count)
    {
        // The count is the total since the messages were last cleared, not the number of new ones:
        // a test that has waited for 2 and sends one more request waits for 3. The assertion
        // leaves only this helper, and the calling test goes on after a timeout.
        ASSERT_TRUE(recorder.waitFor(count)) << "completions: " << recorder.messages.size();
    }

    // Reports any number of requests other than one without stopping the test. With none it
    // returns an empty request, so the caller's comparisons fail rather than read from an empty
    // list.
    LoggedRequest Only(const FixtureServer &server)
    {
        const auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? LoggedRequest() : requests.back();
    }

    // Runs the operation alone and checks the request and its completion.
    void ExpectSent(const OperationCase &c)
    {
        SCOPED_TRACE(c.name);
        // Both logs start empty, so Complete(1) waits for this operation's completion and Only
        // sees no request but its own.
        primary.clearRequests();
        recorder.messages.clear();
        c.call(*ctrl);
        Complete(1);
        const LoggedRequest r = Only(primary);
        EXPECT_EQ(r.method, QString::fromLatin1(c.method));
        // Compares the raw path and query, not the decoded ones, so escapes and the order of
        // parameters count too. The question mark is added only when there is a query.
        EXPECT_EQ(r.rawPath + (r.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + r.rawQuery),
                  QString::fromLatin1(c.target));
        EXPECT_EQ(r.body, c.body);
        // Complete does not end this function when it times out, so the first message must be
        // known to exist before it is read.
        ASSERT_FALSE(recorder.messages.empty());
        EXPECT_EQ(recorder.messages[0].msg, c.message);
        EXPECT_EQ(recorder.messages[0].kind, c.kind);
    }

    QString Picture(const QString &name) const
    {
        return SettingsFolder() + QStringLiteral("/activity_images/") + name;
    }

    CompletionRecorder recorder;
};

TEST_F(ControllerTest, GetInstanceCreatesOneController)
{
    EXPECT_EQ(CommunicationCtrl::GetInstance(), ctrl);
}

// Every request operation: its worker (by completion message), kind, method,
// path and body.
TEST_F(ControllerTest, EachOperationQueuesItsRequestWithItsKind)
{
    using C = CommunicationCtrl;
    const QByteArray body = "{\"x\":1}";
    const OperationCase cases[] = {
        {"UserByCard", [](C &c) { c.RequestUserByCard("04A1B2"); }, "GET", "mach-api/users/?cardrfid=04A1B2", {},
         WM_KIOSK_REQUEST_DONE, REQ_USER_BY_CARD},
        {"AvailableActivities", [](C &c) { c.RequestAvailableActivities(); }, "GET", "mach-api/available_activities/",
         {}, WM_KIOSK_REQUEST_DONE, REQ_AVAILABLE_ACTIVITIES},
        {"Config", [](C &c) { c.RequestConfig(); }, "GET", "mach-api/config/", {}, WM_KIOSK_REQUEST_DONE, REQ_CONFIG},
        {"ClassSchedule", [](C &c) { c.RequestClassSchedule(); }, "GET",
         "mach-api/available_scheduled_activities/?nextthirtydays", {}, WM_KIOSK_REQUEST_DONE, REQ_CLASS_SCHEDULE},
        {"Bookings", [](C &c) { c.RequestBookings(QStringLiteral("?userid=5&nextthirtydays")); }, "GET",
         "mach-api/scheduled_activities/?userid=5&nextthirtydays", {}, WM_KIOSK_REQUEST_DONE, REQ_BOOKINGS},
        {"EquipmentsAsLogged", [](C &c) { c.RequestEquipmentsAsLogged(); }, "GET", "mach-api/equipments/?aslogged=1/",
         {}, WM_KIOSK_REQUEST_DONE, REQ_EQUIPMENTS_AS_LOGGED},
        {"EmailVisitComparison", [](C &c) { c.EmailVisitComparison(QStringLiteral("11-12/")); }, "GET",
         "mach-api/visit_comparison/email/11-12/", {}, WM_KIOSK_REQUEST_DONE, REQ_EMAIL_VISIT_COMPARISON},
        {"Tags", [](C &c) { c.RequestTags(); }, "GET", "mach-api/v1/tags/?page_size=100", {}, WM_KIOSK_REQUEST_DONE,
         REQ_TAGS},
        {"CardOwner", [](C &c) { c.RequestCardOwner("04FF"); }, "GET", "mach-api/users/?cardrfid=04FF", {},
         WM_KIOSK_CARD_OWNER_DONE, REQ_CARD_OWNER},
        {"VisitStart", [&](C &c) { c.SendVisitStart(QString(), body, "POST"); }, "POST", "mach-api/visits/", body,
         WM_KIOSK_REQUEST_DONE, REQ_START_VISIT},
        {"VisitEnd", [&](C &c) { c.SendVisitEnd(QStringLiteral("31/"), body, "PUT", true); }, "PUT",
         "mach-api/visits/31/", body, WM_KIOSK_REQUEST_DONE, REQ_END_VISIT},
        {"AssignCard", [&](C &c) { c.AssignCard(QStringLiteral("5"), body, "POST"); }, "POST",
         "mach-api/cards/?userid=5", body, WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD},
        {"AssignCardAndStartVisit", [&](C &c) { c.AssignCardAndStartVisit(QStringLiteral("5"), body, "POST"); },
         "POST", "mach-api/cards/?userid=5", body, WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD_START_VISIT},
        {"AssignCardForRatedVisit",
         [&](C &c) { c.AssignCardForRatedVisit(QStringLiteral("5"), body, "POST", 80); }, "POST",
         "mach-api/cards/?userid=5", body, WM_KIOSK_REQUEST_DONE, REQ_ASSIGN_CARD_RATED_VISIT},
        {"RatedVisitStart", [&](C &c) { c.SendRatedVisitStart(QString(), body, "POST", 80, 4); }, "POST",
         "mach-api/visits/", body, WM_KIOSK_REQUEST_DONE, REQ_START_RATED_VISIT},
        {"UpdateMessage", [&](C &c) { c.UpdateMessage(QStringLiteral("9/"), body, "PUT"); }, "PUT",
         "mach-api/messages/9/", body, WM_KIOSK_REQUEST_DONE, REQ_UPDATE_MESSAGE},
        {"SendMessage", [&](C &c) { c.SendMessage(QString(), body, "POST"); }, "POST", "mach-api/messages/", body,
         WM_KIOSK_REQUEST_DONE, REQ_SEND_MESSAGE},
        {"RegisterUser", [&](C &c) { c.RegisterUser(QString(), body, "POST"); }, "POST", "mach-api/v1/users/", body,
         WM_KIOSK_REQUEST_DONE, REQ_REGISTER_USER},
        {"SaveProgram",
         [](C &c) { c.SendTrainingProgram(QStringLiteral("8/"), QStringLiteral("{\"name\":\"P\u00e4iv\u00e4\"}"), "PUT"); },
         "PUT", "mach-api/trainings/8/", QByteArray("{\"name\":\"P\xc3\xa4iv\xc3\xa4\"}"), WM_KIOSK_REQUEST_DONE,
         REQ_SAVE_TRAINING_PROGRAM},
        {"CreateProgram", [&](C &c) { c.CreateTrainingProgram(QString(), body, "POST"); }, "POST",
         "mach-api/trainings/", body, WM_KIOSK_REQUEST_DONE, REQ_CREATE_TRAINING_PROGRAM},
        {"BookClass", [&](C &c) { c.BookClass(QString(), body, "POST"); }, "POST", "mach-api/scheduled_activities/",
         body, WM_KIOSK_REQUEST_DONE, REQ_BOOK_CLASS},
        {"CancelBooking", [&](C &c) { c.CancelBooking(QStringLiteral("77/"), body, "DELETE"); }, "DELETE",
         "mach-api/scheduled_activities/delete/77/", body, WM_KIOSK_REQUEST_DONE, REQ_CANCEL_BOOKING},
        {"VisitActivity", [&](C &c) { c.SendVisitActivity(QStringLiteral("55/"), body, "PUT", std::nullopt); }, "PUT",
         "mach-api/visits_activities/55/", body, WM_KIOSK_CARD_USER_DONE, REQ_SEND_VISIT_ACTIVITY},
    };
    for (const OperationCase &c : cases)
        ExpectSent(c);
}

// Each number shows up in a request: Member(42, 17, 8) gives recipientid=42 for the messages,
// cards/17/ for the card deletion and training_program__id=8 for the program's visits. The visit
// is owned by the member from here on.
std::unique_ptr<webPerson> Member(int id, int cardId, int lastVisitProgram)
{
    auto member = std::make_unique<webPerson>();
    member->SetId(id);
    member->SetCardId(cardId);
    auto visit = std::make_unique<webVisit>();
    visit->SetTrainingProgram(lastVisitProgram);
    member->SetLastVisit(std::move(visit));
    return member;
}

// The operations that take their values from the member objects.
TEST_F(ControllerTest, MemberOperationsTakeTheirValuesFromTheMember)
{
    using C = CommunicationCtrl;
    // Two members with different cards show whose card an operation takes: DeleteCard must use 17,
    // of the person logged in, and DeleteOwnerCard 18, of the card's owner.
    ControllerAccess::SetPerson(*ctrl, Member(42, 17, 8));
    ControllerAccess::SetCardOwner(*ctrl, Member(43, 18, 0));
    const QByteArray releaseBody = ctrl->GetPerson()->BuildCardReleaseJSON();
    const OperationCase cases[] = {
        {"VisitHistory", [](C &c) { c.RequestVisitHistory(42); }, "GET",
         "mach-api/v1/visits/?o=login&page_size=200&user__id=42", {}, WM_KIOSK_HISTORY_DONE, REQ_VISIT_HISTORY},
        {"DeleteCard", [](C &c) { c.DeleteCard(); }, "DELETE", "mach-api/cards/17/", releaseBody,
         WM_KIOSK_REQUEST_DONE, REQ_DELETE_CARD},
        {"DeleteOwnerCard", [](C &c) { c.DeleteOwnerCard(kiosk::RequestContext::NoStay()); }, "DELETE",
         "mach-api/cards/18/", {}, WM_KIOSK_CARD_OWNER_DONE, REQ_DELETE_OWNER_CARD},
        {"Messages", [](C &c) { c.RequestMessages(); }, "GET", "mach-api/messages/?recipientid=42&inbox", {},
         WM_KIOSK_REQUEST_DONE, REQ_MESSAGES},
        {"ProgramVisits", [](C &c) { c.RequestProgramVisits(); }, "GET",
         "mach-api/v1/visits/?o=login&page_size=1&training_program__id=8", {}, WM_KIOSK_REQUEST_DONE,
         REQ_PROGRAM_VISITS},
        {"CardUser", [](C &c) { c.RequestCardUser("04C3", std::make_unique<webVisit>()); }, "GET",
         "mach-api/users/?cardrfid=04C3", {}, WM_KIOSK_CARD_USER_DONE, REQ_CARD_USER},
    };
    // DeleteCard must send this body along with its DELETE. Were it empty, a deletion that sent
    // nothing would pass as well, so the expectation itself is checked first.
    ASSERT_FALSE(releaseBody.isEmpty());
    for (const OperationCase &c : cases)
        ExpectSent(c);
}

TEST_F(ControllerTest, MemberOperationsWithoutAMemberQueueNothing)
{
    ctrl->RequestMessages();
    ctrl->RequestProgramVisits();
    ctrl->DeleteCard();
    ctrl->DeleteOwnerCard(kiosk::RequestContext::NoStay());
    // The second way to have nothing to ask for: there is a person, but no last visit and so no
    // training program to put in the query.
    ControllerAccess::SetPerson(*ctrl, std::make_unique<webPerson>()); // no last visit
    ctrl->RequestProgramVisits();
    // The owner's card goes on a worker of its own.
    for (const CommunicationCtrl::Worker worker : {CommunicationCtrl::MainWorker, CommunicationCtrl::CardOwnerWorker})
        Settle(worker);
    // The workers have settled by now, so an empty list means that nothing was queued and not that
    // something is still under way.
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(kiosktest::RequestsBesidesMarkers(primary).empty());
}

TEST_F(ControllerTest, HistoryRequestDropsTheVisitsOfAnEarlierOne)
{
    EXPECT_TRUE(ctrl->TakeVisits().empty());
    // TakeVisits hands the visits over and keeps none, so one added visit is returned once and the
    // next call is empty.
    ControllerAccess::AddHistoryVisit(*ctrl);
    EXPECT_EQ(ctrl->TakeVisits().size(), 1u);
    EXPECT_TRUE(ctrl->TakeVisits().empty());

    ControllerAccess::AddHistoryVisit(*ctrl);
    ctrl->StopVisitHistory();
    ctrl->RequestVisitHistory(42);
    // Checked without waiting for the new answer: the old visit is gone by the time
    // RequestVisitHistory returns, so it cannot end up among the visits of the new request.
    EXPECT_TRUE(ctrl->TakeVisits().empty());
}

TEST_F(ControllerTest, EndCurrentStayDropsTheMemberAndTheLoginCard)
{
    // Ending a stay with nobody logged in is allowed and leaves no person.
    ctrl->EndCurrentStay();
    EXPECT_EQ(ctrl->GetPerson(), nullptr);
    ControllerAccess::SetPerson(*ctrl, Member(42, 17, 8));
    ctrl->RequestUserByCard("04A1");
    ctrl->EndCurrentStay();
    EXPECT_EQ(ctrl->GetPerson(), nullptr);
    EXPECT_TRUE(ctrl->GetCardText().isEmpty());
    // Ending the stay does not withdraw the login request queued before it; its completion still
    // arrives.
    Complete(1);
}

TEST_F(ControllerTest, LoginValuesArriveUnchangedAfterDecoding)
{
    // A login by card goes first, so that the empty card text checked below is that of a login by
    // name which follows one by card.
    ctrl->RequestUserByCard("04A1");
    ControllerAccess::EndLoginChain(*ctrl);
    // The password holds characters with a meaning of their own in a query. Sent as they are, the
    // & would start a third parameter, the # would cut the query short and the + could be read as
    // a space. The check for exactly two parameters catches the first.
    ctrl->RequestUserByName(QStringLiteral("Anna Maria"), QStringLiteral("a&b c#+%=?/\u00e4"));
    EXPECT_TRUE(ctrl->GetCardText().isEmpty());
    Complete(2);
    // Index 0 is the card login that came first.
    const LoggedRequest r = primary.requests().at(1);
    EXPECT_EQ(r.path, "mach-api/users/");
    EXPECT_EQ(r.query.size(), 2);
    EXPECT_EQ(r.query.value(QStringLiteral("username")), "Anna Maria");
    EXPECT_EQ(r.query.value(QStringLiteral("password")), QStringLiteral("a&b c#+%=?/\u00e4"));
    EXPECT_EQ(recorder.messages[1].kind, REQ_USER_BY_NAME);

    ControllerAccess::EndLoginChain(*ctrl);
    ctrl->RequestUserByCard("04 A1&x");
    // The controller keeps the card text as it was given; only the copy in the request is encoded.
    EXPECT_EQ(ctrl->GetCardText(), "04 A1&x");
    Complete(3);
    EXPECT_EQ(primary.requests().at(2).query.value(QStringLiteral("cardrfid")), "04 A1&x");
}

TEST_F(ControllerTest, CatalogueRequestsShowThePleaseWaitText)
{
    ctrl->RequestEquipmentsAsLogged();
    ctrl->RequestAvailableActivities();
    // Each request shows the text once, and does so before its completion arrives. The words are
    // those of _PREPARE from the translation set in SetUp.
    EXPECT_EQ(notice.shown, QStringList({QStringLiteral("Getting ready"), QStringLiteral("Getting ready")}));
    Complete(2);
    const LoggedRequest r = primary.requests().at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_TRUE(r.body.isEmpty());
}

TEST_F(ControllerTest, FailedDownloadKeepsFailureAndStatus)
{
    ctrl->DownloadClassPicture(QStringLiteral("classes/"), QStringLiteral("missing.png"));
    Complete(1);
    EXPECT_EQ(recorder.messages[0].msg, WM_KIOSK_PICTURE_DONE);
    EXPECT_EQ(recorder.messages[0].kind, REQ_CLASS_PICTURE);
    // A wParam of -1 marks the failure and lParam keeps the HTTP status; a download that succeeds
    // has wParam 0.
    EXPECT_EQ(recorder.messages[0].wParam, -1);
    EXPECT_EQ(recorder.messages[0].lParam, 400);
    // The folder is passed with its slash, and "media/" is put in front of it.
    EXPECT_EQ(Only(primary).rawPath, "media/classes/missing.png");
}

TEST_F(ControllerTest, ClassPictureIsStoredUnderItsFileName)
{
    ctrl->DownloadClassPicture(QStringLiteral("pics/"), QStringLiteral("a.png"));
    Complete(1);
    EXPECT_EQ(recorder.messages[0].wParam, 0);
    // Only the file name decides where the picture is kept; the folder "pics/" is not repeated on
    // disk.
    EXPECT_TRUE(QFile::exists(Picture(QStringLiteral("a.png"))));
}

TEST_F(ControllerTest, PictureWalkSkipsEntriesWithoutAPictureAndEndsAtTheCatalogueEnd)
{
    // Entry 5 has no picture, so three calls give the counters 1, 2 and 0: entry 3, then entry 9,
    // then the end of the catalogue.
    gAvailableActivities = {{3, Activity(3, QStringLiteral("pics/a.png"))},
                            {5, Activity(5, QString())},
                            {9, Activity(9, QStringLiteral("pics/b.png"))}};
    std::vector<int> counters;
    for (int i = 0; i < 3; ++i) {
        ctrl->DownloadNextActivityImage();
        counters.push_back(ctrl->GetImageCounter());
        // A counter of 0 means that nothing was queued, and waiting for a completion would only
        // run into the time limit.
        if (ctrl->GetImageCounter() > 0)
            Complete(static_cast<size_t>(i + 1));
    }
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 0}));
    const auto requests = primary.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "media/pics/a.png");
    EXPECT_EQ(requests[1].path, "media/pics/b.png");
    for (const auto &m : recorder.messages) {
        EXPECT_EQ(m.kind, REQ_ACTIVITY_IMAGE);
        EXPECT_EQ(m.wParam, 0);
    }
    EXPECT_TRUE(QFile::exists(Picture(QStringLiteral("a.png"))));
    EXPECT_TRUE(QFile::exists(Picture(QStringLiteral("b.png"))));

    // A new chain starts the next walk from the first entry.
    ctrl->DownloadNextActivityImage();
    EXPECT_EQ(ctrl->GetImageCounter(), 1);
    Complete(3);
    EXPECT_EQ(primary.requests().back().path, "media/pics/a.png");
}

TEST_F(ControllerTest, PictureWalkOverAnEmptyCatalogueQueuesNothing)
{
    ctrl->DownloadNextActivityImage();
    EXPECT_EQ(ctrl->GetImageCounter(), 0);
    // A completion needs time to arrive, so an empty list proves something only once the worker
    // has settled.
    Settle();
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ControllerTest, PictureWalkSurvivesACatalogueReplacedUnderIt)
{
    gAvailableActivities = {{3, Activity(3, QStringLiteral("pics/a.png"))}, {9, Activity(9, QStringLiteral("pics/b.png"))}};
    ctrl->DownloadNextActivityImage();
    Complete(1);
    // Put in place in the middle of a walk: one picture of two has been fetched when the catalogue
    // shrinks to a single entry under another id. The next step must end the walk with counter 0
    // rather than use an entry that is gone, even though the new entry has a picture.
    gAvailableActivities = {{1, Activity(1, QStringLiteral("pics/b.png"))}};
    ctrl->DownloadNextActivityImage();
    EXPECT_EQ(ctrl->GetImageCounter(), 0);
}

// Which server a worker talks to, seen from the requests that arrive.
class SwitchingTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // Each server's catalogues hold ids of their own: activities 1 and 2, machines 10 and 20.
        // The working copies start as the primary's, like the workers, so the id found in a copy
        // tells which server's data was last put there.
        gAvailableActivitiesPrimary = {{1, Activity(1, QStringLiteral("primary.png"))}};
        gAvailableActivitiesAlternative = {{2, Activity(2, QStringLiteral("alternative.png"))}};
        gEquipmentPrimary = {Machine(10)};
        gEquipmentAlternative = {Machine(20)};
        gAvailableActivities = gAvailableActivitiesPrimary;
        gEquipment = gEquipmentPrimary;
        gAvailableActivitiesCardUser = gAvailableActivitiesPrimary;
        gEquipmentCardUser = gEquipmentPrimary;
    }

    using Where = std::vector<const FixtureServer *>;

    // The server each of the seven workers reaches, in the order of
    // CommunicationCtrl::Worker, probed with one request per worker.
    Where WhereAreTheWorkers()
    {
        // Wipes the logs and completions, so a test must check its earlier requests before it
        // calls this.
        primary.clearRequests();
        alternative.clearRequests();
        recorder.messages.clear();
        for (int w = 0; w < CommunicationCtrl::WorkerCount; ++w)
            ControllerAccess::Probe(*ctrl, CommunicationCtrl::Worker(w), ProbePath(w).toUtf8());
        // Waits for every probe before the logs are read. A worker that has no server completes
        // too, but leaves no request behind, and so keeps the nullptr below.
        EXPECT_TRUE(recorder.waitFor(CommunicationCtrl::WorkerCount));
        Where where;
        for (int w = 0; w < CommunicationCtrl::WorkerCount; ++w) {
            const FixtureServer *found = nullptr;
            for (const FixtureServer *s : {&primary, &alternative})
                for (const auto &r : s->requests())
                    if (r.path == ProbePath(w))
                        found = s;
            where.push_back(found);
        }
        return where;
    }

    // A path of its own for each worker tells the probes apart in the servers' logs.
    static QString ProbePath(int worker) { return QStringLiteral("mach-api/probe/%1/").arg(worker); }

    static Where All(const FixtureServer &s) { return Where(CommunicationCtrl::WorkerCount, &s); }
    // Every worker on `rest` but the one on `one`.
    static Where AllBut(CommunicationCtrl::Worker worker, const FixtureServer *one, const FixtureServer &rest)
    {
        Where where = All(rest);
        where[worker] = one;
        return where;
    }
};

TEST_F(SwitchingTest, AlternativeAndBackLeavesEverythingOnThePrimary)
{
    // The catalogues checked below are in place as soon as the call returns. They come from the
    // stored ones of the alternative, as no completion is awaited before the checks.
    ctrl->SwitchToAlternativeServer();
    EXPECT_TRUE(ctrl->MainGroupOnAlternative());
    // The card-user worker moved with the group and knows it, its catalogue
    // the alternative's.
    EXPECT_EQ(ctrl->AccountOf(CommunicationCtrl::CardUserWorker).host, alternative.address());
    EXPECT_EQ(gAvailableActivitiesCardUser.count(2), 1u);
    EXPECT_EQ(gEquipmentCardUser.at(0).GetMachineId(), 20);
    EXPECT_EQ(gAvailableActivities.count(2), 1u);
    EXPECT_EQ(gEquipment.at(0).GetMachineId(), 20);
    EXPECT_EQ(WhereAreTheWorkers(), All(alternative));

    ctrl->SwitchToPrimaryServer();
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    EXPECT_EQ(gAvailableActivities.count(1), 1u);
    EXPECT_EQ(gEquipment.at(0).GetMachineId(), 10);
    EXPECT_EQ(gAvailableActivitiesCardUser.count(1), 1u);
    EXPECT_EQ(gEquipmentCardUser.at(0).GetMachineId(), 10);
    EXPECT_EQ(WhereAreTheWorkers(), All(primary));
}

TEST_F(SwitchingTest, FailingReconnectOfTheMainWorkerChangesNothingElse)
{
    // An empty address makes the reconnect fail. The failure ends the switch before the other
    // workers move, so the group does not count as moved and the primary's catalogues stay in use.
    ctrl->SetAlternativeServerAccount(QString(), FixtureServer::kUser, FixtureServer::kPassword);
    ctrl->SwitchToAlternativeServer();
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    EXPECT_EQ(gAvailableActivities.count(1), 1u);
    EXPECT_EQ(gEquipment.at(0).GetMachineId(), 10);
    // The main worker lost its server.
    EXPECT_EQ(WhereAreTheWorkers(), AllBut(CommunicationCtrl::MainWorker, nullptr, primary));
    // The main worker's probe is among them: even without a server a request ends in a completion,
    // so whoever waits for it is not left hanging.
    EXPECT_EQ(recorder.messages.size(), size_t(CommunicationCtrl::WorkerCount));
}

TEST_F(SwitchingTest, RestoreServersWithNoFlagSetReconnectsNothing)
{
    // A primary account the workers are not on shows any reconnect.
    ctrl->SetServerAccount(alternative.address(), FixtureServer::kUser, FixtureServer::kPassword);
    // The new account is only stored so far, and nothing was switched away that would have to be
    // brought back. Had any worker been reconnected, its probe would arrive at the alternative.
    ctrl->RestoreServers();
    EXPECT_EQ(WhereAreTheWorkers(), All(primary));
}

// The alternative's catalogues come in beside whatever the main group does:
// no worker moves for them.
TEST_F(SwitchingTest, AlternativeCataloguesAreAskedForWithoutMovingAWorker)
{
    EXPECT_FALSE(ctrl->ReloadAlternativeCatalogues()); // none configured yet
    // A standing of GivenUp is enough for the catalogues to be asked for, although the main group
    // does not use that server.
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::GivenUp);
    EXPECT_TRUE(ctrl->ReloadAlternativeCatalogues());
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    EXPECT_EQ(gAvailableActivities.count(1), 1u); // the catalogue in use stays
    EXPECT_EQ(notice.shown.size(), 1);
    Complete(1);
    // The reload begins with the equipment list. The request reaches the alternative while the
    // workers stay on the primary, so it carries its server with it and does not follow its
    // worker.
    EXPECT_EQ(recorder.messages[0].kind, REQ_EQUIPMENTS_AS_LOGGED);
    EXPECT_EQ(Only(alternative).rawQuery, "aslogged=1/");
    EXPECT_EQ(WhereAreTheWorkers(), All(primary));
}

TEST_F(SwitchingTest, ReconnectAllMovesTheGroupAndRestartsTheCatalogueChain)
{
    ctrl->ReconnectAll(alternative.address(), FixtureServer::kUser, FixtureServer::kPassword);
    EXPECT_TRUE(ctrl->MainGroupOnAlternative()); // where its workers are
    Complete(1);
    // The first link of the catalogue chain. The recorder holds the completion back, so no further
    // link follows and the alternative sees one request.
    EXPECT_EQ(recorder.messages[0].kind, REQ_AVAILABLE_ACTIVITIES);
    EXPECT_EQ(Only(alternative).path, "mach-api/available_activities/");
    EXPECT_EQ(WhereAreTheWorkers(), All(alternative));

    recorder.messages.clear();
    // With an empty address nothing is queued, so the catalogue chain does not start again, and
    // the card-user worker stays on the server it had.
    ctrl->ReconnectAll(QString(), FixtureServer::kUser, FixtureServer::kPassword);
    Settle();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(WhereAreTheWorkers()[CommunicationCtrl::CardUserWorker], &alternative);
}

// New accounts from the staff dialog move every worker to the new account of
// the server it is on; the next request carries the new credentials.
TEST_F(SwitchingTest, NewServerAccountsTakeEffectAtTheNextRequest)
{
    // The two servers trade places: the first account, for the server the workers are on, now has
    // the alternative's address, and the second the primary's. Every probe must therefore arrive
    // at the alternative.
    ctrl->UseServerAccounts({alternative.address(), QStringLiteral("staff"), QStringLiteral("new-secret")},
                            {primary.address(), FixtureServer::kUser, FixtureServer::kPassword});
    EXPECT_EQ(WhereAreTheWorkers(), All(alternative));
    // These are the probes WhereAreTheWorkers has just sent, one per worker, so the credentials
    // are checked for each of them.
    for (const LoggedRequest &r : alternative.requests()) {
        EXPECT_EQ(r.user, "staff");
        EXPECT_EQ(r.password, "new-secret");
    }
}

TEST_F(SwitchingTest, TestServerRunsOnTheVersionWorkerAsAMainCompletion)
{
    ctrl->TestServer(alternative.address(), FixtureServer::kUser, FixtureServer::kPassword);
    Complete(1);
    EXPECT_EQ(recorder.messages[0].msg, WM_KIOSK_REQUEST_DONE);
    EXPECT_EQ(recorder.messages[0].kind, REQ_VERSION);
    EXPECT_EQ(recorder.messages[0].wParam, 0);
    EXPECT_EQ(Only(alternative).path, "mach-api/version/");
    // The version worker stays on the server it has tested, while the others keep theirs.
    EXPECT_EQ(WhereAreTheWorkers(), AllBut(CommunicationCtrl::VersionWorker, &alternative, primary));

    recorder.messages.clear();
    ctrl->TestServer(QStringLiteral("no-such-host.invalid"), FixtureServer::kUser, FixtureServer::kPassword);
    Complete(1);
    EXPECT_EQ(recorder.messages[0].kind, REQ_VERSION);
    EXPECT_EQ(recorder.messages[0].wParam, -1);
    // No HTTP status exists when the host name cannot be resolved, so lParam carries the network
    // error code in its place.
    EXPECT_EQ(recorder.messages[0].lParam, 12007);

    recorder.messages.clear();
    // Unlike the unknown host above, this address, written with its scheme, brings no completion
    // at all, so a caller must not count on one for every test it starts.
    ctrl->TestServer(QStringLiteral("https://bad"), FixtureServer::kUser, FixtureServer::kPassword);
    Settle(CommunicationCtrl::VersionWorker);
    EXPECT_TRUE(recorder.messages.empty());
}

// The program's end waits for no server: a running exchange is cut short and
// its worker has ended when the controller is gone. The server holds the
// exchange, and the exchange waits for it, past the test's time limit: a
// controller that waited the exchange out would never go.
TEST_F(ControllerTest, DestroyingCutsARunningExchangeShort)
{
    primary.setFaults({{.path = "mach-api/config/", .hold = true}});
    ctrl->RequestConfig();
    // The request must have reached the server first; otherwise the controller could go before any
    // exchange was running, and the test would show nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !primary.requests().empty(); }, kiosktest::kEventTimeoutMs));
    // Coming back from this call is the check itself. The controller no longer exists afterwards,
    // so ctrl must not be used from here on.
    CommunicationCtrl::DestroyInstance();
}

}

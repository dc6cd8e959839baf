#include "WorkersFixture.h"

#include "catalogue/Catalogues.h"

#include <algorithm>

using kiosktest::WorkersTest;
using Lines = std::vector<std::string>;

namespace {

// A rated visit with four strength and ergometer activities, as the server
// that started it answers.
const QByteArray kFourActivityVisit = kiosktest::FaultsControl(
    {{.path = "mach-api/visits_activities/9001/", .delay = 0.3}},
    R"([{"method": "POST", "path": "mach-api/visits/", "status": 201,
    "body": {"id": 6001, "visit_type": 1, "facility": 1, "user": 42, "login": "null", "logout": "null",
             "training_program": 12, "comments": "", "activities": [
    {"id": 9001, "activity": 201, "activity_name": "A1", "status": "N", "settings": {"sets": [{"load": 10000, "reps": 10, "HR": 0}]}},
    {"id": 9002, "activity": 201, "activity_name": "A2", "status": "N", "settings": {"sets": [{"load": 20000, "reps": 8, "HR": 0}]}},
    {"id": 9003, "activity": 250, "activity_name": "A3", "status": "N", "settings": {"steps": [{"speed": 10.0}]}},
    {"id": 9004, "activity": 257, "activity_name": "A4", "status": "N", "settings": {"steps": [{"res": 100}]}}]}}])");

const Lines kFourUploads = {"PUT mach-api/visits_activities/9001/", "PUT mach-api/visits_activities/9002/",
                            "PUT mach-api/visits_activities/9003/", "PUT mach-api/visits_activities/9004/"};

// The load changes of a visit started on the alternative server all reach it,
// whatever the kiosk switches while they are on their way: back to the primary
// after the stay, and round again for the next member's look-up.
TEST_F(WorkersTest, LoadChangesReachTheServerOfTheirVisit)
{
    const struct
    {
        const char *name;
        bool nextLoginLooksElsewhere;
    } cases[] = {{"servers restored", false}, {"next login switches the group", true}};
    // Both servers know the visit's activities.
    gAvailableActivitiesPrimary = gAvailableActivities;
    gAvailableActivitiesAlternative = gAvailableActivities;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        alternative.clearRequests();
        mainForm.messages.clear();
        alternative.setControl(kFourActivityVisit);
        LogIn();
        ctrl->SwitchToAlternativeServer();
        ctrl->SendRatedVisitStart(QString(), "{}", "POST", 100, 3);
        WaitForResults(1);
        ASSERT_EQ(Codes(), std::vector<int>{-5});
        // What the login screen does on -5, while the first upload waits for its answer.
        ctrl->EndCurrentStay();
        ctrl->RestoreServers();
        if (c.nextLoginLooksElsewhere) {
            ctrl->SwitchToAlternativeServer();
            ctrl->SwitchToPrimaryServer();
        }
        ASSERT_TRUE(WaitForRequests(alternative, 5)) << testing::PrintToString(RequestLines(alternative))
                                                      << testing::PrintToString(RequestLines(primary));
        Settle(CommunicationCtrl::UploadWorker);
        Settle(CommunicationCtrl::MainWorker);
        Lines uploads = RequestLines(alternative);
        uploads.erase(uploads.begin());
        EXPECT_EQ(uploads, kFourUploads);
        EXPECT_TRUE(RequestLines(primary).empty());
    }
}

// A second rated start while the first visit's uploads run queues its own
// after them: the first member's adjusted settings are not lost.
TEST_F(WorkersTest, ASecondRatedStartQueuesItsUploadsAfterTheFirst)
{
    LogIn();
    primary.setFaults({{.path = "mach-api/visits_activities/7001/", .delay = 0.5}});
    ctrl->SendRatedVisitStart(QString(), "{}", "POST", 100, 4);
    WaitForResults(1);
    ASSERT_TRUE(WaitForRequests(primary, 2)); // the first upload is under way
    const QString second = QStringLiteral(
        R"({"id": 5002, "visit_type": 1, "facility": 1, "user": 42, "login": "null", "logout": "null",
            "training_program": 12, "comments": "", "activities": [
            {"id": 8001, "activity": 201, "activity_name": "Chest press", "status": "N",
             "settings": {"sets": [{"load": 10000, "reps": 10, "HR": 0}]}},
            {"id": 8002, "activity": 257, "activity_name": "Bike", "status": "N",
             "settings": {"steps": [{"res": 100}]}}]})");
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_START_RATED_VISIT, second);
    ASSERT_TRUE(WaitForRequests(primary, 6));
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_EQ(RequestLines(primary),
              (Lines{"POST mach-api/visits/", "PUT mach-api/visits_activities/7001/",
                     "PUT mach-api/visits_activities/7002/", "PUT mach-api/visits_activities/7003/",
                     "PUT mach-api/visits_activities/8001/", "PUT mach-api/visits_activities/8002/"}));
}

// A visit end answered after the next member logged in gives back the card of
// the visit's member, as that visit's end asked, never the current member's;
// it goes right after its own visit end.
TEST_F(WorkersTest, VisitEndReleasesTheCardOfTheVisitsMember)
{
    const struct
    {
        const char *name;
        bool firstReleases;
        bool nextReleases;
        Lines expected;
    } cases[] = {
        {"first releases", true, false,
         {"PUT mach-api/visits/4000/", "DELETE mach-api/cards/17/", "PUT mach-api/visits/4100/"}},
        {"next releases", false, true,
         {"PUT mach-api/visits/4000/", "PUT mach-api/visits/4100/", "DELETE mach-api/cards/99/"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        primary.setFaults({{.method = "PUT", .path = "mach-api/visits/4000/", .delay = 0.3}});
        LogIn();
        ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", c.firstReleases);
        ctrl->EndCurrentStay();
        auto next = std::make_unique<webPerson>();
        next->SetId(43);
        next->SetCardId(99);
        kiosktest::ControllerAccess::SetPerson(*ctrl, std::move(next));
        ctrl->SendVisitEnd(QStringLiteral("4100/"), "{}", "PUT", c.nextReleases);
        ASSERT_TRUE(WaitForRequests(primary, 3));
        Settle();
        EXPECT_EQ(RequestLines(primary), c.expected);
        const auto sent = kiosktest::RequestsBesidesMarkers(primary);
        const auto release = std::find_if(sent.begin(), sent.end(), [](const auto &r) { return r.method == "DELETE"; });
        ASSERT_NE(release, sent.end());
        EXPECT_TRUE(release->body.contains("\"user\":" + QByteArray(c.firstReleases ? "42" : "43")));
        ctrl->EndCurrentStay();
    }
}

// Answers for a member who has left are dropped: nothing is shown or reported
// to whoever uses the kiosk now.
TEST_F(WorkersTest, AnswersForAMemberWhoLeftAreDropped)
{
    primary.setFaults({{.path = "mach-api/*", .delay = 0.3}});
    LogIn();
    ctrl->SendMessage(QString(), "{\"subject\":\"Hi\"}", "POST");
    ctrl->BookClass(QStringLiteral("5/"), "{}", "POST");
    ctrl->RequestMessages();
    ctrl->EndCurrentStay();
    ASSERT_TRUE(WaitForRequests(primary, 3));
    Settle();
    EXPECT_TRUE(notice.shown.isEmpty());
    EXPECT_TRUE(Codes().empty());
}

}

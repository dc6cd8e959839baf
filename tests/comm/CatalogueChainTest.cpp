#include "common/DispatchFixture.h"

#include "catalogue/Catalogues.h"
#include "comm/WebResultCodes.h"
#include "model/Tags.h"
#include "settings/Globals.h"
#include "common/NamedCase.h"
#include "common/Waits.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using kiosktest::DispatchTest;

namespace {

using kiosktest::FixtureServer;

// The test server's catalogue (tests/fixtures/make_catalogues.py): 10
// activities on 8 machines, 3 templates of which one is switched off.
constexpr size_t kActivities = 10;
constexpr size_t kMachines = 8;
constexpr size_t kActiveTemplates = 2;

class CatalogueChain : public DispatchTest
{
protected:
    static std::vector<QString> Paths(const kiosktest::FixtureServer &server)
    {
        std::vector<QString> paths;
        for (const kiosktest::LoggedRequest &request : server.requests())
            paths.push_back(request.rawQuery.isEmpty() ? request.path : request.path + "?" + request.rawQuery);
        return paths;
    }
    // Runs the whole chain on the server the main worker group is on.
    void RunChain()
    {
        mainForm.messages.clear();
        ctrl->RequestEquipmentsAsLogged();
        WaitForResults(1);
    }
    // Runs the alternative server's round, beside the main group.
    void RunChainOnAlternative()
    {
        ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
        ctrl->ReloadAlternativeCatalogues();
        WaitForResults(1);
    }
};

const std::vector<QString> kWholeChain = {
    "mach-api/equipments/?aslogged=1/", "mach-api/available_activities/", "mach-api/equipments/",
    "mach-api/trainings_templates/", "mach-api/config/"};

TEST_F(CatalogueChain, FillsTheCataloguesOfThePrimaryServerAndEndsWith120)
{
    gKioskFacilityAlternative = {8, 8};
    RunChain();
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CONFIG});
    EXPECT_EQ(Paths(primary), kWholeChain);
    EXPECT_TRUE(alternative.requests().empty());
    EXPECT_EQ(gKioskFacilityPrimary.equipmentId, 3);
    EXPECT_EQ(gKioskFacilityPrimary.facilityId, 1);
    EXPECT_EQ(gKioskFacilityAlternative.equipmentId, 8);
    EXPECT_EQ(gAvailableActivities.size(), kActivities);
    EXPECT_EQ(gAvailableActivitiesPrimary.size(), kActivities);
    EXPECT_TRUE(gAvailableActivitiesAlternative.empty());
    EXPECT_EQ(gEquipment.size(), kMachines);
    EXPECT_EQ(gEquipmentPrimary.size(), kMachines);
    EXPECT_EQ(gTrainingTemplates.size(), kActiveTemplates);
    EXPECT_EQ(gWeightUnit, "kg");
    // The lookups answer from what was read: the leg press is machine 4 in mode 1.
    int mode = 0, exerciseType = 0, manufacturer = 0;
    EXPECT_EQ(GetMachineInfoForActivity(102, mode, exerciseType, manufacturer), 4);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(manufacturer, 1);
    EXPECT_EQ(GetActivityType(141), 14);
    // "_PREPARE" twice (facility, then activities), taken down at the end.
    EXPECT_EQ(notice.shown, QStringList(2, Text("_PREPARE")));
    EXPECT_EQ(notice.closed, 1);
}

// Each run replaces the catalogues: nothing grows with the returns to the login screen.
TEST_F(CatalogueChain, RunningAgainKeepsEveryCatalogueTheSameSize)
{
    for (int run = 0; run < 3; ++run)
        RunChain();
    EXPECT_EQ(gAvailableActivities.size(), kActivities);
    EXPECT_EQ(gEquipment.size(), kMachines);
    EXPECT_EQ(gEquipmentPrimary.size(), kMachines);
    EXPECT_EQ(gTrainingTemplates.size(), kActiveTemplates);
}

TEST_F(CatalogueChain, ReconnectRestartsFromTheActivities)
{
    ctrl->ReconnectAll(primary.address(), FixtureServer::kUser, FixtureServer::kPassword);
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CONFIG});
    EXPECT_EQ(Paths(primary), std::vector<QString>(kWholeChain.begin() + 1, kWholeChain.end()));
}

// A member's stay left the main group on the alternative; the reconnect
// timer's round takes it home. The group then stands on the primary: what
// the primary sends is what the screens look in, and a sign-up begun next
// registers its member there.
TEST_F(CatalogueChain, AReconnectRoundHomeLeavesTheGroupOnThePrimaryWithItsCataloguesInUse)
{
    ctrl->SwitchToAlternativeServer();
    ctrl->ReconnectAll(primary.address(), FixtureServer::kUser, FixtureServer::kPassword);
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CONFIG});
    EXPECT_EQ(gAvailableActivities.size(), kActivities);
    EXPECT_EQ(gEquipment.size(), kMachines);
    EXPECT_EQ(gEquipmentCardUser.size(), kMachines);

    ctrl->RegisterUser(QString(), "{}", "POST");
    Settle();
    const auto sent = kiosktest::RequestsBesidesMarkers(primary);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().path, "mach-api/v1/users/");
    EXPECT_TRUE(kiosktest::RequestsBesidesMarkers(alternative).empty());
}

TEST_F(CatalogueChain, EmptyFacilityAnswerGivesZerosAndTheChainGoesOn)
{
    gKioskFacilityPrimary = {5, 5};
    primary.setControl(R"({"routes": [{"path": "mach-api/equipments/", "query": {"aslogged": "1/"}, "body": []}]})");
    RunChain();
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CONFIG});
    EXPECT_EQ(gKioskFacilityPrimary.equipmentId, 0);
    EXPECT_EQ(gKioskFacilityPrimary.facilityId, 0);
}

// A bad status is not tested: an error body is read all the same, and fails.
TEST_F(CatalogueChain, UnreadableFacilityOnThePrimaryStopsWithMinus1001)
{
    primary.setControl(R"({"routes": [{"path": "mach-api/equipments/", "query": {"aslogged": "1/"},
                                       "status": 404, "body": {"detail": "Not found."}}]})");
    RunChain();
    EXPECT_EQ(Codes(), std::vector<int>{-REQ_EQUIPMENTS_AS_LOGGED});
    EXPECT_EQ(primary.requests().size(), 1U);
    EXPECT_TRUE(gAvailableActivities.empty());
}

TEST_F(CatalogueChain, OnTheAlternativeServerTheConfigurationIsNotAsked)
{
    alternative.setControl(R"({"routes": [{"path": "mach-api/equipments/", "query": {"aslogged": "1/"},
                                           "body": [{"id": 9, "facility": {"id": 4}}]}]})");
    RunChainOnAlternative();
    EXPECT_EQ(Codes(), std::vector<int>{kiosk::WebResult::AlternativeRoundEnded});
    EXPECT_EQ(Paths(alternative), std::vector<QString>(kWholeChain.begin(), kWholeChain.end() - 1));
    EXPECT_TRUE(primary.requests().empty());
    EXPECT_EQ(gKioskFacilityAlternative.equipmentId, 9);
    EXPECT_EQ(gKioskFacilityAlternative.facilityId, 4);
    EXPECT_EQ(gKioskFacilityPrimary.equipmentId, 0);
    EXPECT_EQ(gAvailableActivitiesAlternative.size(), kActivities);
    EXPECT_EQ(gEquipmentAlternative.size(), kMachines);
    EXPECT_TRUE(gAvailableActivitiesPrimary.empty());
    EXPECT_TRUE(gEquipmentPrimary.empty());
    // The main group stayed, and so did what its screens look in.
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    EXPECT_EQ(CurrentKioskFacility().facilityId, 0);
    EXPECT_TRUE(gAvailableActivities.empty());
    EXPECT_TRUE(gEquipment.empty());
    EXPECT_EQ(notice.closed, 1);
}

// Each server keeps its own templates: one the alternative server gives the
// id of a primary template neither replaces nor deletes it, and a look-up
// finds the primary's first.
TEST_F(CatalogueChain, EachServerKeepsItsOwnTemplates)
{
    alternative.setControl(R"({"routes": [{"path": "mach-api/trainings_templates/", "body": [
        {"id": 1, "facility": 4, "name": "Alternative plan", "active": true, "update_1rm_values": false,
         "fast_mode": false, "activities": []},
        {"id": 99, "facility": 4, "name": "Only there", "active": true, "update_1rm_values": false,
         "fast_mode": false, "activities": []}]}]})");
    RunChain();
    const WebTrainingTemplate *primaryTemplate = FindTrainingTemplateById(1);
    ASSERT_NE(primaryTemplate, nullptr);
    EXPECT_EQ(primaryTemplate->GetName(), "Beginner full body");

    mainForm.messages.clear();
    RunChainOnAlternative();
    EXPECT_EQ(Codes(), std::vector<int>{kiosk::WebResult::AlternativeRoundEnded});
    EXPECT_EQ(alternative.requests().size(), kWholeChain.size() - 1);
    EXPECT_EQ(FindTrainingTemplateById(1), primaryTemplate);
    EXPECT_EQ(primaryTemplate->GetName(), "Beginner full body");
    EXPECT_EQ(gTrainingTemplates.size(), kActiveTemplates);
    ASSERT_EQ(gTrainingTemplatesAlternative.size(), 2U);
    EXPECT_EQ(gTrainingTemplatesAlternative[0]->GetName(), "Alternative plan");
    ASSERT_NE(FindTrainingTemplateById(99), nullptr);
    EXPECT_EQ(FindTrainingTemplateById(99)->GetName(), "Only there");
}

TEST_F(CatalogueChain, UnreadableFacilityOnTheAlternativeGivesItUp)
{
    alternative.setControl(R"({"routes": [{"path": "mach-api/equipments/", "query": {"aslogged": "1/"},
                                           "status": 500, "body": "Server Error"}]})");
    RunChainOnAlternative();
    EXPECT_EQ(Codes(), std::vector<int>{kiosk::WebResult::AlternativeRoundFailed});
    EXPECT_EQ(ctrl->AlternativeServerStanding(), kiosk::AlternativeServer::GivenUp);
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    // The workers are back: the next run asks the primary server.
    RunChain();
    EXPECT_EQ(Paths(primary), kWholeChain);
    EXPECT_EQ(alternative.requests().size(), 1U);
}

// A login brings the main group back to the primary while the round's
// activities are on their way from the alternative: they are the
// alternative's catalogue, not the primary's, and not the one in use.
TEST_F(CatalogueChain, AnAnswerIsFiledUnderTheServerThatGaveItWhereverALoginMovedTheGroup)
{
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    ctrl->SwitchToAlternativeServer(); // where an alternative member's stay leaves it
    const QByteArray activities = R"([{"path": "mach-api/available_activities/", "body": [
        {"id": 9001, "facility": 4, "picture": "", "all_activity": {"activity_type": 1, "machine": 2,
         "machine_mode": 1, "picture": ""}}]}])";
    alternative.setControl(
        kiosktest::FaultsControl({{.path = "mach-api/available_activities/", .hold = true}}, activities));
    ctrl->RequestAvailableActivities();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alternative.requests().empty(); }, kiosktest::kEventTimeoutMs));
    // No event runs between the release and the login: the answer is handled
    // once the login has moved the group.
    alternative.setControl(R"({"routes": )" + activities + "}");
    ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    ASSERT_FALSE(ctrl->MainGroupOnAlternative());
    WaitForResults(2); // the login's end and the round's
    EXPECT_EQ(gAvailableActivitiesAlternative.size(), 1U);
    EXPECT_EQ(gAvailableActivitiesAlternative.count(9001), 1U);
    EXPECT_EQ(gAvailableActivitiesPrimary.count(9001), 0U);
    EXPECT_EQ(gAvailableActivities.count(9001), 0U);
    // The rest of the round asked the primary, and is its catalogue.
    EXPECT_EQ(gEquipmentPrimary.size(), kMachines);
    EXPECT_EQ(gEquipment.size(), kMachines);
    EXPECT_TRUE(gEquipmentAlternative.empty());
    alternative.setControl("{}");
}

TEST_F(CatalogueChain, TemplatesThatCannotBeReadDoNotStopTheChain)
{
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 200, REQ_TRAINING_TEMPLATES, QStringLiteral("<html>"));
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CONFIG});
    EXPECT_EQ(Paths(primary), std::vector<QString>{"mach-api/config/"});
    EXPECT_TRUE(notice.shown.isEmpty());
}

// How each step ends when its answer is bad. Nothing further is asked of the server.
struct StepFailure : kiosktest::NamedCase
{
    int kind;
    int status;
    const char *answer;
    std::vector<int> codes;
    const char *shownKey; // "" when nothing is shown, "answer" for the answer itself
    int closed;
};

class CatalogueStepFailure : public DispatchTest, public testing::WithParamInterface<StepFailure>
{
};

TEST_P(CatalogueStepFailure, EndsAsItShould)
{
    const StepFailure &step = GetParam();
    gAvailableActivities[1] = {};
    gEquipment.resize(1);
    Deliver(WM_KIOSK_REQUEST_DONE, 0, step.status, step.kind, QString::fromUtf8(step.answer));
    Settle();
    EXPECT_EQ(Codes(), step.codes);
    const QString key = QString::fromLatin1(step.shownKey);
    const QStringList shown = key.isEmpty()        ? QStringList()
                              : key == "answer" ? QStringList{QString::fromUtf8(step.answer)}
                                                  : QStringList{Text(step.shownKey)};
    EXPECT_EQ(notice.shown, shown);
    EXPECT_EQ(notice.closed, step.closed);
    EXPECT_TRUE(kiosktest::RequestsBesidesMarkers(primary).empty());
    // What was in use before stays.
    EXPECT_EQ(gAvailableActivities.size(), 1U);
    EXPECT_EQ(gEquipment.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CatalogueStepFailure,
    testing::Values(
        StepFailure{"ActivitiesBadStatus", REQ_AVAILABLE_ACTIVITIES, 400, "Bad request", {-65}, "answer", 0},
        StepFailure{"ActivitiesUnreadable", REQ_AVAILABLE_ACTIVITIES, 200,
                    R"([{"id": 1, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine": 2}}])",
                    {-65}, "_ERROR_AVAILABLE_ACTIVITIES", 0},
        StepFailure{"ActivitiesNotJson", REQ_AVAILABLE_ACTIVITIES, 200, "<html>", {-65},
                    "_ERROR_AVAILABLE_ACTIVITIES", 0},
        StepFailure{"EquipmentBadStatus", REQ_EQUIPMENTS, 400, "Forbidden", {kiosk::WebResult::CatalogueFailed},
                    "answer", 0},
        StepFailure{"EquipmentUnreadable", REQ_EQUIPMENTS, 200, R"([{"machine": {"id": 3}}])",
                    {kiosk::WebResult::CatalogueFailed}, "_ERROR_GETTING_MACHINE", 0},
        StepFailure{"TemplatesBadStatus", REQ_TRAINING_TEMPLATES, 400, "[]", {-678}, "", 0},
        StepFailure{"ConfigBadStatus", REQ_CONFIG, 400, "{}", {-REQ_CONFIG}, "", 1},
        StepFailure{"ConfigUnreadable", REQ_CONFIG, 200, "<html>", {-REQ_CONFIG, REQ_CONFIG}, "", 1},
        StepFailure{"TagsBadStatus", REQ_TAGS, 400, "{}", {}, "", 0},
        StepFailure{"TagsUnreadable", REQ_TAGS, 200, "<html>", {-REQ_TAGS}, "", 0},
        StepFailure{"TagsLastPage", REQ_TAGS, 200, R"({"next": null, "results": [{"id": 1, "name": "a", "slug": "a"}]})",
                    {REQ_TAGS}, "", 0}),
    kiosktest::CaseName{});

// A server that keeps naming a next page is asked at most 100 pages, and a
// page that names itself ends the walk; either way the chain ends.
TEST_F(CatalogueChain, TagPagingEndsOnEndlessOrRepeatingLinks)
{
    QByteArray endless = R"({"routes": [)";
    for (int page = 2; page <= 120; ++page)
        endless += QByteArray(page == 2 ? "" : ",") + R"({"path": "mach-api/v1/tags/", "query": {"page": ")"
                   + QByteArray::number(page) + R"("}, "body": {"next": "https://gym.example/mach-api/v1/tags/?page=)"
                   + QByteArray::number(page + 1) + R"(&page_size=100", "results": []}})";
    endless += R"(, {"path": "mach-api/v1/tags/", "body": {"next": "https://gym.example/mach-api/v1/tags/?page=2&page_size=100", "results": []}}]})";
    const struct
    {
        const char *name;
        QByteArray control;
        size_t pages;
    } cases[] = {
        {"endless", endless, 100},
        {"repeating", R"({"routes": [{"path": "mach-api/v1/tags/", "body": {"next": "https://gym.example/mach-api/v1/tags/?page=2&page_size=100", "results": []}}]})",
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        mainForm.messages.clear();
        primary.setControl(c.control);
        ctrl->RequestTags();
        WaitForResults(1);
        Settle();
        EXPECT_EQ(Codes(), std::vector<int>{REQ_TAGS});
        EXPECT_EQ(kiosktest::RequestsBesidesMarkers(primary).size(), c.pages);
    }
}

TEST_F(CatalogueChain, TagPagesAreFollowedToTheLast)
{
    ctrl->RequestTags();
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_TAGS});
    EXPECT_EQ(Paths(primary), (std::vector<QString>{"mach-api/v1/tags/?page_size=100",
                                                    "mach-api/v1/tags/?page=2&page_size=100"}));
    const std::vector<Tags *> tags = ctrl->GetTags();
    ASSERT_EQ(tags.size(), 3U);
    EXPECT_EQ(tags[2]->slug, "student");
}

// The walk over the catalogue fetches every picture and shows how far it is.
TEST_F(CatalogueChain, ActivityPicturesShowTheirProgress)
{
    ASSERT_TRUE(QDir().mkpath(gSettingsFolder + "/activity_images"));
    RunChain();
    primary.clearRequests();
    ctrl->DownloadNextActivityImage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice.shown.size() == 2 + int(kActivities); }, kiosktest::kEventTimeoutMs));
    Settle(CommunicationCtrl::PictureWorker);
    EXPECT_EQ(notice.shown.size(), 2 + int(kActivities));
    EXPECT_EQ(notice.shown[2], "Pic: 1/10");
    EXPECT_EQ(notice.shown.last(), "Pic: 10/10");
    EXPECT_EQ(kiosktest::RequestsBesidesMarkers(primary).size(), kActivities);
    EXPECT_EQ(ctrl->GetImageCounter(), 0);
    EXPECT_TRUE(QFileInfo::exists(gSettingsFolder + "/activity_images/leg_press.png"));
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CONFIG});
}

}

namespace {

// A picture the server lacks keeps the stored one, and the walk goes on.
TEST_F(CatalogueChain, MissingPictureKeepsTheStoredOneAndTheWalkGoesOn)
{
    const QString stored = gSettingsFolder + "/activity_images/leg_press.png";
    ASSERT_TRUE(QDir().mkpath(gSettingsFolder + "/activity_images"));
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("stored picture");
    file.close();
    RunChain();
    primary.setFaults({{.path = "media/activities/leg_press.png", .status = 404, .body = "not found"}});
    ctrl->DownloadNextActivityImage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice.shown.size() == 2 + int(kActivities); }, kiosktest::kEventTimeoutMs));
    Settle(CommunicationCtrl::PictureWorker);
    EXPECT_EQ(notice.shown.last(), "Pic: 10/10");
    EXPECT_EQ(ctrl->GetImageCounter(), 0);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CONFIG});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "stored picture");
}

}

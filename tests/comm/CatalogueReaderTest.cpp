/*
 * Feeds literal JSON answers to the readers of the activity catalogue, the equipment list and the
 * facility answer, and checks what each accepts, skips or refuses. An activity or equipment read
 * is handed the catalogue of one server and fills both that and the working copy
 * (gAvailableActivities, gEquipment), so the cases look in both places. These catalogues are
 * globals shared by the whole test program, which is why the fixture clears them after each case.
 * The facility reader writes to two integers of its caller and needs no such cleanup.
 */
#include "comm/AvailableActivitiesReader.h"
#include "comm/CommunicationCtrl.h"
#include "comm/EquipmentReader.h"
#include "platform/JsonDocument.h"
#include "settings/Globals.h"
#include "common/NamedCase.h"

#include <gtest/gtest.h>

namespace {

using kiosk::JsonDocument;

class CatalogueReaders : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ClearCatalogues();
    }

    // Reads into the primary server's catalogue unless a test names another, and returns the
    // reader's own verdict. The parsed document is a temporary, but it lives until the end of the
    // full expression, so root() stays valid for the whole read.
    static bool Activities(const char *json, kiosk::AvailableActivities &into = gAvailableActivitiesPrimary)
    {
        return ParseAvailableActivities(JsonDocument::parse(std::string_view(json)).root(), into);
    }
    static bool Equipment(const char *json, kiosk::Equipment &into = gEquipmentPrimary)
    {
        return ParseEquipments(JsonDocument::parse(std::string_view(json)).root(), into);
    }
};

// ---- available activities ----

struct ActivityCase : kiosktest::NamedCase
{
    const char *element; // one element of the answer, id 7
    // Expected display picture: the element's own, or that of all_activity when its own is the
    // empty string.
    QString displayPicture;
    // Expected id: 1 when the answer gives no ExerciseTypeID, but 0 when it gives one that is
    // null.
    int exerciseTypeId;
    int armSettings;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one CatalogueReaders already has.
class ActivityElement : public CatalogueReaders, public ::testing::WithParamInterface<ActivityCase>
{
};

TEST_P(ActivityElement, IsRead)
{
    const ActivityCase &c = GetParam();
    // The reader takes an array, so the single element is wrapped in brackets. The QByteArray with
    // the text is a temporary that lives until the call has returned.
    ASSERT_TRUE(Activities(QByteArray("[").append(c.element).append("]").constData()));
    // Stops here with a plain failure if the element was not stored, since at(7) would throw on a
    // missing key.
    ASSERT_EQ(gAvailableActivities.count(7), 1U);
    const webAvailable_Activity &entry = gAvailableActivities.at(7);
    EXPECT_EQ(entry.GetDisplayPicture(), c.displayPicture);
    EXPECT_EQ(entry.GetExerciseTypeId(), c.exerciseTypeId);
    EXPECT_EQ(entry.GetArmSettings().size(), c.armSettings);
}

// Writes the all_activity member with its required keys by joining adjacent literals, so the
// argument must be a string literal too. It is pasted in before the closing brace and must be
// empty or begin with a comma. The commas inside a raw string do not split the macro's argument,
// as the literal is a single token.
#define ALL(extra) R"("all_activity": {"activity_type": 1, "machine": 2, "machine_mode": 3, "picture": "all.png")" extra "}"

// The exercise type has three outcomes: no definition, or a null one, leaves 1; a null
// ExerciseTypeID gives 0; a number such as 12 is taken as written. The last case shows that arm
// settings do not depend on it: without an ExerciseTypeID the type stays 1 and both positions are
// still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityElement,
    ::testing::Values(
        ActivityCase{"OwnPictureWins", R"({"id": 7, "facility": 1, "picture": "own.png", )" ALL("") "}", "own.png", 1,
                     0},
        ActivityCase{"EmptyPictureTakesAllActivity", R"({"id": 7, "facility": 1, "picture": "", )" ALL("") "}",
                     "all.png", 1, 0},
        ActivityCase{"NullPictureIsTheTextNull", R"({"id": 7, "facility": 1, "picture": null, )" ALL("") "}", "null",
                     1, 0},
        ActivityCase{"NullDefinitionGivesOne",
                     R"({"id": 7, "facility": 1, "picture": "p", )" ALL(R"(, "activity_definition": null)") "}", "p",
                     1, 0},
        ActivityCase{"NullExerciseTypeGivesZero",
                     R"({"id": 7, "facility": 1, "picture": "p", )" ALL(
                         R"(, "activity_definition": {"global_settings": {"ExerciseTypeID": null}})") "}",
                     "p", 0, 0},
        ActivityCase{"ExerciseTypeRead",
                     R"({"id": 7, "facility": 1, "picture": "p", )" ALL(
                         R"(, "activity_definition": {"global_settings": {"ExerciseTypeID": 12}})") "}",
                     "p", 12, 0},
        ActivityCase{"ArmSettingsWithoutExerciseType",
                     R"({"id": 7, "facility": 1, "picture": "p", )" ALL(
                         R"(, "activity_definition": {"global_settings": {"performances": {"position_to_length_m": [
                             {"name": "Low", "id": 1}, {"name": "High", "id": 2}]}}})") "}",
                     "p", 1, 2}),
    kiosktest::CaseName{});

// Every number in this answer is different, so a field filled from the wrong key shows up.
TEST_F(CatalogueReaders, ActivityFieldsAndArmSettings)
{
    ASSERT_TRUE(Activities(R"([{"id": 5, "facility": 2, "picture": "a/b.png", "all_activity": {
        "activity_type": 12, "machine": 30, "machine_mode": 4, "activity_definition": {"global_settings": {
        "ExerciseTypeID": 9, "performances": {"position_to_length_m": [{"name": "Arm 90", "id": 3}]}}}}}])"));
    const webAvailable_Activity &entry = gAvailableActivities.at(5);
    EXPECT_EQ(entry.GetFacility(), 2);
    EXPECT_EQ(entry.GetActivityType(), 12);
    EXPECT_EQ(entry.GetMachine(), 30);
    EXPECT_EQ(entry.GetMachineMode(), 4);
    EXPECT_EQ(entry.GetPicture(), "a/b.png");
    EXPECT_EQ(entry.GetExerciseTypeId(), 9);
    // Found by activity id 5 and setting id 3. No catalogue is passed, so the lookup goes through
    // the global one.
    EXPECT_EQ(GetArmSettingName(5, 3), "Arm 90");
}

// The second element takes the place of the whole entry: one entry is left for id 1, with the
// picture "second" and activity type 13.
TEST_F(CatalogueReaders, LaterDuplicateIdWins)
{
    ASSERT_TRUE(Activities(R"([
        {"id": 1, "facility": 1, "picture": "first", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0}},
        {"id": 1, "facility": 1, "picture": "second", "all_activity": {"activity_type": 13, "machine": 1, "machine_mode": 0}}])"));
    ASSERT_EQ(gAvailableActivities.size(), 1U);
    EXPECT_EQ(gAvailableActivities.at(1).GetPicture(), "second");
    EXPECT_EQ(GetActivityType(1), 13);
}

// Whatever makes an element unreadable fails the whole read and leaves every
// catalogue as it was.
TEST_F(CatalogueReaders, UnreadableAnswerChangesNothing)
{
    const char *good = R"([{"id": 1, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0}}])";
    ASSERT_TRUE(Activities(good));
    // The first seven lack all_activity, machine_mode, activity_type, machine, any picture at all,
    // facility, or have a null all_activity. In the last one id 3 is readable and stands before id
    // 2, whose arm setting has no name: a reader that stored elements as it went would leave id 3
    // behind.
    for (const char *bad : {
             R"([{"id": 2, "facility": 1, "picture": "p"}])",
             R"([{"id": 2, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine": 1}}])",
             R"([{"id": 2, "facility": 1, "picture": "p", "all_activity": {"machine": 1, "machine_mode": 0}}])",
             R"([{"id": 2, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine_mode": 0}}])",
             R"([{"id": 2, "facility": 1, "picture": "", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0}}])",
             R"([{"id": 2, "picture": "p", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0}}])",
             R"([{"id": 2, "facility": 1, "picture": "p", "all_activity": null}])",
             R"([{"id": 3, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0}},
                 {"id": 2, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0,
                  "activity_definition": {"global_settings": {"performances": {"position_to_length_m": [{"id": 1}]}}}}}])",
         }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Activities(bad));
        EXPECT_EQ(gAvailableActivities.size(), 1U);
        EXPECT_EQ(gAvailableActivitiesPrimary.size(), 1U);
        EXPECT_EQ(gAvailableActivities.count(1), 1U);
    }
}

// A read replaces the catalogue and does not merge into it. An empty array is a readable answer:
// it returns true and empties both the server's catalogue and the working copy.
TEST_F(CatalogueReaders, FreshReadDropsIdsNoLongerListed)
{
    ASSERT_TRUE(Activities(R"([{"id": 1, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0}}])"));
    ASSERT_TRUE(Activities(R"([{"id": 2, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0}}])"));
    EXPECT_EQ(gAvailableActivities.count(1), 0U);
    EXPECT_EQ(gAvailableActivities.count(2), 1U);
    ASSERT_TRUE(Activities("[]"));
    EXPECT_TRUE(gAvailableActivities.empty());
    EXPECT_TRUE(gAvailableActivitiesPrimary.empty());
}

TEST_F(CatalogueReaders, ActivitiesGoToTheServerInUse)
{
    // Id 9 marks the primary's catalogue. It must survive a read meant for the alternative, and id
    // 1 must not turn up beside it.
    gAvailableActivitiesPrimary[9] = {};
    ASSERT_TRUE(Activities(R"([{"id": 1, "facility": 1, "picture": "p", "all_activity": {"activity_type": 1, "machine": 1, "machine_mode": 0}}])",
                           gAvailableActivitiesAlternative));
    EXPECT_EQ(gAvailableActivitiesAlternative.count(1), 1U);
    EXPECT_EQ(gAvailableActivities.count(1), 1U);
    EXPECT_EQ(gAvailableActivitiesPrimary.count(9), 1U);
    EXPECT_EQ(gAvailableActivitiesPrimary.count(1), 0U);
}

// ---- equipment ----

TEST_F(CatalogueReaders, EquipmentRecordWithModesAndManufacturer)
{
    // The machine carries two ids that are easily confused: GetMachine() is its "id", 30, and
    // GetMachineId() its "machine_id", 7. Modes have the same pair. The facility is an object with
    // an id here, where an activity gives a plain number.
    ASSERT_TRUE(Equipment(R"([{"id": 4, "facility": {"id": 2}, "machine": {"id": 30, "machine_id": 7, "name": "Leg press",
        "body": "L", "has_modes": true, "modes": [{"id": 1, "mode_id": 11}, {"id": 2, "mode_id": 12}],
        "manufacturer": {"manufacturer_id": 3}}}])"));
    ASSERT_EQ(gEquipment.size(), 1U);
    const WebMachine &m = gEquipment[0];
    EXPECT_EQ(m.GetFacility(), 2);
    EXPECT_EQ(m.GetMachine(), 30);
    EXPECT_EQ(m.GetMachineId(), 7);
    EXPECT_EQ(m.GetName(), "Leg press");
    EXPECT_EQ(m.GetBody(), "L");
    EXPECT_EQ(m.GetManufacturerId(), 3);
    ASSERT_EQ(m.GetModes().size(), 2);
    EXPECT_EQ(m.GetModes()[1].GetId(), 2);
    EXPECT_EQ(m.GetModes()[1].GetModeId(), 12);
    EXPECT_EQ(gEquipmentPrimary.size(), 1U);
}

TEST_F(CatalogueReaders, EquipmentOptionalParts)
{
    // Record 1 has has_modes without a list and record 2 a list without has_modes; both end with
    // no modes, so it takes the two together. Records 3 and 4 have no machine id and are skipped
    // without failing the read. Five records thus give three machines, and index 2 is record 5
    // with machine 12.
    ASSERT_TRUE(Equipment(R"([
        {"id": 1, "machine": {"id": 10, "has_modes": true}},
        {"id": 2, "machine": {"id": 11, "modes": [{"id": 1, "mode_id": 2}]}},
        {"id": 3, "machine": {"name": "no id"}},
        {"id": 4},
        {"id": 5, "facility": {}, "machine": {"id": 12, "manufacturer": {}}}])"));
    ASSERT_EQ(gEquipment.size(), 3U);
    EXPECT_TRUE(gEquipment[0].GetModes().isEmpty());
    EXPECT_TRUE(gEquipment[1].GetModes().isEmpty());
    EXPECT_EQ(gEquipment[0].GetFacility(), 0);
    EXPECT_EQ(gEquipment[2].GetMachine(), 12);
    EXPECT_EQ(gEquipment[2].GetFacility(), 0);
    EXPECT_EQ(gEquipment[2].GetManufacturerId(), 0);
}

TEST_F(CatalogueReaders, EquipmentIsReplacedNotAppended)
{
    const char *answer = R"([{"id": 1, "machine": {"id": 10}}, {"id": 2, "machine": {"id": 11}}])";
    ASSERT_TRUE(Equipment(answer));
    // Reading the same answer again would give four machines if the reader appended.
    ASSERT_TRUE(Equipment(answer));
    EXPECT_EQ(gEquipmentPrimary.size(), 2U);
    EXPECT_EQ(gEquipment.size(), 2U);
}

TEST_F(CatalogueReaders, UnreadableEquipmentChangesNothing)
{
    ASSERT_TRUE(Equipment(R"([{"id": 1, "machine": {"id": 10}}])"));
    // A record without its own id fails the whole read, even after a good one, whereas a machine
    // without an id is merely skipped. The other two answers have a mode that lacks mode_id or id.
    for (const char *bad : {R"([{"id": 2, "machine": {"id": 11}}, {"machine": {"id": 12}}])",
                            R"([{"id": 2, "machine": {"id": 11, "has_modes": 1, "modes": [{"id": 1}]}}])",
                            R"([{"id": 2, "machine": {"id": 11, "has_modes": 1, "modes": [{"mode_id": 1}]}}])"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Equipment(bad));
        ASSERT_EQ(gEquipment.size(), 1U);
        EXPECT_EQ(gEquipment[0].GetMachine(), 10);
        EXPECT_EQ(gEquipmentPrimary.size(), 1U);
    }
}

// ---- facility ----

struct FacilityCase : kiosktest::NamedCase
{
    const char *answer;
    bool read;
    // Expected outputs; they keep the 0 they start from when nothing is read.
    int equipmentId;
    int facilityId;
};

class FacilityAnswer : public ::testing::TestWithParam<FacilityCase>
{
};

TEST_P(FacilityAnswer, IsRead)
{
    const FacilityCase &c = GetParam();
    int equipmentId = 0, facilityId = 0;
    EXPECT_EQ(CommunicationCtrl::ParseFacility(JsonDocument::parse(std::string_view(c.answer)).root(), equipmentId, facilityId), c.read);
    EXPECT_EQ(equipmentId, c.equipmentId);
    EXPECT_EQ(facilityId, c.facilityId);
}

// An empty list is a success that finds nothing, while an object in place of the list fails. A
// record without a facility gives 0 for it, but one without an id fails, and the facility id 2 it
// does have is not passed on.
INSTANTIATE_TEST_SUITE_P(
    Cases, FacilityAnswer,
    ::testing::Values(FacilityCase{"Empty", "[]", true, 0, 0},
                      FacilityCase{"First", R"([{"id": 3, "facility": {"id": 2}}])", true, 3, 2},
                      FacilityCase{"OnlyTheFirstIsRead", R"([{"id": 3, "facility": {"id": 2}}, {"id": 9}])", true, 3, 2},
                      FacilityCase{"NoFacility", R"([{"id": 3}])", true, 3, 0},
                      FacilityCase{"NoId", R"([{"facility": {"id": 2}}])", false, 0, 0},
                      FacilityCase{"ErrorBody", R"({"detail": "Not found."})", false, 0, 0}),
    kiosktest::CaseName{});

}

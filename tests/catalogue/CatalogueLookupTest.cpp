/*
 * Checks the look-ups of activities, machines and templates in the global catalogues. SetUp fills
 * the main lists and gives the card-user lists the same content; TearDown empties them, so no test
 * sees another's entries. A look-up that finds nothing returns 0, an empty string or null, and
 * machine details come back through reference arguments. The two machine look-ups choose
 * differently among records of the same machine number, which the equipment in SetUp is laid out
 * to show.
 */
#include "catalogue/Catalogues.h"

#include <gtest/gtest.h>

namespace {

webAvailable_Activity Entry(int id, int type, int machine, int facility, int mode,
                            int exerciseTypeId = 1)
{
    webAvailable_Activity entry;
    entry.SetId(id);
    entry.SetActivityType(type);
    entry.SetMachine(machine);
    entry.SetFacility(facility);
    entry.SetMachineMode(mode);
    entry.SetExerciseTypeId(exerciseTypeId);
    return entry;
}

// The first number is what an activity's machine mode refers to, the second is what a look-up
// hands back: an entry with mode 3 matches Mode(3, 31) and yields 31.
WebMachineMode Mode(int id, int modeId)
{
    WebMachineMode mode;
    mode.SetId(id);
    mode.SetModeId(modeId);
    return mode;
}

WebMachine Machine(int machine, int facility, int machineId, int manufacturer, const char *body,
                   QList<WebMachineMode> modes = {})
{
    WebMachine m;
    m.SetMachine(machine);
    m.SetFacility(facility);
    m.SetMachineId(machineId);
    m.SetManufacturerId(manufacturer);
    m.SetBody(body);
    m.GetModes() = modes;
    return m;
}

// Activity 10 runs on machine 5 of facility 1. The equipment holds machine 5 of
// another facility first, then twice of facility 1.
class Catalogues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAvailableActivities[10] = Entry(10, 1, 5, 1, 3, 4);
        // Machine 99 is not in the equipment, so activity 11 serves the cases where an activity is
        // known but its machine is not.
        gAvailableActivities[11] = Entry(11, 13, 99, 1, 0, 2);
        gEquipment = {Machine(5, 2, 500, 7, "U", {Mode(3, 31), Mode(4, 41), Mode(3, 32)}),
                      Machine(5, 1, 501, 8, "M"), Machine(5, 1, 502, 9, "L")};
        gAvailableActivitiesCardUser = gAvailableActivities;
        gEquipmentCardUser = gEquipment;
    }
    void TearDown() override { ClearCatalogues(); }

    // No entry here uses -1, so an argument still at -1 was not written to.
    int modeId = -1, exerciseType = -1, manufacturerId = -1;
};

TEST_F(Catalogues, MissingActivityIsNotFoundAndTouchesNothing)
{
    EXPECT_EQ(GetActivityType(404), 0);
    EXPECT_EQ(GetActivityTypeFromSecondCache(404), 0);
    EXPECT_EQ(GetArmSettingName(404, 1), "");
    EXPECT_EQ(GetBodyRegionOfActivity(404), "");
    EXPECT_EQ(GetMachineInfoForActivity(404, modeId, exerciseType, manufacturerId), 0);
    EXPECT_EQ(GetMachineInfoFromSecondCache(404, modeId, exerciseType), 0);
    EXPECT_EQ(modeId, -1);
    EXPECT_EQ(exerciseType, -1);
    EXPECT_EQ(manufacturerId, -1);
}

TEST_F(Catalogues, MachineInfoTakesTheFirstRecordOfTheMachineAnyFacility)
{
    // The activity is of facility 1, yet record 500 of facility 2 wins: only the machine number is
    // compared. Its modes 31 and 32 both match mode 3, and the later one stays.
    EXPECT_EQ(GetMachineInfoForActivity(10, modeId, exerciseType, manufacturerId), 500);
    EXPECT_EQ(modeId, 32); // the last mode with the entry's mode id
    EXPECT_EQ(exerciseType, 4);
    EXPECT_EQ(manufacturerId, 7);
}

TEST_F(Catalogues, SecondCacheMatchesFacilityTooAndTakesTheFirst)
{
    // Here the facility counts: 500 is passed over, and 501 comes before 502.
    EXPECT_EQ(GetMachineInfoFromSecondCache(10, modeId, exerciseType), 501);
    EXPECT_EQ(modeId, -1); // that record has no modes
    EXPECT_EQ(exerciseType, 4);
    // Only the record of facility 2 is left, so no machine matches. The exercise type is reset
    // first to show that the failed look-up still sets it from the activity.
    gEquipmentCardUser.erase(gEquipmentCardUser.begin() + 1, gEquipmentCardUser.end());
    exerciseType = -1;
    EXPECT_EQ(GetMachineInfoFromSecondCache(10, modeId, exerciseType), 0);
    EXPECT_EQ(exerciseType, 4);
}

TEST_F(Catalogues, WithoutEquipmentTheExerciseTypeIsStillSet)
{
    EXPECT_EQ(GetMachineInfoForActivity(11, modeId, exerciseType, manufacturerId), 0);
    EXPECT_EQ(exerciseType, 2);
    EXPECT_EQ(modeId, -1);
    EXPECT_EQ(manufacturerId, -1);
}

TEST_F(Catalogues, BodyRegionIsTheLastRecordOfFacilityAndMachine)
{
    // Records 501 ("M") and 502 ("L") both match and the last one wins; "U" belongs to the other
    // facility.
    EXPECT_EQ(GetBodyRegionOfActivity(10), "L");
    EXPECT_EQ(GetBodyRegionOfActivity(11), "");
}

TEST_F(Catalogues, ActivityTypesAndArmSettings)
{
    EXPECT_EQ(GetActivityType(11), 13);
    // Two settings share the number 2. Unlike machine modes, the first match counts, so "Later" is
    // not returned.
    gAvailableActivities[10].GetArmSettings() = {ArmSettings{1, QStringLiteral("Low")},
                                                 ArmSettings{2, QStringLiteral("High")},
                                                 ArmSettings{2, QStringLiteral("Later")}};
    EXPECT_EQ(GetArmSettingName(10, 2), "High");
    EXPECT_EQ(GetArmSettingName(10, 3), "");
}

TEST_F(Catalogues, SwitchingCataloguesLeavesTheCardUserOnesAlone)
{
    gAvailableActivitiesAlternative[10] = Entry(10, 17, 5, 1, 3);
    gAvailableActivities = gAvailableActivitiesAlternative;
    EXPECT_EQ(GetActivityType(10), 17);
    // Activity 11 is not in the alternative catalogue, so it is gone after the switch, while the
    // card-user list still gives type 1 for activity 10.
    EXPECT_EQ(GetActivityType(11), 0);
    EXPECT_EQ(GetActivityTypeFromSecondCache(10), 1);
}

TEST_F(Catalogues, CopiedEntriesOwnTheirLists)
{
    webAvailable_Activity copy = gAvailableActivities[10];
    // Changing a copy must not reach the catalogue: the original keeps its empty arm settings here
    // and its three modes below.
    copy.GetArmSettings().append(ArmSettings{9, QStringLiteral("Mid")});
    EXPECT_TRUE(gAvailableActivities[10].GetArmSettings().isEmpty());
    WebMachine machine = gEquipment[0];
    machine.GetModes().clear();
    EXPECT_EQ(gEquipment[0].GetModes().size(), 3);
}

TEST_F(Catalogues, PictureFileNames)
{
    const struct
    {
        const char *displayPicture;
        const char *fileName;
    } cases[] = {
        {"activities/bench.png", "bench.png"},
        {"bench.png", "bench.png"},
        {"", ""},
        // The local name is the last segment, as the download stores it.
        {"media/activities/bench.png", "bench.png"},
        {"activities/..", ""},
    };
    // Only the part after the last slash is kept. For "activities/.." that part would name a
    // parent folder, not a file, so the result is empty.
    for (const auto &c : cases) {
        gAvailableActivities[10].SetDisplayPicture(QString::fromLatin1(c.displayPicture));
        EXPECT_EQ(GetFileNameFromUrl(gAvailableActivities[10]), c.fileName) << c.displayPicture;
    }
    webTrProgActivity activity;
    activity.SetActivity(10);
    // Entry 10 still holds the last row's "activities/..", hence the empty name. The activity
    // looks its picture up on each call, so the new path set next shows at once.
    EXPECT_EQ(activity.GetPictureFileName(), "");
    gAvailableActivities[10].SetDisplayPicture(QStringLiteral("activities/row.png"));
    EXPECT_EQ(activity.GetPictureFileName(), "row.png");
    activity.SetActivity(404);
    EXPECT_EQ(activity.GetPictureFileName(), "");
}

TEST_F(Catalogues, TemplatesByIdAndClearing)
{
    // The number 3 is used twice, so the look-up must settle for the first of them.
    for (int id : {3, 5, 3}) {
        gTrainingTemplates.push_back(std::make_unique<WebTrainingTemplate>());
        gTrainingTemplates.back()->SetId(id);
    }
    EXPECT_EQ(FindTrainingTemplateById(3), gTrainingTemplates[0].get());
    EXPECT_EQ(FindTrainingTemplateById(5), gTrainingTemplates[1].get());
    EXPECT_EQ(FindTrainingTemplateById(4), nullptr);
    // The cursor refers to an entry of the catalogue, so clearing has to reset it along with the
    // lists.
    gActivityImageCursor = 10;
    ClearCatalogues();
    EXPECT_TRUE(gTrainingTemplates.empty());
    EXPECT_TRUE(gAvailableActivities.empty());
    EXPECT_TRUE(gAvailableActivitiesCardUser.empty());
    EXPECT_TRUE(gEquipment.empty());
    EXPECT_TRUE(gEquipmentCardUser.empty());
    EXPECT_FALSE(gActivityImageCursor);
}

}

/*
 * Checks the text that sets a visit's performed exercises against their plan, and the cut that
 * fits such a text into a given number of lines. The fixture's helpers add exercises to one visit
 * and hand back a reference, through which a test changes the exercise before it asks for the
 * text. Most expected strings are compared whole, so tabs, line ends and "-" count too.
 */
#include "WorkoutTestSupport.h"

#include "common/ScopedRegional.h"
#include "screens/member/VisitHint.h"

#include <gtest/gtest.h>

namespace {

using workouttest::AddSets;
using workouttest::Exercise;

class VisitHintTest : public workouttest::WorkoutTest
{
protected:
    // The visit owns the exercise; the reference holds until the visit's list is cleared.
    webTrProgActivity &Add(std::unique_ptr<webTrProgActivity> exercise)
    {
        visit.GetActivities().push_back(std::move(exercise));
        return *visit.GetActivities().back();
    }
    webTrProgActivity &Strength(const QString &name, const QString &units)
    {
        webTrProgActivity &press = Add(Exercise(1, name, QStringLiteral("F")));
        press.GetSettings()->SetUnits(units);
        return press;
    }
    webTrProgActivity &MachineProgram(int machineId, const QString &speedUnits)
    {
        webTrProgActivity &program = Add(Exercise(27, QStringLiteral("Walk"), QStringLiteral("F")));
        program.SetMachine(machineId, 0, 0);
        program.GetSettings()->SetSpeedUnits(speedUnits);
        // One sample: time 30, heart rate 101, then 5.5, 2 and 80. The machine decides whether 5.5
        // is speed, steps or level, whether 2 is elevation or RPM, and whether the 80 watts are
        // shown.
        program.GetSettings()->SetPoms({resultPOMS{30, 101, 5.5, 2, 80}});
        return program;
    }

    webVisit visit;
};

TEST_F(VisitHintTest, StrengthSetsShowPerformedAgainstTarget)
{
    // Two planned sets but one performed, so set 2 shows "-". Loads are in grams: 55000 prints as
    // 55.0 for kg.
    AddSets(Strength(QStringLiteral("Leg press"), QStringLiteral("kg")), {{60000, 12, 130}, {60000, 12, 130}},
            {{55000, 10, 118}});
    EXPECT_EQ(kiosk::VisitHintText(visit), QStringLiteral("Leg press:\n\tSet 1: Load:55.0/60.0 Repetitions:10/12 BPM:118"
                                                          "\n\tSet 2: Load:-/60.0 Repetitions:-/12 BPM:-\n"));
    kiosktest::ScopedRegional comma(kiosktest::FinnishRegional());
    EXPECT_TRUE(kiosk::VisitHintText(visit).contains(QStringLiteral("Load:55,0/60,0")));
}

TEST_F(VisitHintTest, MissingSetsAndOwnUnits)
{
    webTrProgActivity &press = Strength(QStringLiteral("Row"), QStringLiteral("lb"));
    // 45359 grams print as 100.0 for lb.
    AddSets(press, {{45359, 8}, {45359, 8}, {45359, 8}}, {{45359, 8, 100}});
    // A missing planned set is skipped with its number; a missing performed one leaves its values empty.
    press.GetSettings()->GetSets()[1].reset();
    // With the one result from AddSets this makes three, so set 3 has an entry with nothing in it
    // and prints no value, where no entry at all would print "-".
    press.GetSettings()->GetResults().emplace_back();
    press.GetSettings()->GetResults().emplace_back();
    press.GetSettings()->GetResults()[1].reset();
    EXPECT_EQ(kiosk::VisitHintText(visit), QStringLiteral("Row:\n\tSet 1: Load:100.0/100.0 Repetitions:8/8 BPM:100"
                                                          "\n\tSet 3: Load:/100.0 Repetitions:/8 BPM:\n"));
}

TEST_F(VisitHintTest, MachineSamplesByMachine)
{
    struct Case
    {
        int machine;
        const char *speedUnits;
        const char *line;
    };
    const Case cases[] = {
        {20, "km/h", "1:Time30 Performed speed:5.5 (km/h) Performed elevation:2 Heart rate:101"},
        {22, "mph", "1:Time30 Performed speed:5.5 (mph) Performed elevation:2 Heart rate:101"},
        {16, "km/h", "1:Time30 Steps:5.5 RPM:2 Watts:80 Heart rate:101"},
        {11, "km/h", "1:Time30 Level:5.5 RPM:2 Watts:80 Heart rate:101"},
    };
    for (const Case &c : cases) {
        // Without this the text would still hold the lines of the cases before.
        visit.GetActivities().clear();
        MachineProgram(c.machine, QString::fromLatin1(c.speedUnits));
        EXPECT_EQ(kiosk::VisitHintText(visit), QStringLiteral("Walk:\n") + QString::fromLatin1(c.line)
                                                   + QStringLiteral("\n\n"))
            << c.machine;
    }
}

TEST_F(VisitHintTest, OtherKindsAndMissingSettingsNameTheExerciseOnly)
{
    Add(Exercise(13, QStringLiteral("Bike"), QStringLiteral("F")));
    // The name goes in as it stands, tags and all, and null settings leave just the heading.
    Add(Exercise(1, QStringLiteral("<b>Row</b>"), QStringLiteral("F"))).SetSettings(nullptr);
    EXPECT_EQ(kiosk::VisitHintText(visit), QStringLiteral("Bike:\n<b>Row</b>:\n"));
    EXPECT_TRUE(kiosk::VisitHintText(webVisit()).isEmpty());
}

TEST(HintLinesShown, TabsWidenAndATallHintEndsInAMark)
{
    EXPECT_EQ(kiosk::HintLinesShown(QStringLiteral("A:\n\tSet 1\n"), 5), QStringLiteral("A:\n    Set 1\n"));
    EXPECT_EQ(kiosk::HintLinesShown(QStringLiteral("1\n2\n3\n"), 3), QStringLiteral("1\n2\n3\n"));
    // The mark takes one of the allowed lines, so a limit of 3 keeps two of the five lines plus
    // "…", and a limit of 1 leaves the mark alone.
    EXPECT_EQ(kiosk::HintLinesShown(QStringLiteral("1\n2\n3\n4\n5\n"), 3), QStringLiteral("1\n2\n…"));
    EXPECT_EQ(kiosk::HintLinesShown(QStringLiteral("1\n2\n"), 1), QStringLiteral("…"));
}

}

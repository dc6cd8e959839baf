/*
 * Checks how exercise results read from a card become activities of the web model, using
 * hand-built results and no reader. NewActivityFromCardResult makes a fresh activity for the home
 * screen, or returns null when there is nothing to show. MergeCardResultIntoVisit looks for the
 * matching activity in the last visit, puts the results there and sets its status: F as planned, O
 * over, U under, N not performed. The maker number selects the kind of result: 1 for strength
 * sets, 5 for timed steps, 8 for a cardio summary.
 */
#include "card/CardResults.h"
#include "card/CardWebResults.h"
#include "model/webVisit.h"

#include <gtest/gtest.h>

using namespace kiosk;

namespace {

const QString kKg = QStringLiteral("kg");

// A set lists load in kilograms, repetitions, heart rate and time, in that order.
CardExerciseResult Strength(std::vector<CardSetResult> sets, int machineId = 1)
{
    CardExerciseResult card;
    card.name = QStringLiteral("Leg press");
    card.exerciseTypeId = 1;
    card.machineId = machineId;
    card.manufactureId = 1;
    // Counted before the move on the next line, after which the contents of sets can no longer be
    // relied on.
    card.performedSets = int(sets.size());
    card.sets = std::move(sets);
    return card;
}

// A point lists time, resistance, rpm, elevation, speed and heart rate. However many points there
// are, they count as one performed set, and an empty list counts as none.
CardExerciseResult Steps(int machineId, std::vector<CardPointResult> points)
{
    CardExerciseResult card;
    card.name = QStringLiteral("Bike");
    card.machineId = machineId;
    card.manufactureId = 5;
    card.performedSets = points.empty() ? 0 : 1;
    card.points = std::move(points);
    card.calories = 120;
    card.distance = 3400;
    return card;
}

CardExerciseResult Summary(int machineId, int performedSets)
{
    CardExerciseResult card;
    card.name = QStringLiteral("Cross trainer");
    card.machineId = machineId;
    card.manufactureId = 8;
    card.performedSets = performedSets;
    // The measured values all differ, so a mixed-up field shows in the tests. The summary is
    // present even when performedSets is 0, and its vertical distance, all bits set, reads as -1
    // once it is a signed 32-bit number.
    card.scifit.push_back({.actualTime = 900, .maxRpmSpeedFpm = 65, .maxGrade = 12, .maxHeartRate = 160,
                           .averageHeartRate = 140, .maxWatts = 210, .averageWatts = 180, .distanceLinear = 5000,
                           .distanceVertical = 0xFFFFFFFF, .maxLevel = 7, .calories = 230});
    return card;
}

std::vector<int> Loads(const webTrprogSettings &settings)
{
    std::vector<int> loads;
    for (const auto &set : settings.GetResults())
        loads.push_back(set->GetLoad());
    return loads;
}

// A last visit with one activity for the card exercise, planned as given.
struct LastVisit
{
    // Name, machine, mode, exercise type and maker come from the card result, so merging that same
    // result finds this activity. Planned loads are in grams: 40 kg is given as 40000.
    explicit LastVisit(const CardExerciseResult &card, std::vector<std::pair<int, int>> plannedLoadsAndReps = {})
    {
        auto activity = std::make_unique<webTrProgActivity>();
        activity->SetActivityName(card.name);
        activity->SetMachine(card.machineId, card.machineMode, card.exerciseTypeId);
        activity->SetManufacturerId(card.manufactureId);
        auto settings = std::make_unique<webTrprogSettings>();
        for (const auto &[load, reps] : plannedLoadsAndReps) {
            auto set = std::make_unique<webTrprogSet>();
            set->SetLoad(load);
            set->SetReps(reps);
            settings->GetSets().push_back(std::move(set));
        }
        activity->SetSettings(std::move(settings));
        visit.GetActivities().push_back(std::move(activity));
    }

    // Both accessors reach into visit itself, so after a merge they show what it changed.
    webTrProgActivity &activity() { return *visit.GetActivities().front(); }
    webTrprogSettings &settings() { return *activity().GetSettings(); }

    webVisit visit;
};

}

TEST(CardWebResults, StrengthSetsBecomeResultSetsInGrams)
{
    const auto activity = NewActivityFromCardResult(
        Strength({{40, 10, 120, 30}, {45, 8, 130, 31}, {50, 6, 140, 32}}, 300), kKg);
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->GetActivityName(), QStringLiteral("Leg press"));
    // The whole machine number: its low byte alone would name machine 44.
    EXPECT_EQ(activity->GetMachineId(), 300);
    const webTrprogSettings &settings = *activity->GetSettings();
    // The card counts in kilograms and the web model in grams, so 45 becomes 45000.
    EXPECT_EQ(Loads(settings), (std::vector<int>{40000, 45000, 50000}));
    EXPECT_EQ(settings.GetResults()[2]->GetReps(), 6);
    EXPECT_EQ(settings.GetResults()[2]->GetHR(), 140);
    EXPECT_EQ(settings.GetResults()[2]->GetTime(), 32);
}

TEST(CardWebResults, ExercisesThatAddNothingOnTheHomeScreen)
{
    // Taken from a strength exercise that would convert, which leaves maker 3 as the sole reason
    // for the null result.
    CardExerciseResult unknownMaker = Strength({{40, 10, 0, 0}});
    unknownMaker.manufactureId = 3;
    // Having data is not enough: the unperformed summary carries measured values and machine 7
    // carries a point, yet neither may give an activity.
    const struct
    {
        const char *what;
        CardExerciseResult card;
    } cases[] = {
        {"no performed set", Strength({})},
        {"summary without a performed set", Summary(20, 0)},
        {"programme machine 7", Steps(7, {{60, 3, 80, 0, 0, 120}})},
        {"unknown maker", unknownMaker},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NewActivityFromCardResult(c.card, kKg), nullptr) << c.what;
}

TEST(CardWebResults, ProgrammeMachineStepsAndTheirExerciseType)
{
    // Pairs of machine number and exercise type. The types do not follow the machine order:
    // machine 3 gives 16, machine 5 gives 15.
    const std::pair<int, int> types[] = {{1, 13}, {2, 14}, {3, 16}, {4, 17}, {5, 15}};
    for (const auto &[machine, type] : types) {
        const auto activity = NewActivityFromCardResult(
            Steps(machine, {{60, 3, 80, 4, 9, 120}, {120, 5, 85, 6, 11, 150}, {180, 4, 82, 5, 10, 140}}), kKg);
        ASSERT_TRUE(activity) << machine;
        EXPECT_EQ(activity->GetExerciseType(), type) << machine;
        const webTrprogSettings &settings = *activity->GetSettings();
        EXPECT_EQ(settings.GetCardParameter(), 3);
        // Point times run on from the start of the exercise, so the duration is 180 and not the
        // sum of 360.
        EXPECT_EQ(settings.GetResultDuration(), 180);
        // The highest rate belongs to the middle of the three steps, so taking the first or the
        // last one would fail.
        EXPECT_EQ(settings.GetMaxHR(), 150);
        EXPECT_EQ(settings.GetTotalCalories(), 120);
        EXPECT_EQ(settings.GetTotalDistance(), 3400);
        ASSERT_EQ(settings.GetResults().size(), 3u);
        const webTrprogSet &step = *settings.GetResults()[1];
        // The treadmill's records carry elevation and speed.
        EXPECT_EQ(step.GetRes(), machine == 2 ? 6 : 5) << machine;
        EXPECT_EQ(step.GetRpm(), machine == 2 ? 11 : 85) << machine;
        EXPECT_EQ(step.GetHR(), 150);
    }
}

TEST(CardWebResults, CardioSummaryGivesOneSamplePerPerformedSet)
{
    // The expected sample depends on the machine number. The same summary gives speed 65 and grade
    // 12 on machine 20, but level 7, rpm 65 and 210 watts on machines 16 and 40.
    const struct
    {
        int machine;
        double level;
        double second;
        double watt;
        double linear;
        int vertical;
        int maxWatt;
    } cases[] = {
        {20, 65, 12, 0, 5000, -1, 0},  // a speed machine: speed and grade
        {16, 7, 65, 210, 0, -1, 210},  // a stepper: climbed height and power
        {40, 7, 65, 210, 5000, 0, 210}, // any other: distance and power
    };
    for (const auto &c : cases) {
        // Two performed sets with a single summary entry: the entry is repeated, so both samples
        // carry the same time of 900.
        const auto activity = NewActivityFromCardResult(Summary(c.machine, 2), kKg);
        ASSERT_TRUE(activity) << c.machine;
        const webTrprogSettings &settings = *activity->GetSettings();
        ASSERT_EQ(settings.GetPoms().size(), 2) << c.machine;
        const resultPOMS &sample = settings.GetPoms()[1];
        EXPECT_EQ(sample.time, settings.GetPoms()[0].time);
        EXPECT_EQ(sample.time, 900);
        // The sample takes the maximum rate of 160; the average of 140 goes into the settings
        // instead.
        EXPECT_EQ(sample.hr, 160);
        EXPECT_EQ(sample.speed_or_level, c.level) << c.machine;
        EXPECT_EQ(sample.elevation_or_steps_or_rpm, c.second) << c.machine;
        EXPECT_EQ(sample.watt, c.watt) << c.machine;
        EXPECT_EQ(settings.GetLinearDistance(), c.linear) << c.machine;
        // The unset vertical distance comes through as -1 for machines 20 and 16, while machine 40
        // reports 0.
        EXPECT_EQ(settings.GetVerticalDistance(), c.vertical) << c.machine;
        EXPECT_EQ(settings.GetMaxWatt(), c.maxWatt) << c.machine;
        EXPECT_EQ(settings.GetAvgHR(), 140);
        EXPECT_EQ(settings.GetCalories(), 230);
        // Stays 1 although there are two samples, whereas the three points of a programme machine
        // give 3.
        EXPECT_EQ(settings.GetCardParameter(), 1);
    }
}

// At a card login the results replace the last visit's and the sets are
// weighed against the plan of 40 kg x 10, three times.
TEST(CardWebResults, StrengthStatusAgainstThePlan)
{
    // Sets are compared with the plan one by one. Eight repetitions in the second set give U
    // although the third set exceeds the plan. Planned sets that were not done do not count
    // against the member, so one set of three as planned is still F, while a fourth set makes it
    // O.
    const struct
    {
        const char *what;
        std::vector<CardSetResult> sets;
        const char *status;
    } cases[] = {
        {"as planned", {{40, 10}, {40, 10}, {40, 10}}, "F"},
        {"equal, over, equal", {{40, 10}, {45, 10}, {40, 10}}, "O"},
        {"equal, under, over", {{40, 10}, {40, 8}, {40, 12}}, "U"},
        {"fewer sets, as planned", {{40, 10}}, "F"},
        {"a set beyond the plan", {{40, 10}, {40, 10}, {40, 10}, {40, 10}}, "O"},
        {"nothing performed", {}, "N"},
    };
    for (const auto &c : cases) {
        const CardExerciseResult card = Strength(c.sets);
        LastVisit last(card, {{40000, 10}, {40000, 10}, {40000, 10}});
        // An older result that the merge has to drop; the size check below would otherwise find
        // one set too many.
        last.settings().GetResults().push_back(std::make_unique<webTrprogSet>());
        ASSERT_TRUE(MergeCardResultIntoVisit(card, last.visit, kKg)) << c.what;
        EXPECT_EQ(last.activity().GetStatus(), QLatin1String(c.status)) << c.what;
        EXPECT_EQ(last.settings().GetResults().size(), c.sets.size()) << c.what;
    }
}

TEST(CardWebResults, TimedStatusAgainstThePlannedTime)
{
    // The total time is weighed against the plan. Points at 60 and 170 seconds mean 170 of 180,
    // hence U; adding them up would give 230 and wrongly O. The summary's 900 seconds are under
    // 1000 and over 600.
    const struct
    {
        const char *what;
        CardExerciseResult card;
        int plannedSeconds;
        const char *status;
    } cases[] = {
        {"steps short", Steps(1, {{60}, {170}}), 180, "U"},
        {"steps as planned", Steps(1, {{60}, {180}}), 180, "F"},
        {"steps longer", Steps(1, {{60}, {200}}), 180, "O"},
        {"no step", Steps(1, {}), 180, "N"},
        {"summary short", Summary(20, 1), 1000, "U"},
        {"summary as planned", Summary(20, 1), 900, "F"},
        {"summary longer", Summary(20, 1), 600, "O"},
        {"summary not performed", Summary(20, 0), 900, "N"},
    };
    for (const auto &c : cases) {
        LastVisit last(c.card);
        // The planned time lives in different places: in a planned set for programme machines, in
        // the duration of the settings for summaries.
        if (c.card.manufactureId == 5) {
            auto step = std::make_unique<webTrprogSet>();
            step->SetTime(c.plannedSeconds);
            last.settings().GetSets().push_back(std::move(step));
        } else {
            last.settings().SetDuration(c.plannedSeconds);
            last.settings().SetPoms({resultPOMS{}});
        }
        ASSERT_TRUE(MergeCardResultIntoVisit(c.card, last.visit, kKg)) << c.what;
        EXPECT_EQ(last.activity().GetStatus(), QLatin1String(c.status)) << c.what;
    }
    // An unperformed summary leaves the activity without samples.
    LastVisit last(Summary(20, 0));
    // An old sample is put in so that the empty list below proves it was removed.
    last.settings().SetPoms({resultPOMS{}});
    MergeCardResultIntoVisit(Summary(20, 0), last.visit, kKg);
    EXPECT_TRUE(last.settings().GetPoms().isEmpty());
}

TEST(CardWebResults, LoginStepsAddToTheResultsAlreadyThere)
{
    const CardExerciseResult card = Steps(3, {{60, 3, 80, 0, 0, 120}, {120, 4, 82, 0, 0, 130}});
    LastVisit last(card);
    last.settings().GetResults().push_back(std::make_unique<webTrprogSet>());
    ASSERT_TRUE(MergeCardResultIntoVisit(card, last.visit, kKg));
    // One old result plus two steps. Strength results replace the old ones instead.
    EXPECT_EQ(last.settings().GetResults().size(), 3u);
    // The activity keeps the exercise type the server gave it.
    EXPECT_EQ(last.activity().GetExerciseType(), 0);
}

TEST(CardWebResults, LoginFindsOnlyTheMatchingActivity)
{
    // 300 is 256 + 44, so a comparison of the low byte alone would match the activity of machine
    // 44 below.
    const CardExerciseResult card = Strength({{40, 10}}, 300);
    CardExerciseResult lowByte = card;
    lowByte.machineId = 44;
    CardExerciseResult otherName = card;
    otherName.name = QStringLiteral("Chest press");
    for (const CardExerciseResult *activityOf : {&lowByte, &otherName}) {
        LastVisit last(*activityOf);
        EXPECT_FALSE(MergeCardResultIntoVisit(card, last.visit, kKg));
        EXPECT_TRUE(last.settings().GetResults().empty());
        // An activity that does not match stays without a status, which differs from N for one
        // that was matched but not performed.
        EXPECT_TRUE(last.activity().GetStatus().isEmpty());
    }
    LastVisit same(card);
    EXPECT_TRUE(MergeCardResultIntoVisit(card, same.visit, kKg));
    EXPECT_EQ(Loads(same.settings()), std::vector<int>{40000});
}

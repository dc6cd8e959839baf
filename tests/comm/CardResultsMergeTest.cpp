#include "comm/CardResultsMerge.h"

#include "model/webVisit.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

constexpr int kStrength = 1;
constexpr int kStepProgram = 13;
constexpr int kMachineProgram = 26;

std::unique_ptr<webTrprogSet> Set(int load, int reps, int time = 0)
{
    auto set = std::make_unique<webTrprogSet>();
    set->SetLoad(load);
    set->SetReps(reps);
    set->SetTime(time);
    return set;
}

// An exercise of a visit: of the card user's visit on the server, as the
// catalogue describes its machine, or of the visit the home screen built from
// the card.
webTrProgActivity &AddExercise(webVisit &visit, int type, int machineId, int maker,
                               const QString &name = QStringLiteral("Press"))
{
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivityName(name);
    activity->SetExerciseType(type);
    activity->SetMachine(machineId, 0, 4);
    activity->SetManufacturerId(maker);
    activity->SetSettings(std::make_unique<webTrprogSettings>());
    visit.GetActivities().push_back(std::move(activity));
    return *visit.GetActivities().back();
}

// Planned 3 x 10 at 40 kg; each performed set compares as its letter says
// (U under, F as planned, O over).
struct StrengthCase
{
    const char *performed;
    const char *status;
};

TEST(CardResultsMerge, StrengthSetsJudgedSetBySet)
{
    const StrengthCase cases[] = {
        {"OFO", "O"}, {"FO", "O"}, {"FUO", "U"}, {"FFF", "F"}, {"F", "F"},
        // A set beyond the plan is more than planned: uploaded as over.
        {"FFFF", "O"},
    };
    for (const StrengthCase &c : cases) {
        SCOPED_TRACE(c.performed);
        webVisit last;
        webTrProgActivity &server = AddExercise(last, kStrength, 300, 1);
        for (int i = 0; i < 3; ++i)
            server.GetSettings()->GetSets().push_back(Set(40000, 10));
        webVisit card;
        webTrProgActivity &fromCard = AddExercise(card, 0, 300, 1);
        for (const char *letter = c.performed; *letter != '\0'; ++letter) {
            const int load = *letter == 'U' ? 35000 : *letter == 'O' ? 45000 : 40000;
            fromCard.GetSettings()->GetResults().push_back(Set(load, 10));
        }
        const kiosk::MergedCardExercises merged = kiosk::MergeCardResults(card, last, {7});
        ASSERT_EQ(merged.size(), 1u);
        EXPECT_EQ(merged[0].exercise, 7);
        EXPECT_EQ(merged[0].into, &server);
        EXPECT_EQ(server.GetStatus(), QString::fromLatin1(c.status));
        EXPECT_EQ(server.GetSettings()->GetResults().size(), strlen(c.performed));
    }
}

// Planned steps of 60 s and 120 s: a performed duration below, at or above
// their sum.
TEST(CardResultsMerge, StepProgramJudgedByItsPlannedTotalTime)
{
    const struct
    {
        int duration;
        const char *status;
    } cases[] = {{170, "U"}, {180, "F"}, {200, "O"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.duration);
        webVisit last;
        webTrProgActivity &server = AddExercise(last, kStepProgram, 1, 5);
        server.GetSettings()->GetSets().push_back(Set(0, 0, 60));
        server.GetSettings()->GetSets().push_back(Set(0, 0, 120));
        server.GetSettings()->SetAvgHR(99);
        webVisit card;
        webTrProgActivity &fromCard = AddExercise(card, kStepProgram, 1, 5);
        fromCard.GetSettings()->GetResults().push_back(Set(0, 0, c.duration));
        fromCard.GetSettings()->SetResultDuration(c.duration);
        fromCard.GetSettings()->SetMaxHR(150);
        fromCard.GetSettings()->SetTotalCalories(80);
        kiosk::MergeCardResults(card, last, {});
        EXPECT_EQ(server.GetStatus(), QString::fromLatin1(c.status));
        const webTrprogSettings &merged = *server.GetSettings();
        EXPECT_EQ(merged.GetResults().size(), 1u);
        EXPECT_EQ(merged.GetMaxHR(), 150);
        EXPECT_EQ(merged.GetAvgHR(), 0);
        EXPECT_EQ(merged.GetTotalCalories(), 80);
    }
}

// A machine program done shorter than planned is under; the merge goes on with
// the next card exercise, and one without samples is not judged.
TEST(CardResultsMerge, MachineProgramJudgedByItsDuration)
{
    webVisit last;
    webTrProgActivity &bike = AddExercise(last, kMachineProgram, 20, 8, QStringLiteral("Bike"));
    bike.GetSettings()->SetDuration(1200);
    webTrProgActivity &rower = AddExercise(last, kMachineProgram, 21, 8, QStringLiteral("Rower"));
    rower.GetSettings()->SetDuration(600);
    webVisit card;
    webTrProgActivity &ridden = AddExercise(card, 0, 20, 8, QStringLiteral("Bike"));
    ridden.GetSettings()->SetResultDuration(900);
    ridden.GetSettings()->SetPoms({resultPOMS{900, 140, 0, 0, 0}});
    ridden.GetSettings()->SetMaxWatt(210);
    AddExercise(card, 0, 21, 8, QStringLiteral("Rower")); // no samples
    const kiosk::MergedCardExercises merged = kiosk::MergeCardResults(card, last, {0, 1});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].into, &bike);
    EXPECT_EQ(merged[1].into, &rower);
    EXPECT_EQ(bike.GetStatus(), QStringLiteral("U"));
    EXPECT_EQ(bike.GetSettings()->GetMaxWatt(), 210);
    EXPECT_EQ(bike.GetSettings()->GetPoms().size(), 1);
    EXPECT_EQ(rower.GetStatus(), QStringLiteral("N"));
}

// A program that holds one machine twice (a treadmill to warm up and one to
// cool down): the n-th card exercise of the machine goes into the n-th
// exercise of the visit that matches it, each with its own results and
// number; a third finds none left.
TEST(CardResultsMerge, OneMachineTwiceGoesIntoTwoExercisesInTurn)
{
    webVisit last;
    webTrProgActivity &warmUp = AddExercise(last, kStrength, 300, 1);
    webTrProgActivity &other = AddExercise(last, kStrength, 301, 1);
    webTrProgActivity &coolDown = AddExercise(last, kStrength, 300, 1);
    webVisit card;
    for (const int load : {40000, 55000, 70000})
        AddExercise(card, 0, 300, 1).GetSettings()->GetResults().push_back(Set(load, 10));
    const kiosk::MergedCardExercises merged = kiosk::MergeCardResults(card, last, {2, 5, 6});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].exercise, 2);
    EXPECT_EQ(merged[0].into, &warmUp);
    EXPECT_EQ(merged[1].exercise, 5);
    EXPECT_EQ(merged[1].into, &coolDown);
    EXPECT_EQ(merged[2].exercise, 6);
    EXPECT_EQ(merged[2].into, nullptr);
    for (const auto &[exercise, load] : {std::pair{&warmUp, 40000}, std::pair{&coolDown, 55000}}) {
        ASSERT_EQ(exercise->GetSettings()->GetResults().size(), 1u);
        EXPECT_EQ(exercise->GetSettings()->GetResults()[0]->GetLoad(), load);
    }
    EXPECT_TRUE(other.GetSettings()->GetResults().empty());
}

// A card exercise finds only the server exercise of its own machine: another
// machine number (a low byte that happens to match included), another maker
// or another name leaves the server's visit as it was.
TEST(CardResultsMerge, UnmatchedCardExercisesChangeNothing)
{
    webVisit last;
    webTrProgActivity &server = AddExercise(last, kStrength, 300, 1);
    server.SetStatus(QStringLiteral("N"));
    webVisit card;
    AddExercise(card, 0, 44, 1).GetSettings()->GetResults().push_back(Set(40000, 10));
    AddExercise(card, 0, 300, 8).GetSettings()->GetResults().push_back(Set(40000, 10));
    AddExercise(card, 0, 300, 1, QStringLiteral("Row")).GetSettings()->GetResults().push_back(Set(40000, 10));
    for (const kiosk::MergedCardExercise &merged : kiosk::MergeCardResults(card, last, {}))
        EXPECT_EQ(merged.into, nullptr) << merged.exercise;
    EXPECT_EQ(server.GetStatus(), QStringLiteral("N"));
    EXPECT_TRUE(server.GetSettings()->GetResults().empty());
}

}

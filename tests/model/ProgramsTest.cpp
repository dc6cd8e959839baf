/*
 * Tests a training program's exercises: who owns them, what a copy takes along, and how one is
 * found in a visit's list. Two small builders make exercises, one with the machine data that the
 * card lookup compares and one with performed loads. The lookup and the load check both read an
 * ActivityList, so their tests grow one list step by step, and the order of the entries matters to
 * the results.
 */
#include "model/webTrProg.h"

#include <gtest/gtest.h>

namespace {

// The machine mode comes last here because it is optional, while SetMachine takes it second,
// between the machine id and the card exercise type. All are plain ints, so the compiler would not
// notice a swap.
std::unique_ptr<webTrProgActivity> CardExercise(const QString &name, int machineId,
                                                int manufacturerId, int cardExerciseType,
                                                int machineMode = 0)
{
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivityName(name);
    activity->SetMachine(machineId, machineMode, cardExerciseType);
    activity->SetManufacturerId(manufacturerId);
    return activity;
}

// Puts the loads into the results, the performed sets, and leaves the planned sets empty. The
// settings are filled first and then handed over to the activity.
std::unique_ptr<webTrProgActivity> WithPerformedLoads(int activityId, std::initializer_list<int> loads)
{
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivity(activityId);
    auto settings = std::make_unique<webTrprogSettings>();
    for (int load : loads) {
        settings->GetResults().push_back(std::make_unique<webTrprogSet>());
        settings->GetResults().back()->SetLoad(load);
    }
    activity->SetSettings(std::move(settings));
    return activity;
}

TEST(webTrProg, StartsEmptyAndOwnsItsActivities)
{
    auto program = std::make_unique<webTrProg>();
    EXPECT_TRUE(program->GetName().isEmpty());
    EXPECT_FALSE(program->IsCurrent());
    EXPECT_FALSE(program->GetForToday());
    EXPECT_TRUE(program->GetActivities().empty());
    program->GetActivities().push_back(WithPerformedLoads(1, {1000, 2000}));
    program->GetActivities().push_back(std::make_unique<webTrProgActivity>());
    program.reset(); // the sanitizer build reports a double or missed release
}

TEST(webTrProgActivity, StartsEmptyWithoutSettings)
{
    const webTrProgActivity activity;
    EXPECT_EQ(activity.GetSettings(), nullptr);
    EXPECT_EQ(activity.GetExerciseTypeId(), 0);
    EXPECT_FALSE(activity.IsUploaded());
    EXPECT_TRUE(activity.GetStatus().isEmpty());
}

TEST(webTrProgActivity, CopyKeepsIdentityOfTheExerciseAndOwnsItsSettings)
{
    // Nearly every field gets a value other than its default, so a field that was not copied can
    // be told from one that was.
    auto source = CardExercise(QStringLiteral("Leg press"), 12, 3, 5, 2);
    source->SetActivity(101);
    source->SetStatus(QStringLiteral("F"));
    source->SetExerciseType(1);
    source->SetTrainingActivity(55);
    source->SetOrderIndex(4);
    source->SetId(900);
    source->SetUploaded(true);
    source->SetInstruction(QStringLiteral("Slowly"));
    source->SetComments(QStringLiteral("ok"));
    source->SetSettings(std::make_unique<webTrprogSettings>());
    source->GetSettings()->SetRest(60);

    const webTrProgActivity copy(*source);
    // The source goes away before the checks. If the copy shared its settings, reading the rest
    // time below would touch freed memory.
    source.reset();

    EXPECT_EQ(copy.GetActivityName(), "Leg press");
    EXPECT_EQ(copy.GetActivity(), 101);
    EXPECT_EQ(copy.GetStatus(), "F");
    EXPECT_EQ(copy.GetExerciseType(), 1);
    EXPECT_EQ(copy.GetMachineId(), 12);
    ASSERT_NE(copy.GetSettings(), nullptr);
    EXPECT_EQ(copy.GetSettings()->GetRest(), 60);

    // From here on the copy must show defaults although the source had values. It keeps which
    // exercise this is, but not its place in a program, its own id, its upload mark or its notes.
    // The machine id comes along, the machine mode and manufacturer do not.
    EXPECT_EQ(copy.GetTrainingActivity(), 0);
    EXPECT_EQ(copy.GetOrderIndex(), 0);
    EXPECT_EQ(copy.GetMachineMode(), 0);
    EXPECT_EQ(copy.GetExerciseTypeId(), 0);
    EXPECT_EQ(copy.GetId(), 0);
    EXPECT_FALSE(copy.IsUploaded());
    EXPECT_TRUE(copy.GetInstruction().isEmpty());
    EXPECT_TRUE(copy.GetComments().isEmpty());
    EXPECT_EQ(copy.GetManufacturerId(), 0);

    const webTrProgActivity bare;
    EXPECT_EQ(webTrProgActivity(bare).GetSettings(), nullptr);
}

TEST(FindActivityForCardExercise, MatchesMachineDataAndOptionallyTheName)
{
    kiosk::ActivityList visit;
    EXPECT_EQ(FindActivityForCardExercise(visit, 12, 0, 5, 3, QString()), nullptr);

    visit.push_back(CardExercise(QStringLiteral("Chest press"), 12, 3, 5, 1));
    visit.push_back(CardExercise(QStringLiteral("Leg press"), 12, 3, 5, 2));
    visit.push_back(CardExercise(QStringLiteral("Leg press"), 12, 4, 5));

    // An empty name accepts any name, and the first match in list order wins. The 9 equals nothing
    // stored in these exercises, yet it does not prevent the match.
    EXPECT_EQ(FindActivityForCardExercise(visit, 12, 9, 5, 3, QString()), visit[0].get());
    EXPECT_EQ(FindActivityForCardExercise(visit, 12, 9, 5, 3, QStringLiteral("Leg press")),
              visit[1].get());
    // Manufacturer 4 passes over the first two exercises, which agree in machine and card type but
    // have manufacturer 3.
    EXPECT_EQ(FindActivityForCardExercise(visit, 12, 0, 5, 4, QString()), visit[2].get());
    EXPECT_EQ(FindActivityForCardExercise(visit, 12, 0, 6, 3, QString()), nullptr);
    // The name must match in case as well.
    EXPECT_EQ(FindActivityForCardExercise(visit, 12, 0, 5, 3, QStringLiteral("leg press")), nullptr);
}

TEST(HasPerformedLoadForActivity, NeedsALoadAboveZero)
{
    kiosk::ActivityList visit;
    // Neither entry for activity 7 may count: the first has loads of zero and the second has no
    // settings to look into.
    visit.push_back(WithPerformedLoads(7, {0, 0}));
    auto noSettings = std::make_unique<webTrProgActivity>();
    noSettings->SetActivity(7);
    visit.push_back(std::move(noSettings));
    EXPECT_FALSE(HasPerformedLoadForActivity(visit, 7));
    // The search has to go on past both earlier entries for activity 7, and past the zero in this
    // one, to reach 2500.
    visit.push_back(WithPerformedLoads(7, {0, 2500}));
    EXPECT_TRUE(HasPerformedLoadForActivity(visit, 7));
    EXPECT_FALSE(HasPerformedLoadForActivity(visit, 8));
}

}

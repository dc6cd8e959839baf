#include "comm/CardExerciseFate.h"

#include "common/NamedCase.h"
#include "model/webVisit.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace {

using kiosk::CardExerciseFate;

constexpr int kStrengthKind = 1;
constexpr int kMachineStepProgramKind = 45;
constexpr int kBalanceKind = 47; // a kind the server takes no card results for
constexpr int kStretchKind = 2;  // another

// A card exercise that went into an exercise of this kind and letter, or
// into none; the read has results of its own in it or not.
struct FateCase : kiosktest::NamedCase
{
    std::optional<int> kind; // none: no visit exercise matched
    const char *status;
    bool sentOrEarlierReads;
    CardExerciseFate::Kind fate;
    const char *reason;
};

const FateCase kFates[] = {
    {{"performed"}, kStrengthKind, "F", false, CardExerciseFate::Send, ""},
    {{"under its plan"}, kStrengthKind, "U", false, CardExerciseFate::Send, ""},
    {{"a machine step program done"}, kMachineStepProgramKind, "O", false, CardExerciseFate::Send, ""},
    {{"not performed"}, kStrengthKind, "N", false, CardExerciseFate::GiveUp, "not performed"},
    {{"no matching exercise"}, std::nullopt, "", false, CardExerciseFate::GiveUp, "no matching exercise"},
    {{"a kind without card results"}, kBalanceKind, "F", false, CardExerciseFate::GiveUp,
     "marked sent without an upload"},
    {{"another kind without card results"}, kStretchKind, "U", false, CardExerciseFate::GiveUp,
     "marked sent without an upload"},
    // The home screen judges such a kind "N": both roads name the kind.
    {{"a kind without card results judged N"}, kBalanceKind, "N", false, CardExerciseFate::GiveUp,
     "marked sent without an upload"},
    {{"sent already"}, kStrengthKind, "F", true, CardExerciseFate::NotThisReads, ""},
    {{"an earlier read's, unmatched"}, std::nullopt, "", true, CardExerciseFate::NotThisReads, ""},
    {{"an earlier read's, not performed"}, kStrengthKind, "N", true, CardExerciseFate::NotThisReads, ""},
};

TEST(CardExerciseFate, OneRuleForEveryCardExercise)
{
    for (const FateCase &c : kFates) {
        SCOPED_TRACE(c.name);
        webTrProgActivity into;
        into.SetExerciseType(c.kind.value_or(kStrengthKind));
        into.SetStatus(QLatin1String(c.status));
        const CardExerciseFate fate = kiosk::FateOf({4, c.kind ? &into : nullptr}, c.sentOrEarlierReads);
        EXPECT_EQ(fate.kind, c.fate);
        EXPECT_EQ(fate.reason, QLatin1String(c.reason));
    }
}

webTrProgActivity &AddVisitExercise(webVisit &visit, int id, int kind, const char *status)
{
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetId(id);
    activity->SetExerciseType(kind);
    activity->SetStatus(QLatin1String(status));
    visit.GetActivities().push_back(std::move(activity));
    return *visit.GetActivities().back();
}

// A visit of six exercises and a card of five: two card exercises go up, one
// is given up as not performed, one found nothing, one is an earlier read's.
// The walk sends in the visit's order, a done exercise the card did not touch
// among them (unplanned, as it carries no card results), and passes over the
// rest, marking every one sent.
TEST(CardExerciseFate, AReadsFatesAreDecidedOnceAndWalkedInTheVisitsOrder)
{
    webVisit visit;
    visit.SetId(500);
    webTrProgActivity &untouchedDone = AddVisitExercise(visit, 5001, kStrengthKind, "F");
    webTrProgActivity &second = AddVisitExercise(visit, 5002, kStrengthKind, "F");
    webTrProgActivity &notPerformed = AddVisitExercise(visit, 5003, kStrengthKind, "N");
    AddVisitExercise(visit, 5004, kStrengthKind, "N");
    webTrProgActivity &earlier = AddVisitExercise(visit, 5005, kStrengthKind, "F");
    webTrProgActivity &first = AddVisitExercise(visit, 5006, kStrengthKind, "O");
    const kiosk::MergedCardExercises merged = {
        {0, &first}, {1, &second}, {2, &notPerformed}, {3, nullptr}, {4, &earlier}};
    const kiosk::ReadFates fates = kiosk::DecideReadFates(visit, merged, [](int exercise) { return exercise == 4; });

    EXPECT_FALSE(fates.nothingMatched);
    const std::vector<std::pair<int, QString>> givenUp = {{2, "not performed"}, {3, "no matching exercise"}};
    EXPECT_EQ(fates.givenUp, givenUp);
    std::vector<std::pair<int, QString>> planned;
    for (const kiosk::PlannedUpload &upload : fates.Planned(visit.GetId()))
        planned.emplace_back(upload.exerciseIndex, upload.path);
    EXPECT_EQ(planned, (std::vector<std::pair<int, QString>>{{1, "5002/"}, {0, "5006/"}}));

    std::vector<std::pair<int, const webTrProgActivity *>> walked;
    while (const std::optional<kiosk::VisitUpload> next = fates.NextUpload(visit))
        walked.emplace_back(next->exercise, next->activity);
    EXPECT_EQ(walked, (std::vector<std::pair<int, const webTrProgActivity *>>{
                          {-1, &untouchedDone}, {1, &second}, {0, &first}}));
    for (const auto &activity : visit.GetActivities())
        EXPECT_TRUE(activity->IsUploaded()) << activity->GetId();
}

// A read none of whose own exercises found a visit exercise goes nowhere as a
// whole: one note, not one an exercise. Results an earlier read of the card
// carries are that read's, matched or not.
TEST(CardExerciseFate, AReadWhoseOwnExercisesAllFoundNothingGoesNowhereAsAWhole)
{
    webVisit visit;
    webTrProgActivity *press = &AddVisitExercise(visit, 5001, kStrengthKind, "F");
    const struct : kiosktest::NamedCase
    {
        kiosk::MergedCardExercises merged;
        std::set<int> earlierReads;
        bool nothingMatched;
    } cases[] = {
        {{"none matched"}, {{0, nullptr}, {1, nullptr}}, {}, true},
        {{"one matched"}, {{0, nullptr}, {1, press}}, {}, false},
        {{"only an earlier read's matched"}, {{0, nullptr}, {1, press}}, {1}, true},
        {{"all an earlier read's"}, {{0, nullptr}, {1, nullptr}}, {0, 1}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto earlierReads = [&](int exercise) { return c.earlierReads.contains(exercise); };
        EXPECT_EQ(kiosk::DecideReadFates(visit, c.merged, earlierReads).nothingMatched, c.nothingMatched);
    }
}

}

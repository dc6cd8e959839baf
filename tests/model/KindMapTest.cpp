// The exercise kinds and what each one gets, in one table: how the program and
// last-visit readers read it, the view of the training program screen, the
// result view of the last-workout screen, the card areas it goes onto the card
// with and the body that carries its card results to the server. Kinds 0 to 63
// that no row lists get nothing anywhere.

#include "model/KindMap.h"
#include "model/webTrProgActivity.h"
#include "model/webTrprogSettings.h"
#include "readers/KindReaders.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

// Names in the failure messages, in the order of each enum's declaration.
namespace kiosk {

// Turns an enum value into its name by position. A value beyond the list prints "?" instead of
// reading past the array. The compiler does not check the order, so an enumerator added in the
// middle shifts the names after it until its name is added at the same place.
template <class Enum, std::size_t N>
void PrintName(Enum value, const std::array<const char *, N> &names, std::ostream *os)
{
    const auto index = std::size_t(value);
    *os << (index < N ? names[index] : "?");
}

// The PrintTo overloads have to stay in the namespace of their enums, because GoogleTest finds
// them by argument-dependent lookup. Inside the unnamed namespace below they would not be found,
// and a failure would not show these names.
void PrintTo(KindBlock block, std::ostream *os)
{
    // The array deduces its length from the list, so a new name needs no count to be changed.
    PrintName(block, std::array{"None", "Drop", "Strength", "InitialLoad", "Isometric", "CadenceSteps", "SpeedSteps",
                                "RateSteps", "HeartRateZone", "Balance", "PlatformTest", "MachineProgram",
                                "BodyComposition", "TimeRepsLoad", "Ergometer", "ScaledSteps"},
              os);
}

void PrintTo(ProgramView view, std::ostream *os)
{
    PrintName(view, std::array{"None", "StrengthSets", "InitialLoad", "Isometric", "Cardio", "Balance",
                               "MachineProgram", "ErgometerSteps", "ExerciseInfo"},
              os);
}

void PrintTo(ResultView view, std::ostream *os)
{
    PrintName(view, std::array{"None", "StrengthSets", "Isometric", "CardioChart", "Balance", "MachineProgram",
                               "BodyComposition", "TimeRepsLoad", "ErgometerSummary"},
              os);
}

void PrintTo(CardAreas areas, std::ostream *os)
{
    PrintName(areas, std::array{"None", "Strength", "Bike", "Treadmill", "MachineProgram"}, os);
}

void PrintTo(ResultBody body, std::ostream *os)
{
    PrintName(body, std::array{"None", "Strength", "Steps", "Cardio"}, os);
}

}

namespace {

using kiosk::CardAreas;
using kiosk::KindBlock;
using kiosk::ProgramView;
using kiosk::Reader;
using kiosk::ResultBody;
using kiosk::ResultView;

// The order of the members matters, since the table rows and UsesOf fill them by position. Most
// columns have a type of their own, so a mix-up does not compile, but the two routes share
// KindBlock and could be swapped unnoticed. The defaults let a row stop early, and an empty pair
// of braces means None throughout.
struct KindUses
{
    KindBlock programRoute = KindBlock::None;
    KindBlock lastVisitRoute = KindBlock::None;
    ProgramView programView = ProgramView::None;
    ResultView resultView = ResultView::None;
    CardAreas cardAreas = CardAreas::None;
    ResultBody resultBody = ResultBody::None;
};

struct KindMapRow
{
    const char *what;
    std::vector<int> kinds;
    KindUses uses;
};

// The expectations are spelled out here and not taken from the functions under test, so a change
// to a mapping fails until its row is changed too. The table is built on the first call and then
// shared.
const std::vector<KindMapRow> &KindMap()
{
    using B = KindBlock;
    using P = ProgramView;
    using V = ResultView;
    using A = CardAreas;
    using U = ResultBody;
    // Drop and None are different routes: kind 10 has Drop for both readers and None in the other
    // columns, while an unlisted kind has None in the routes as well. The two readers may also
    // differ, as with kind 44, which the program reader does not route but the last-visit reader
    // takes as a platform test.
    static const std::vector<KindMapRow> rows{
        // what, kinds: program route, last-visit route, program view, result view, card areas, result body
        // (the columns left off a row are None)
        {"strength", {1}, {B::Strength, B::Strength, P::StrengthSets, V::StrengthSets, A::Strength, U::Strength}},
        {"no settings", {3}, {B::None, B::None, P::ExerciseInfo, V::None, A::None, U::None}},
        {"initial load", {6}, {B::InitialLoad, B::None, P::InitialLoad, V::None, A::None, U::None}},
        {"time, repetitions, load", {7, 8, 9}, {B::TimeRepsLoad, B::TimeRepsLoad, P::ExerciseInfo, V::TimeRepsLoad}},
        {"left out", {10}, {B::Drop, B::Drop}},
        {"isometric", {12}, {B::Isometric, B::Isometric, P::Isometric, V::Isometric}},
        {"bike steps", {13, 15, 16, 17},
         {B::CadenceSteps, B::CadenceSteps, P::Cardio, V::CardioChart, A::Bike, U::Steps}},
        {"treadmill steps", {14}, {B::SpeedSteps, B::SpeedSteps, P::Cardio, V::CardioChart, A::Treadmill, U::Steps}},
        {"rate steps", {47}, {B::RateSteps, B::RateSteps, P::Cardio, V::CardioChart}},
        {"heart-rate zone", {59}, {B::HeartRateZone, B::HeartRateZone, P::Cardio, V::CardioChart}},
        {"balance games", {18, 19, 20, 21, 22, 23}, {B::Balance, B::Balance, P::Balance, V::Balance}},
        {"platform tests", {24, 25}, {B::Balance, B::PlatformTest, P::Balance, V::Balance}},
        {"last visit's posture test", {44}, {B::None, B::PlatformTest, P::None, V::Balance}},
        {"flat machine programs", {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37},
         {B::MachineProgram, B::MachineProgram, P::MachineProgram, V::MachineProgram, A::MachineProgram, U::Cardio}},
        {"machine step programs", {45, 46},
         {B::MachineProgram, B::MachineProgram, P::MachineProgram, V::MachineProgram, A::None, U::Cardio}},
        {"body composition", {38}, {B::None, B::BodyComposition, P::None, V::BodyComposition}},
        {"ergometers", {49, 50, 57}, {B::Ergometer, B::Ergometer, P::ErgometerSteps, V::ErgometerSummary}},
    };
    return rows;
}

// Asks the mapping functions about one kind and gathers the answers in the shape of a table row,
// so that both can be compared field by field.
KindUses UsesOf(int kind)
{
    return {kiosk::RouteOf(Reader::Program, kind), kiosk::RouteOf(Reader::LastVisit, kind),
            kiosk::ProgramViewOf(kind),            kiosk::ResultViewOf(kind),
            kiosk::CardAreasOf(kind),              kiosk::ResultBodyOf(kind)};
}

// Uses EXPECT and not ASSERT, so one run reports all the columns in which a kind differs. The
// trace adds the kind's number to the message, and the caller's trace adds the row's name.
void ExpectUses(int kind, const KindUses &expected)
{
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    const KindUses actual = UsesOf(kind);
    EXPECT_EQ(actual.programRoute, expected.programRoute) << "program reader route";
    EXPECT_EQ(actual.lastVisitRoute, expected.lastVisitRoute) << "last-visit reader route";
    EXPECT_EQ(actual.programView, expected.programView) << "program view";
    EXPECT_EQ(actual.resultView, expected.resultView) << "result view";
    EXPECT_EQ(actual.cardAreas, expected.cardAreas) << "card areas";
    EXPECT_EQ(actual.resultBody, expected.resultBody) << "result body";
}

TEST(KindMapTest, EveryKindGetsWhatItsRowSays)
{
    std::vector<bool> listed(64, false);
    for (const KindMapRow &row : KindMap()) {
        SCOPED_TRACE(row.what);
        for (const int kind : row.kinds) {
            // The index is not checked, so a kind in the table has to lie between 0 and 63. A kind
            // listed in two rows is compared with both, and fails if they differ.
            listed[std::size_t(kind)] = true;
            ExpectUses(kind, row.uses);
        }
    }
    // Catches a kind that has been mapped without getting a row: 0, 2 or 11, for example, must
    // give None in all six columns.
    for (int kind = 0; kind < 64; ++kind)
        if (!listed[std::size_t(kind)])
            ExpectUses(kind, {});
}

// What one part of the kiosk takes, another must show: a kind that a reader
// reads has a view there, and a kind that goes onto the card is planned on
// the program screen and its card results have a body.
TEST(KindMapTest, WhatIsReadOrWrittenIsShown)
{
    // Drop does not count as reading, or kind 10, which has no view, would fail below.
    const auto reads = [](KindBlock block) { return block != KindBlock::None && block != KindBlock::Drop; };
    for (int kind = 0; kind < 64; ++kind) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        // Takes the answers from the mapping functions and not from the table, so a contradiction
        // is found even when table and code were changed alike.
        const KindUses uses = UsesOf(kind);
        // The rule works in one direction only: kind 3 has a program view without any route, and
        // that is allowed.
        if (reads(uses.programRoute)) {
            EXPECT_NE(uses.programView, ProgramView::None);
        }
        if (reads(uses.lastVisitRoute)) {
            EXPECT_NE(uses.resultView, ResultView::None);
        }
        // One-way as well: kinds 45 and 46 have a result body but no card areas. Kind 26 has
        // areas, so it needs both a program view and a body.
        if (uses.cardAreas != CardAreas::None) {
            EXPECT_NE(uses.programView, ProgramView::None);
            EXPECT_NE(uses.resultBody, ResultBody::None);
        }
    }
}

// Builds an activity with just a kind, an id and default settings, which it takes over through the
// unique_ptr. The id is an arbitrary number, because the test compares texts built from the same
// object.
std::unique_ptr<webTrProgActivity> ActivityOfKind(int kind)
{
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetExerciseType(kind);
    activity->SetId(7);
    activity->SetSettings(std::make_unique<webTrprogSettings>());
    return activity;
}

// BuildCardResultJSON has to pick the builder that fits the kind. Comparing it with the direct
// call to that builder tests the choice, not the content of the text.
TEST(KindMapTest, CardResultBodyIsTheKindsBody)
{
    const int visitId = 42;
    const auto strength = ActivityOfKind(kiosk::kinds::Strength);
    EXPECT_EQ(strength->BuildCardResultJSON(visitId), strength->BuildStrengthResultJSON(visitId));
    const auto treadmill = ActivityOfKind(kiosk::kinds::TreadmillSteps);
    EXPECT_EQ(treadmill->BuildCardResultJSON(visitId), treadmill->BuildStepResultJSON(visitId));
    // Not to be confused with KindBlock::SpeedSteps: the table row with that block has the body
    // Steps, whereas this kind must give the cardio body.
    const auto speedSteps = ActivityOfKind(kiosk::kinds::SpeedSteps);
    EXPECT_EQ(speedSteps->BuildCardResultJSON(visitId), speedSteps->BuildCardioResultJSON(visitId));
    // Kind 38 has the body None in the table, which here means an empty text and not an empty JSON
    // object.
    EXPECT_TRUE(ActivityOfKind(kiosk::kinds::BodyComposition)->BuildCardResultJSON(visitId).isEmpty());
}

}

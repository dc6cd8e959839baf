#pragma once

// What each exercise kind gets outside the readers: the view of the training
// program screen, the result view of the last-workout screen, the areas the
// card writer puts onto the card and the body that carries card results to
// the server. A kind no row names gets None. tests/model/KindMapTest.cpp
// lists every kind with all of them, and with its reader route.

#include "ExerciseKinds.h"

#include <span>

namespace kiosk {

// The views of the training program screen.
enum class ProgramView {
    None,
    StrengthSets,
    InitialLoad,
    Isometric,
    Cardio,
    Balance,
    MachineProgram,
    ErgometerSteps,
    ExerciseInfo, // labels instead of the grid
};

// The result views of the last-workout screen.
enum class ResultView {
    None,
    StrengthSets,
    Isometric,
    CardioChart,
    Balance,
    MachineProgram,
    BodyComposition,
    TimeRepsLoad,
    ErgometerSummary,
};

// The family of card areas an exercise goes onto the card with; None keeps
// it off the card.
enum class CardAreas { None, Strength, Bike, Treadmill, MachineProgram };

// The body that carries an exercise's results read from a card; None: the
// server takes no card results for the kind.
enum class ResultBody { None, Strength, Steps, Cardio };

template <class Value>
struct KindRow
{
    KindSet kinds;
    Value value;
};

// The value of the first row that holds the kind.
template <class Value>
constexpr Value FirstRowOf(std::span<const KindRow<Value>> rows, int kind)
{
    for (const KindRow<Value> &row : rows)
        if (row.kinds.contains(kind))
            return row.value;
    return Value::None;
}

namespace kindmap {
using namespace kinds;

inline constexpr KindRow<ProgramView> kProgramViews[] = {
    {{Strength}, ProgramView::StrengthSets},
    {{InitialLoad}, ProgramView::InitialLoad},
    {{Isometric}, ProgramView::Isometric},
    {CardioCharted, ProgramView::Cardio},
    {PlannedBalance, ProgramView::Balance},
    {MachinePrograms, ProgramView::MachineProgram},
    {Ergometers, ProgramView::ErgometerSteps},
    {TimeRepsLoad | KindSet{NoSettings}, ProgramView::ExerciseInfo},
};

inline constexpr KindRow<ResultView> kResultViews[] = {
    {{Strength}, ResultView::StrengthSets},
    {{Isometric}, ResultView::Isometric},
    {CardioCharted, ResultView::CardioChart},
    {Balance, ResultView::Balance},
    {MachinePrograms, ResultView::MachineProgram},
    {{BodyComposition}, ResultView::BodyComposition},
    {TimeRepsLoad, ResultView::TimeRepsLoad},
    {Ergometers, ResultView::ErgometerSummary},
};

// The treadmill is a step program with areas of its own: its row comes first.
inline constexpr KindRow<CardAreas> kCardAreas[] = {
    {{Strength}, CardAreas::Strength},
    {{TreadmillSteps}, CardAreas::Treadmill},
    {StepPrograms, CardAreas::Bike},
    {FlatMachinePrograms, CardAreas::MachineProgram},
};

inline constexpr KindRow<ResultBody> kResultBodies[] = {
    {{Strength}, ResultBody::Strength},
    {StepPrograms, ResultBody::Steps},
    {MachinePrograms, ResultBody::Cardio},
};

}

constexpr ProgramView ProgramViewOf(int kind)
{
    return FirstRowOf<ProgramView>(kindmap::kProgramViews, kind);
}

constexpr ResultView ResultViewOf(int kind)
{
    return FirstRowOf<ResultView>(kindmap::kResultViews, kind);
}

constexpr CardAreas CardAreasOf(int kind)
{
    return FirstRowOf<CardAreas>(kindmap::kCardAreas, kind);
}

constexpr ResultBody ResultBodyOf(int kind)
{
    return FirstRowOf<ResultBody>(kindmap::kResultBodies, kind);
}

// Whether the server takes results read from a card for exercises of the kind.
constexpr bool TakesCardResults(int kind)
{
    return ResultBodyOf(kind) != ResultBody::None;
}

}

#include "KindBlocks.h"

// Step programs of bikes (13, 15, 16, 17), treadmills (14) and climbers (47),
// and the heart-rate zone exercise (59).

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;
using Set = webTrprogSet;

constexpr ReaderSet kPrograms{R::Program, R::CreatedProgram};

// "units", "pofm" and "HR_abort" of the step programs.
constexpr KeyRule<S> kStepProgramSettings[] = {
    {kPrograms, KindSet::Range(13, 17), "units", C::Text, &S::SetUnits},
    {kPrograms, "pofm", C::Integer, &S::SetPofm},
    // The card user reads it too, so that a card upload keeps the server's value.
    {{R::Program, R::LastVisit, R::CardUserVisit}, "HR_abort", C::Flag, &S::SetHRAbort, Default(0)},
    {{R::CreatedProgram}, {47}, "HR_abort", C::Flag, &S::SetHRAbort, Default(0)},
};

constexpr KeyRule<Set> kCadenceStep[] = {
    {kPrograms, "rpm", C::Integer, &Set::SetRpm},
    {kPrograms, "res", C::Integer, &Set::SetRes},
    {kPrograms, "time", C::Integer, &Set::SetTime},
    {kPrograms, "HR", C::Integer, &Set::SetHR},
    {kPrograms, "update", C::Integer, &Set::SetUpdate, Optional},
};

// The training program keeps treadmill speed and elevation in tenths.
constexpr KeyRule<Set> kSpeedStep[] = {
    {{R::Program}, "speed", C::Tenths, &Set::SetRpm},
    {{R::CreatedProgram}, "speed", C::Integer, &Set::SetRpm},
    {{R::Program}, "elevation", C::Tenths, &Set::SetRes},
    {{R::CreatedProgram}, "elevation", C::Number, &Set::SetRes},
    {kPrograms, "time", C::Integer, &Set::SetTime},
    {kPrograms, "HR", C::Integer, &Set::SetHR},
    {kPrograms, "up_inc_speed", C::Integer, &Set::SetUpdate, Optional},
    {kPrograms, "up_inc_elevation", C::Number, &Set::SetUpIncElevation, Optional},
};

// A rate step has no load step: its update stays 0.
constexpr KeyRule<Set> kRateStep[] = {
    {kPrograms, "rate", C::Number, &Set::SetRes},
    {kPrograms, "duration", C::Integer, &Set::SetTime},
    {kPrograms, "HR", C::Integer, &Set::SetHR},
};

constexpr KindTable kCadenceSteps{.settingsKeys = kStepProgramSettings, .planned = {"steps", {}, kCadenceStep}};
constexpr KindTable kSpeedSteps{.settingsKeys = kStepProgramSettings, .planned = {"steps", {}, kSpeedStep}};
constexpr KindTable kRateSteps{.settingsKeys = kStepProgramSettings, .planned = {"steps", {}, kRateStep}};

constexpr KeyRule<S> kHeartRateZoneSettings[] = {
    {kPrograms, "measure_interval", C::Integer, &S::SetMeasureInterval, Default(5)},
    {kPrograms, "time_in_zone", C::Integer, &S::SetTimeInZone, Optional},
    {kPrograms, "starting_watt", C::Integer, &S::SetStartingWatt, Optional},
    {kPrograms, "target_hr", C::Integer, &S::SetTargetHR, Optional},
};

constexpr KindTable kHeartRateZone{.settingsKeys = kHeartRateZoneSettings};

}

ActivityFate ReadCadenceSteps(const KindInput &input)
{
    return ReadKindTable(kCadenceSteps, input);
}

ActivityFate ReadSpeedSteps(const KindInput &input)
{
    return ReadKindTable(kSpeedSteps, input);
}

ActivityFate ReadRateSteps(const KindInput &input)
{
    return ReadKindTable(kRateSteps, input);
}

ActivityFate ReadHeartRateZone(const KindInput &input)
{
    return ReadKindTable(kHeartRateZone, input);
}

}

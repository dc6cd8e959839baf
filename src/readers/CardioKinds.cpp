#include "KindBlocks.h"

// Step programs of bikes (13, 15, 16, 17), treadmills (14) and climbers (47),
// and the heart-rate zone exercise (59); in a visit also the samples taken
// while the member trained ("poms") and, in the visit lists, the totals.

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;
using Set = webTrprogSet;

// The visit lists that require what the history reads only when present.
constexpr ReaderSet kStrictLists{R::ProgramVisits, R::AllVisits};
constexpr ReaderSet kAllButHistory = kProgramReaders | kSingleVisitReaders | kStrictLists;

// "units", "pofm" and "HR_abort" of the bike and treadmill programs.
constexpr KeyRule<S> kStepProgramSettings[] = {
    {kCardioReaders, "units", C::Text, &S::SetUnits},
    {kCardioReaders, "pofm", C::Integer, &S::SetPofm},
    // The card user reads it too, so that a card upload keeps the server's value.
    {{R::Program, R::LastVisit, R::CardUserVisit}, "HR_abort", C::Flag, &S::SetHRAbort, Default(0)},
};

constexpr KeyRule<S> kRateSettings[] = {
    {kAllButHistory, "pofm", C::Integer, &S::SetPofm},
    {{R::VisitHistory}, "pofm", C::Integer, &S::SetPofm, Default(0)},
    {kCardioReaders, "HR_abort", C::Flag, &S::SetHRAbort, Default(0)},
};

constexpr KeyRule<S> kHeartRateZoneSettings[] = {
    {kCardioReaders, "measure_interval", C::Integer, &S::SetMeasureInterval, Default(5)},
    {kCardioReaders, "time_in_zone", C::Integer, &S::SetTimeInZone, Optional},
    {kCardioReaders, "starting_watt", C::Integer, &S::SetStartingWatt, Optional},
    {kCardioReaders, "target_hr", C::Integer, &S::SetTargetHR, Optional},
};

constexpr KeyRule<Set> kCadenceStep[] = {
    {kCardioReaders, "rpm", C::Integer, &Set::SetRpm},
    {kCardioReaders, "res", C::Integer, &Set::SetRes},
    {kCardioReaders, "time", C::Integer, &Set::SetTime},
    {kProgramReaders | kSingleVisitReaders, "HR", C::Integer, &Set::SetHR},
    {kVisitListReaders, "HR", C::Integer, &Set::SetHR, Optional},
    {kCardioReaders, "update", C::Integer, &Set::SetUpdate, Optional},
};

// The training program keeps treadmill speed and elevation in tenths; the
// readers that cut the speed to whole units keep the elevation's fraction.
constexpr KeyRule<Set> kSpeedStep[] = {
    {{R::Program}, "speed", C::Tenths, &Set::SetRpm},
    {{R::LastVisit}, "speed", C::Number, &Set::SetRpm},
    {ReaderSet{R::CreatedProgram, R::CardUserVisit} | kVisitListReaders, "speed", C::Integer, &Set::SetRpm},
    {{R::Program}, "elevation", C::Tenths, &Set::SetRes},
    {ReaderSet{R::CreatedProgram} | kSingleVisitReaders | kVisitListReaders, "elevation", C::Number, &Set::SetRes},
    {kCardioReaders, "time", C::Integer, &Set::SetTime},
    {kCardioReaders, "HR", C::Integer, &Set::SetHR},
    {kCardioReaders, "up_inc_speed", C::Integer, &Set::SetUpdate, Optional},
    {kCardioReaders, "up_inc_elevation", C::Number, &Set::SetUpIncElevation, Optional},
};

// A rate step has no load step: its update stays 0.
constexpr KeyRule<Set> kRateStep[] = {
    {kAllButHistory, "rate", C::Number, &Set::SetRes},
    {{R::VisitHistory}, "rate", C::Number, &Set::SetRes, Optional},
    {kAllButHistory, "duration", C::Integer, &Set::SetTime},
    {{R::VisitHistory}, "duration", C::Integer, &Set::SetTime, Optional},
    {kAllButHistory, "HR", C::Integer, &Set::SetHR},
    {{R::VisitHistory}, "HR", C::Integer, &Set::SetHR, Optional},
};

// Samples of bikes, climbers and the heart-rate zone exercise.
constexpr KeyRule<Set> kCadenceSample[] = {
    {kResultReaders, "HR", C::Integer, &Set::SetHR},
    {kResultReaders, "res", C::Integer, &Set::SetRes},
    {kResultReaders, "rpm", C::Integer, &Set::SetRpm},
    {kResultReaders, "time", C::Integer, &Set::SetTime},
};

// A sample's elevation is whole, unlike a step's.
constexpr KeyRule<Set> kSpeedSample[] = {
    {kResultReaders, "HR", C::Integer, &Set::SetHR},
    {kResultReaders, "elevation", C::Integer, &Set::SetRes},
    {kResultReaders, "speed", C::Integer, &Set::SetRpm},
    {kResultReaders, "time", C::Integer, &Set::SetTime},
};

// Totals of a bike or treadmill workout, read by the visit lists only; the
// history requires them of the treadmill alone.
constexpr KindSet kBikes = kinds::BikeStepPrograms;
constexpr KeyRule<S> kTotals[] = {
    {kVisitListReaders, {14}, "total_calories", C::Integer, &S::SetTotalCalories},
    {kStrictLists, kBikes, "total_calories", C::Integer, &S::SetTotalCalories},
    {{R::VisitHistory}, kBikes, "total_calories", C::Integer, &S::SetTotalCalories, Optional},
    {kVisitListReaders, {14}, "total_distance", C::Integer, &S::SetTotalDistance},
    {kStrictLists, kBikes, "total_distance", C::Integer, &S::SetTotalDistance},
    {{R::VisitHistory}, kBikes, "total_distance", C::Integer, &S::SetTotalDistance, Optional},
};

constexpr KindTable kCadenceSteps{
    .settingsKeys = kStepProgramSettings,
    .planned = {"steps", {}, kCadenceStep},
    .resultsReadIn = kResultReaders,
    .resultKeys = kTotals,
    .performed = {"poms", {R::VisitHistory}, kCadenceSample},
};

// The card user reads no treadmill results: the card brings them.
constexpr KindTable kSpeedSteps{
    .settingsKeys = kStepProgramSettings,
    .planned = {"steps", {}, kSpeedStep},
    .resultsReadIn = ReaderSet{R::LastVisit} | kVisitListReaders,
    .resultKeys = kTotals,
    .performed = {"poms", {}, kSpeedSample},
};

constexpr KindTable kRateSteps{
    .settingsKeys = kRateSettings,
    .planned = {"steps", {R::VisitHistory}, kRateStep},
    .resultsReadIn = kResultReaders,
    .performed = {"poms", {}, kCadenceSample},
};

constexpr KindTable kHeartRateZone{
    .settingsKeys = kHeartRateZoneSettings,
    .resultsReadIn = kResultReaders,
    .resultsOptionalIn = kResultReaders,
    .performed = {"poms", kResultReaders, kCadenceSample},
};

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

/*
 * Describes as constant rule tables which JSON keys fill an activity's settings, planned steps,
 * totals and samples, and picks one table per activity. ReadMachineProgram is the only entry:
 * program readers get the single kind-driven table, while visit readers get one of four group
 * tables chosen by machine id. ReadKindTable then does the reading, so the code here holds no
 * parsing of its own. Each row combines readers, kinds, a key, a conversion and a target, and a
 * change to what is read is normally a change to a row. The tables are compile-time constants, so
 * calls share no mutable state here.
 */
#include "KindBlocks.h"

#include <array>
#include <utility>

// Programs of cardio machines (26 to 37) and their step programs (45, 46).
//
// The program readers read by kind. The training program keeps levels in
// tenths and keeps the "settings" value, which goes back to the server
// unchanged; a created program reads levels as sent.
//
// The visit readers read by the machine the program ran on: its group picks the
// keys, and the kind only decides whether the group's steps are read. Each
// group has its own table; its rows name the readers where the last visit, the
// card user and the three visit lists differ.

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;
using Set = webTrprogSet;
using Sample = resultPOMS;

// Groups 1 and 4 use this set for their target values, such as heart rate or level. A visit reader
// outside it gets only the units and the duration from those settings tables.
constexpr ReaderSet kVisitsAndProgramVisits = kSingleVisitReaders | ReaderSet{R::ProgramVisits};
// Kind 26 also has a level but stays out of this set, because the training program converts it
// with HalfUpTenths and these kinds with SignedTenths. The created program treats all four alike
// and adds 26 back in its own row.
constexpr KindSet kLevelKinds{27, 28, 29};
constexpr KindSet kFlatKinds = kinds::FlatMachinePrograms;
constexpr KindSet kStepKinds = kinds::MachineStepPrograms;

// Puts two rule arrays into one at compile time, keeping the order: all rows of the first, then
// all rows of the second. It lets every settings table start with the same kUnits rows without
// copying them.
template <class T, std::size_t A, std::size_t B>
constexpr std::array<T, A + B> Join(const T (&first)[A], const T (&second)[B])
{
    return [&]<std::size_t... I, std::size_t... J>(std::index_sequence<I...>, std::index_sequence<J...>) {
        return std::array<T, A + B>{first[I]..., second[J]...};
    }(std::make_index_sequence<A>{}, std::make_index_sequence<B>{});
}

// The visit lists take every machine program's speeds as km/h.
constexpr KeyRule<S> kUnits[] = {
    {kProgramReaders | kSingleVisitReaders, "units", C::Text, &S::SetUnits, Default("km/h")},
    {kProgramReaders | kSingleVisitReaders, "units", C::Text, &S::SetSpeedUnits, Default("km/h")},
    {kVisitListReaders, "units", C::Text, &S::SetUnits, Always("km/h")},
    {kVisitListReaders, "units", C::Text, &S::SetSpeedUnits, Always("km/h")},
};

// --- Program readers, by kind

constexpr KeyRule<S> kProgramKeys[] = {
    {kProgramReaders, kFlatKinds, "duration", C::Integer, &S::SetDuration},
    {{R::Program}, {26}, "level", C::HalfUpTenths, &S::SetLevel},
    {{R::Program}, kLevelKinds, "level", C::SignedTenths, &S::SetLevel},
    {{R::CreatedProgram}, kLevelKinds | KindSet{26}, "level", C::Integer, &S::SetLevel},
    {kProgramReaders, {28}, "hill_program_id", C::Integer, &S::SetProgramId},
    {kProgramReaders, {30}, "HR", C::Integer, &S::SetHR},
    {kProgramReaders, {31}, "res", C::Integer, &S::SetRes},
    {kProgramReaders, {32}, "rpm", C::Integer, &S::SetRpm},
    {kProgramReaders, {36}, "min_grade", C::Number, &S::SetMinGrade, Default(0.0)},
    {kProgramReaders, {37}, "min_speed", C::Number, &S::SetMinSpeed, Default(0.16)},
    {kProgramReaders, {37}, "max_speed", C::Number, &S::SetMaxSpeed, Default(0.16)},
    {kProgramReaders, {33, 34, 35, 36}, "speed", C::Number, &S::SetMachineSpeed},
    {kProgramReaders, {36}, "max_grade", C::Number, &S::SetMaxGrade, Default(1.0)},
    {kProgramReaders, {33, 34, 37}, "grade", C::Number, &S::SetGrade},
    {kProgramReaders, {35}, "HR", C::Integer, &S::SetHR},
    {kProgramReaders, {36}, "grade_program_id", C::Integer, &S::SetProgramId},
    {kProgramReaders, {37}, "speed_program_id", C::Integer, &S::SetProgramId},
};
// The one "units" key feeds two setters, SetUnits and SetSpeedUnits, through separate rows of
// kUnits. A change to the default of one row has to be made in the other as well.
constexpr auto kProgramSettings = Join(kUnits, kProgramKeys);

// Speed is stored through SetRpm and grade through SetRes, the same pairing as in kSpeedStep, so
// code that reads a set back needs the kind to know what these fields mean. The level has one row
// per reader because only the training program converts it to tenths.
constexpr KeyRule<Set> kProgramStep[] = {
    {kProgramReaders, "duration", C::Integer, &Set::SetTime, Optional},
    {{R::Program}, {45}, "level", C::Tenths, &Set::SetLoad, Optional},
    {{R::CreatedProgram}, {45}, "level", C::Integer, &Set::SetLoad, Optional},
    {kProgramReaders, {46}, "speed", C::Number, &Set::SetRpm, Optional},
    {kProgramReaders, {46}, "grade", C::Number, &Set::SetRes, Optional},
    {kProgramReaders, "parameter", C::Integer, &Set::SetParameter, Optional},
    {kProgramReaders, {46}, "HR", C::Integer, &Set::SetHR, Optional},
};

// Steps are read for the step kinds alone; flat kinds take their values from the settings keys. No
// results or samples are named, as a program has only planned values.
constexpr KindTable kProgramTable{
    .settingsKeys = kProgramSettings,
    .planned = {"steps", kProgramReaders, kProgramStep, kStepKinds},
    .keepsSettingsIn = {R::Program},
};

// --- Visit readers: what every machine group shares

// Steps of speed and grade (group 1) and steps of levels (groups 2 to 4).
constexpr KeyRule<Set> kSpeedStep[] = {
    {kResultReaders, "duration", C::Integer, &Set::SetTime, Optional},
    {kResultReaders, "speed", C::Number, &Set::SetRpm, Optional},
    {kResultReaders, "grade", C::Number, &Set::SetRes, Optional},
    {kResultReaders, "parameter", C::Integer, &Set::SetParameter, Optional},
    {kResultReaders, "HR", C::Integer, &Set::SetHR, Optional},
};
// The level is taken as a plain integer for every visit reader, unlike in kProgramStep, where the
// training program's row uses C::Tenths.
constexpr KeyRule<Set> kLevelStep[] = {
    {kResultReaders, "duration", C::Integer, &Set::SetTime, Optional},
    {kResultReaders, "level", C::Integer, &Set::SetLoad, Optional},
    {kResultReaders, "parameter", C::Integer, &Set::SetParameter, Optional},
};

// Samples of speed and elevation (group 1), of level and cadence (groups 2
// and 4) and of level and steps (group 3).
constexpr KeyRule<Sample> kSpeedSample[] = {
    {kResultReaders, "time", C::Integer, &Sample::time},
    {kResultReaders, "hr", C::Integer, &Sample::hr},
    {kResultReaders, "speed", C::Number, &Sample::speed_or_level, Optional},
    {kResultReaders, "elevation", C::Number, &Sample::elevation_or_steps_or_rpm, Optional},
};
// The members are shared between groups: elevation_or_steps_or_rpm holds the cadence here, the
// elevation in kSpeedSample and the step count in kStepsSample. Whoever reads a sample back must
// know the machine group. Time and heart rate are the two keys without Optional in all three
// sample tables.
constexpr KeyRule<Sample> kCadenceSample[] = {
    {kResultReaders, "time", C::Integer, &Sample::time},
    {kResultReaders, "hr", C::Integer, &Sample::hr},
    {kResultReaders, "level", C::Integer, &Sample::speed_or_level, Optional},
    {kResultReaders, "rpm", C::Integer, &Sample::elevation_or_steps_or_rpm, Optional},
    {kResultReaders, "watt", C::Integer, &Sample::watt, Optional},
};
// Differs from kCadenceSample only in its fourth row, which fills the shared member from "steps"
// instead of "rpm".
constexpr KeyRule<Sample> kStepsSample[] = {
    {kResultReaders, "time", C::Integer, &Sample::time},
    {kResultReaders, "hr", C::Integer, &Sample::hr},
    {kResultReaders, "level", C::Integer, &Sample::speed_or_level, Optional},
    {kResultReaders, "steps", C::Integer, &Sample::elevation_or_steps_or_rpm, Optional},
    {kResultReaders, "watt", C::Integer, &Sample::watt, Optional},
};

// The planned duration of a step program is the sum of its steps' times; the
// last visit and the card user keep the "settings" value for the upload.
constexpr KindTable VisitTable(SettingsKeys settings, ListRule steps, SettingsKeys results,
                               std::span<const KeyRule<Sample>> sample)
{
    // The groups vary only in the four arguments. Which readers keep the settings, read results
    // and sum the step times is fixed here, so a change to these sets reaches all four groups at
    // once.
    return {
        .settingsKeys = settings,
        .planned = steps,
        .keepsSettingsIn = kSingleVisitReaders,
        .resultsReadIn = kResultReaders,
        .resultKeys = results,
        .samples = {"poms", kResultReaders, sample},
        .sumsPlannedTimeIn = kResultReaders,
    };
}

// --- Group 1: machines 20, 22 and 30 (speed and grade)

constexpr KindSet kGroup1Flat = kFlatKinds | KindSet{kinds::LevelSteps};

// The duration is the one row without Optional; a missing target value is accepted. The kind set
// matters too: kinds::LevelSteps counts as flat on these machines, so such a program is read by
// its duration and targets.
constexpr KeyRule<S> kGroup1Keys[] = {
    {kResultReaders, kGroup1Flat, "duration", C::Integer, &S::SetDuration},
    {kVisitsAndProgramVisits, kGroup1Flat, "HR", C::Integer, &S::SetHR, Optional},
    {kVisitsAndProgramVisits, kGroup1Flat, "speed", C::Integer, &S::SetMachineSpeed, Optional},
    {kVisitsAndProgramVisits, kGroup1Flat, "grade", C::Integer, &S::SetGrade, Optional},
};
constexpr auto kGroup1Settings = Join(kUnits, kGroup1Keys);

// Average METs are taken by two of the list readers alone; the other readers have no row for the
// key.
constexpr KeyRule<S> kGroup1Results[] = {
    {kResultReaders, "calories", C::Integer, &S::SetCalories},
    {kResultReaders, "linear_distance", C::Number, &S::SetLinearDistance},
    {kResultReaders, "vertical_distance", C::Integer, &S::SetVerticalDistance},
    {{R::AllVisits, R::VisitHistory}, "avg_mets", C::Integer, &S::SetAvgMets},
    {kResultReaders, "duration", C::Integer, &S::SetResultDuration},
    {kResultReaders, "avg_hr", C::Integer, &S::SetAvgHR},
    {kResultReaders, "max_hr", C::Integer, &S::SetMaxHR},
};

// Only kind 46 is given step rows, which matches kGroup1Flat taking in kinds::LevelSteps.
constexpr KindTable kGroup1 =
    VisitTable(kGroup1Settings, {"steps", kResultReaders, kSpeedStep, KindSet{46}}, kGroup1Results, kSpeedSample);

// --- Group 2: machines 11 and 17 (levels and cadence)

constexpr KeyRule<S> kGroup2Keys[] = {
    {kResultReaders, kFlatKinds, "duration", C::Integer, &S::SetDuration},
};
constexpr auto kGroup2Settings = Join(kUnits, kGroup2Keys);

constexpr KeyRule<S> kGroup2Results[] = {
    {kResultReaders, "calories", C::Integer, &S::SetCalories},
    {kResultReaders, "vertical_distance", C::Integer, &S::SetVerticalDistance},
    {kResultReaders, "duration", C::Integer, &S::SetResultDuration},
    {kResultReaders, "avg_hr", C::Integer, &S::SetAvgHR},
    {kResultReaders, "max_hr", C::Integer, &S::SetMaxHR},
};

// Both step kinds are read with kLevelStep, so a step's speed and grade are not picked up on these
// machines.
constexpr KindTable kGroup2 = VisitTable(kGroup2Settings, {"steps", kResultReaders, kLevelStep, kStepKinds},
                                         kGroup2Results, kCadenceSample);

// --- Group 3: machine 16 (levels and steps, with watts and METs)

constexpr KeyRule<S> kGroup3Keys[] = {
    {kResultReaders, kFlatKinds, "duration", C::Integer, &S::SetDuration},
    {kSingleVisitReaders, kFlatKinds, "level", C::Integer, &S::SetLevel, Optional},
};
constexpr auto kGroup3Settings = Join(kUnits, kGroup3Keys);

// Among the watt and METs rows, only "avg_watt" is Optional.
constexpr KeyRule<S> kGroup3Results[] = {
    {kResultReaders, "calories", C::Integer, &S::SetCalories},
    {kResultReaders, "vertical_distance", C::Integer, &S::SetVerticalDistance},
    {{R::AllVisits, R::VisitHistory}, "avg_mets", C::Integer, &S::SetAvgMets},
    {kResultReaders, "max_mets", C::Number, &S::SetMaxMets},
    {kResultReaders, "max_watt", C::Integer, &S::SetMaxWatt},
    {kResultReaders, "avg_watt", C::Integer, &S::SetAvgWatt, Optional},
    {kResultReaders, "duration", C::Integer, &S::SetResultDuration},
    {kResultReaders, "avg_hr", C::Integer, &S::SetAvgHR},
    {kResultReaders, "max_hr", C::Integer, &S::SetMaxHR},
};

constexpr KindTable kGroup3 = VisitTable(kGroup3Settings, {"steps", kResultReaders, kLevelStep, kStepKinds},
                                         kGroup3Results, kStepsSample);

// --- Group 4: every other machine, and an activity without one

constexpr KindSet kGroup4Flat = kFlatKinds | KindSet{kinds::SpeedSteps};
// The last visit and the history take the totals as they come.
constexpr ReaderSet kStrictTotals{R::CardUserVisit, R::ProgramVisits, R::AllVisits};
// This set and kStrictTotals have no reader in common, so the paired rows in kGroup4Results give a
// reader one match per key. A new visit reader has to be added to one of the two, or those totals
// are not read for it.
constexpr ReaderSet kLenientTotals{R::LastVisit, R::VisitHistory};

constexpr KeyRule<S> kGroup4Keys[] = {
    {kResultReaders, kGroup4Flat, "duration", C::Integer, &S::SetDuration, Optional},
    {kVisitsAndProgramVisits, kGroup4Flat, "res", C::Integer, &S::SetRes, Optional},
    {kVisitsAndProgramVisits, kGroup4Flat, "HR", C::Integer, &S::SetHR, Optional},
    {kVisitsAndProgramVisits, kGroup4Flat, "rpm", C::Integer, &S::SetRpm, Optional},
    {kVisitsAndProgramVisits, kGroup4Flat, "level", C::Integer, &S::SetLevel, Optional},
};
constexpr auto kGroup4Settings = Join(kUnits, kGroup4Keys);

// Most totals have two rows that differ only in Optional: for "max_watt" the card user matches the
// strict row and the last visit the lenient one. Average METs split three ways: strict for
// AllVisits, optional for VisitHistory and not read by the others.
constexpr KeyRule<S> kGroup4Results[] = {
    {kStrictTotals, "calories", C::Integer, &S::SetCalories},
    {kLenientTotals, "calories", C::Integer, &S::SetCalories, Optional},
    {kStrictTotals, "linear_distance", C::Number, &S::SetLinearDistance},
    {kLenientTotals, "linear_distance", C::Number, &S::SetLinearDistance, Optional},
    {kResultReaders, "avg_watt", C::Integer, &S::SetAvgWatt, Optional},
    {kStrictTotals, "max_watt", C::Integer, &S::SetMaxWatt},
    {kLenientTotals, "max_watt", C::Integer, &S::SetMaxWatt, Optional},
    {kStrictTotals, "max_mets", C::Number, &S::SetMaxMets},
    {kLenientTotals, "max_mets", C::Number, &S::SetMaxMets, Optional},
    {{R::AllVisits}, "avg_mets", C::Integer, &S::SetAvgMets},
    {{R::VisitHistory}, "avg_mets", C::Integer, &S::SetAvgMets, Optional},
    {kStrictTotals, "duration", C::Integer, &S::SetResultDuration},
    {kLenientTotals, "duration", C::Integer, &S::SetResultDuration, Optional},
    {kStrictTotals, "avg_hr", C::Integer, &S::SetAvgHR},
    {kLenientTotals, "avg_hr", C::Integer, &S::SetAvgHR, Optional},
    {kStrictTotals, "max_hr", C::Integer, &S::SetMaxHR},
    {kLenientTotals, "max_hr", C::Integer, &S::SetMaxHR, Optional},
};

// Mirrors group 1: here kind 45 has its steps read, and kinds::SpeedSteps is in kGroup4Flat.
constexpr KindTable kGroup4 = VisitTable(kGroup4Settings, {"steps", kResultReaders, kLevelStep, KindSet{45}},
                                         kGroup4Results, kCadenceSample);

// An id not listed falls to group 4, so a new machine is read with the most lenient settings rows
// until it gets a case here.
const KindTable &VisitTableOf(int machineId)
{
    switch (machineId) {
    case 20:
    case 22:
    case 30:
        return kGroup1;
    case 11:
    case 17:
        return kGroup2;
    case 16:
        return kGroup3;
    default:
        return kGroup4;
    }
}

}

ActivityFate ReadMachineProgram(const KindInput &input)
{
    // The machine id comes from the activity, not from the JSON element, so the caller must have
    // set it before a visit is read. For kind 46 in a last visit, machine 22 leads to kGroup1 and
    // speed steps, machine 16 to kGroup3 and level steps, and an unlisted machine to kGroup4,
    // which reads no steps for it.
    const bool visit = kResultReaders.contains(input.reader);
    return ReadKindTable(visit ? VisitTableOf(input.activity.GetMachineId()) : kProgramTable, input);
}

}

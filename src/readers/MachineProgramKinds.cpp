#include "KindBlocks.h"

// Programs of cardio machines (26 to 37) and their step programs (45, 46). The
// training program keeps levels in tenths and keeps the "settings" value, which
// goes back to the server unchanged; a created program reads levels as sent.

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;
using Set = webTrprogSet;

constexpr ReaderSet kPrograms{R::Program, R::CreatedProgram};
constexpr KindSet kLevelKinds{27, 28, 29};

constexpr KeyRule<S> kMachineSettings[] = {
    {kPrograms, "units", C::Text, &S::SetUnits, Default("km/h")},
    {kPrograms, "units", C::Text, &S::SetSpeedUnits, Default("km/h")},
    {kPrograms, KindSet::Range(26, 37), "duration", C::Integer, &S::SetDuration},
    {{R::Program}, {26}, "level", C::HalfUpTenths, &S::SetLevel},
    {{R::Program}, kLevelKinds, "level", C::Tenths, &S::SetLevel},
    {{R::CreatedProgram}, kLevelKinds | KindSet{26}, "level", C::Integer, &S::SetLevel},
    {kPrograms, {28}, "hill_program_id", C::Integer, &S::SetProgramId},
    {kPrograms, {30}, "HR", C::Integer, &S::SetHR},
    {kPrograms, {31}, "res", C::Integer, &S::SetRes},
    {kPrograms, {32}, "rpm", C::Integer, &S::SetRpm},
    {kPrograms, {36}, "min_grade", C::Number, &S::SetMinGrade, Default(0.0)},
    {kPrograms, {37}, "min_speed", C::Number, &S::SetMinSpeed, Default(0.16)},
    {kPrograms, {37}, "max_speed", C::Number, &S::SetMaxSpeed, Default(0.16)},
    {kPrograms, {33, 34, 35, 36}, "speed", C::Number, &S::SetMachineSpeed},
    {kPrograms, {36}, "max_grade", C::Number, &S::SetMaxGrade, Default(1.0)},
    {kPrograms, {33, 34, 37}, "grade", C::Number, &S::SetGrade},
    {kPrograms, {35}, "HR", C::Integer, &S::SetHR},
    {kPrograms, {36}, "grade_program_id", C::Integer, &S::SetProgramId},
    {kPrograms, {37}, "speed_program_id", C::Integer, &S::SetProgramId},
};

constexpr KeyRule<Set> kMachineStep[] = {
    {kPrograms, "duration", C::Integer, &Set::SetTime, Optional},
    {{R::Program}, {45}, "level", C::Tenths, &Set::SetLoad, Optional},
    {{R::CreatedProgram}, {45}, "level", C::Integer, &Set::SetLoad, Optional},
    {kPrograms, {46}, "speed", C::Number, &Set::SetRpm, Optional},
    {kPrograms, {46}, "grade", C::Number, &Set::SetRes, Optional},
    {kPrograms, "parameter", C::Integer, &Set::SetParameter, Optional},
    {kPrograms, {46}, "HR", C::Integer, &Set::SetHR, Optional},
};

constexpr KindTable kMachineProgram{
    .settingsKeys = kMachineSettings,
    .planned = {"steps", kPrograms, kMachineStep, KindSet{45, 46}},
    .keepsSettingsIn = {R::Program},
};

}

ActivityFate ReadMachineProgram(const KindInput &input)
{
    return ReadKindTable(kMachineProgram, input);
}

}

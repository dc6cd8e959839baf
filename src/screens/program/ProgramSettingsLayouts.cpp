/*
 * Describes as data how the planned settings of each exercise kind are laid out in a grid: the
 * shape, the headings and a function that reads each cell's text. FindSettingsLayout picks the
 * entry for a view and kind from a table built on first use, and HeadingText turns a column's
 * heading into translated text with its speed unit. The functions in the columns are called by
 * whoever fills the grid, with the settings for a single row or with one step and its number.
 * Coded settings become words through small arrays indexed by the code. A new kind normally needs
 * only a new entry in the table.
 */
#include "ProgramSettingsLayouts.h"

#include "model/webTrprogSettings.h"
#include "platform/Format.h"
#include "platform/TextCtrl.h"

#include <array>

namespace kiosk::programviews {

namespace {

using S = webTrprogSettings;
using Step = webTrprogSet;

QString SectionName(Section section)
{
    switch (section) {
    case Section::LoggedUser:
        return QStringLiteral("LoggedUserForm");
    case Section::LastWorkOut:
        return QStringLiteral("LastWorkOutForm");
    case Section::TrainingInfo:
        break;
    }
    // Reached by TrainingInfo through its break. Standing after the switch, it also gives a result
    // for a value that no case names.
    return QStringLiteral("trainingInfoForm");
}

// Looks the key up in its section. The same key may exist in several sections, so each heading
// carries the section along with the key.
QString Text(Section section, const char *key)
{
    return TextCtrl::Text(SectionName(section), QLatin1String(key));
}

QString Word(const char *key)
{
    return Text(Section::TrainingInfo, key);
}

// A coded setting's word; a code outside the table has none.
template <std::size_t N>
QString CodeWord(const std::array<const char *, N> &words, int code)
{
    // The sign is tested before the cast to an unsigned type. With kBallSizes, code 1 gives the
    // word for "_NORMAL", while 3 and -1 give an empty text.
    return code >= 0 && std::size_t(code) < N ? Word(words[std::size_t(code)]) : QString();
}

// In this and the following arrays the position is the code, so reordering or inserting an entry
// changes the words shown for existing exercises.
constexpr std::array<const char *, 3> kBallSizes{"_LARGE", "_NORMAL", "_SMALL"};
constexpr std::array<const char *, 3> kThreeSpeeds{"_FAST", "_MEDIUM", "_SLOW"};
constexpr std::array<const char *, 5> kCourses{"_CIRCLE", "_CROSS", "_AXIS", "_X-AXIS", "_Y-AXIS"};
constexpr std::array<const char *, 2> kDirections{"_CW", "_CCW"};
constexpr std::array<const char *, 4> kPatterns{"_SQUARE", "_AXIS", "_CIRCLE", "_CROSS"};
constexpr std::array<const char *, 2> kPlatforms{"_LARGE", "_SMALL"};
// Separate from kThreeSpeeds because the same setting is coded differently per kind: speed 1 is
// "_MEDIUM" for the target ball but "_SLOW" for the platform.
constexpr std::array<const char *, 2> kTwoSpeeds{"_FAST", "_SLOW"};
// Program 0 is "none", a word the member's home screen already uses.
constexpr std::array<const char *, 8> kMachinePrograms{"_NONE2",    "_SCIFIT_COURSE", "_SPRINT",    "_TWINPEAKS",
                                                       "_PEAKS",    "_PROGRESSIVE",   "_MULTIPEAK", "_RAMP"};

// Number 2 gives the word for "_SPRINT". Number 0 is taken from another section, so it must be
// caught before CodeWord, which looks only in the training-info texts. Numbers below 0 or above 7
// give an empty text.
QString MachineProgramName(int number)
{
    if (number == 0)
        return Text(Section::LoggedUser, kMachinePrograms[0]);
    return CodeWord(kMachinePrograms, number);
}

QString Whole(int value)
{
    return QString::number(value);
}

QString Decimal(double value)
{
    return FloatToText(value);
}

// A range's cell holds U+001A for its arrow, which the grid draws as one
// (DisplayedText in ProgramDetails.cpp).
QString Range(double lower, double upper)
{
    // The numbers go through Decimal like single values, so a range and a plain grade or speed are
    // written alike.
    return Decimal(lower) + QStringLiteral("  \u001A  ") + Decimal(upper);
}

// Short makers of headings, one per text section, that keep the table below readable. Only this
// one takes a speed unit; the other two leave it to the default of Heading.
constexpr Heading TI(const char *key, SpeedUnit unit = SpeedUnit::None)
{
    return {Section::TrainingInfo, key, unit};
}
constexpr Heading LU(const char *key)
{
    return {Section::LoggedUser, key};
}
constexpr Heading LW(const char *key)
{
    return {Section::LastWorkOut, key};
}

// Makes a column for a single row of values and leaves the step function null; StepValue does the
// reverse. A column must therefore match its layout's shape: one made here in a Steps layout would
// lead to a call through a null pointer.
Column Value(Heading heading, QString (*value)(const S &))
{
    return {heading, value, nullptr};
}
Column StepValue(Heading heading, QString (*step)(const Step &, int))
{
    return {heading, nullptr, step};
}

QString Duration(const S &s)
{
    return s.GetDurationText();
}

// Columns shared by several layouts. Layouts copies them into its table on the first call, so that
// call must come after this file's static objects are set up, not from another file's static
// initialiser.
const Column kDuration = Value(LU("_TIME2_TR"), Duration);
// Ignores the step itself and shows the number passed in, which ShowPlannedSettings counts from 1.
const Column kStepNumber = StepValue(TI("_SETS"), [](const Step &, int number) { return Whole(number); });
const Column kStepTime = StepValue(LU("_TIME2_TR"), [](const Step &step, int) { return step.GetTimeText(); });
const Column kStepHeartRate = StepValue(LW("_MeasuredHR"), [](const Step &step, int) { return Whole(step.GetHR()); });
// The meaning of a step's fields depends on the kind. GetRes is the elevation here, but a
// resistance for bikes and a climb rate for RateSteps; GetRpm is the speed in the treadmill and
// speed layouts.
const Column kStepGrade = StepValue(LU("_ELEV_TR"), [](const Step &step, int) { return Decimal(step.GetRes()); });
const Column kProgramSpeed = Value(TI("_SPEED", SpeedUnit::OfProgram), [](const S &s) { return Decimal(s.GetMachineSpeed()); });
const Column kTargetHeartRate = Value(LW("_MeasuredHR"), [](const S &s) { return Whole(s.GetHR()); });

// Built once, on the first call, and constant from then on. That is why FindSettingsLayout can
// hand out pointers into it that stay valid while the program runs.
const std::vector<SettingsLayout> &Layouts()
{
    using V = ProgramView;
    using enum Shape;
    namespace kinds = kiosk::kinds;
    // An entry holds the view, the kinds it serves, the shape and the columns from left to right.
    // The search takes the first entry that fits, so a kind listed twice under one view would use
    // only the earlier one.
    static const std::vector<SettingsLayout> layouts{
        // Balance platform.
        {V::Balance,
         {kinds::Maze},
         MazeColumn,
         {Value(TI("_MAZE_SIZE"), [](const S &s) { return Whole(s.GetMazeSize()); })}},
        {V::Balance,
         {kinds::TargetBall},
         OneRow,
         {Value(TI("_TARGET_BALL_SIZE"), [](const S &s) { return CodeWord(kBallSizes, s.GetBallSize()); }), kDuration,
          Value(TI("_SPEED"), [](const S &s) { return CodeWord(kThreeSpeeds, s.GetSpeed()); }),
          Value(TI("_COURSE"), [](const S &s) { return CodeWord(kCourses, s.GetCourse()); })}},
        {V::Balance,
         {kinds::Pattern},
         OneRow,
         {kDuration, Value(TI("_DIRECTION"), [](const S &s) { return CodeWord(kDirections, s.GetDirection()); }),
          Value(TI("_PATTERN"), [](const S &s) { return CodeWord(kPatterns, s.GetPattern()); })}},
        {V::Balance,
         {kinds::Platform},
         OneRow,
         {Value(TI("_PLATFORM"), [](const S &s) { return CodeWord(kPlatforms, s.GetPlatform()); }),
          Value(TI("_SPEED"), [](const S &s) { return CodeWord(kTwoSpeeds, s.GetSpeed()); })}},
        {V::Balance, {kinds::TimedTest}, OneRow, {kDuration}},
        {V::Balance, {kinds::Weighing, kinds::PostureTest, kinds::LeanTest}, Collapse, {}},

        // Machine programs.
        {V::MachineProgram,
         {kinds::HillProgram},
         OneRow,
         {kDuration, Value(TI("_LEVEL"), [](const S &s) { return Whole(s.GetLevel()); }),
          Value(TI("_HILLPROGRAM"), [](const S &s) { return MachineProgramName(s.GetProgramId()); })}},
        {V::MachineProgram,
         kinds::LevelPrograms,
         OneRow,
         {kDuration, Value(TI("_LEVEL"), [](const S &s) { return Whole(s.GetLevel()); })}},
        {V::MachineProgram, {kinds::HeartRateProgram}, OneRow, {kDuration, kTargetHeartRate}},
        {V::MachineProgram,
         {kinds::WattProgram},
         OneRow,
         {kDuration, Value(TI("_WATT"), [](const S &s) { return Whole(s.GetRes()); })}},
        {V::MachineProgram,
         {kinds::PedalRateProgram},
         OneRow,
         {kDuration, Value(LU("_RPM_TR"), [](const S &s) { return Whole(s.GetRpm()); })}},
        {V::MachineProgram,
         kinds::SpeedAndGradePrograms,
         OneRow,
         {kDuration, kProgramSpeed, Value(LU("_ELEV_TR"), [](const S &s) { return Decimal(s.GetGrade()); })}},
        {V::MachineProgram, {kinds::SpeedAndHeartRateProgram}, OneRow, {kDuration, kProgramSpeed, kTargetHeartRate}},
        {V::MachineProgram,
         {kinds::GradeProgram},
         OneRow,
         {kDuration, kProgramSpeed,
          Value(LU("_ELEV_TR"), [](const S &s) { return Range(s.GetMinGrade(), s.GetMaxGrade()); }),
          Value(TI("_GRADEPROGRAM"), [](const S &s) { return MachineProgramName(s.GetProgramId()); })}},
        {V::MachineProgram,
         {kinds::SpeedProgram},
         OneRow,
         {kDuration,
          Value(TI("_SPEED", SpeedUnit::OfProgram), [](const S &s) { return Range(s.GetMinSpeed(), s.GetMaxSpeed()); }),
          Value(LU("_ELEV_TR"), [](const S &s) { return Decimal(s.GetGrade()); }),
          Value(TI("_SPEEDPROGRAM"), [](const S &s) { return MachineProgramName(s.GetProgramId()); })}},
        {V::MachineProgram,
         {kinds::LevelSteps},
         Steps,
         {kStepNumber, kStepTime, StepValue(TI("_LEVEL"), [](const Step &step, int) { return Whole(step.GetLoad()); })}},
        {V::MachineProgram,
         {kinds::SpeedSteps},
         Steps,
         {kStepNumber, kStepTime,
          StepValue(TI("_SPEED", SpeedUnit::OfProgram), [](const Step &step, int) { return Decimal(step.GetRpm()); }),
          kStepGrade}},

        // Cardio step programs and the heart-rate zone.
        {V::Cardio,
         kinds::BikeStepPrograms,
         Steps,
         {kStepNumber,
          StepValue(LW("_RESISTANCE"), [](const Step &step, int) { return Decimal(step.GetRes()); }), kStepTime,
          kStepHeartRate, StepValue(TI("_RPM"), [](const Step &step, int) { return Decimal(step.GetRpm()); })}},
        {V::Cardio,
         {kinds::TreadmillSteps},
         Steps,
         {kStepNumber, StepValue(TI("_ELEV"), [](const Step &step, int) { return Decimal(step.GetRes()); }),
          StepValue(TI("_SPEED"), [](const Step &step, int) { return Decimal(step.GetRpm()); }), kStepTime,
          kStepHeartRate}},
        {V::Cardio,
         {kinds::RateSteps},
         Steps,
         {kStepNumber, StepValue(TI("_CLIMBRATE"), [](const Step &step, int) { return Decimal(step.GetRes()); }),
          kStepTime, kStepHeartRate}},
        {V::Cardio,
         {kinds::HeartRateZone},
         OneRow,
         {Value(LU("_TIME2_TR"), [](const S &s) { return s.GetTimeInZoneText(); }),
          Value(LW("_MeasuredHR"), [](const S &s) { return Whole(s.GetTargetHR()); }),
          Value(LW("_RESISTANCE"), [](const S &s) { return Whole(s.GetStartingWatt()); })}},

        // Ergometer step programs.
        {V::ErgometerSteps,
         kinds::ResistanceErgometers,
         Steps,
         {kStepNumber, kStepTime,
          StepValue(TI("_RESISTANCE"), [](const Step &step, int) { return Decimal(step.GetRes()); })}},
        {V::ErgometerSteps,
         {kinds::SpeedErgometer},
         Steps,
         {kStepNumber, kStepTime,
          StepValue(TI("_SPEED", SpeedUnit::Kmh), [](const Step &step, int) { return Decimal(step.GetRpm()); }),
          kStepGrade}},
    };
    return layouts;
}

}

// View and kind must both match, so a kind filed under another view is not found. Null means that
// no layout exists, and the caller has to check for it.
const SettingsLayout *FindSettingsLayout(ProgramView view, int kind)
{
    for (const SettingsLayout &layout : Layouts())
        if (layout.view == view && layout.kinds.contains(kind))
            return &layout;
    return nullptr;
}

QString HeadingText(const Heading &heading, const webTrprogSettings *settings)
{
    QString text = Text(heading.section, heading.key);
    // SpeedUnit::Kmh gets the km/h word whatever the settings say. OfProgram follows the settings:
    // "km/h" gives that word, and any other unit or no settings at all gives the mph word. A
    // heading without a speed unit stays as looked up.
    if (heading.unit == SpeedUnit::Kmh
        || (heading.unit == SpeedUnit::OfProgram && settings != nullptr && settings->GetSpeedUnits() == u"km/h"))
        text += Word("_KMH");
    else if (heading.unit == SpeedUnit::OfProgram)
        text += Word("_MPH");
    return text;
}

}

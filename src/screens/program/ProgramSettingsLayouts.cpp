#include "ProgramSettingsLayouts.h"

#include "model/webTrprogSettings.h"
#include "platform/Format.h"
#include "platform/TextCtrl.h"

#include <algorithm>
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
    return QStringLiteral("trainingInfoForm");
}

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
    return code >= 0 && std::size_t(code) < N ? Word(words[std::size_t(code)]) : QString();
}

constexpr std::array<const char *, 3> kBallSizes{"_LARGE", "_NORMAL", "_SMALL"};
constexpr std::array<const char *, 3> kThreeSpeeds{"_FAST", "_MEDIUM", "_SLOW"};
constexpr std::array<const char *, 5> kCourses{"_CIRCLE", "_CROSS", "_AXIS", "_X-AXIS", "_Y-AXIS"};
constexpr std::array<const char *, 2> kDirections{"_CW", "_CCW"};
constexpr std::array<const char *, 4> kPatterns{"_SQUARE", "_AXIS", "_CIRCLE", "_CROSS"};
constexpr std::array<const char *, 2> kPlatforms{"_LARGE", "_SMALL"};
constexpr std::array<const char *, 2> kTwoSpeeds{"_FAST", "_SLOW"};
// Program 0 is "none", a word the member's home screen already uses.
constexpr std::array<const char *, 8> kMachinePrograms{"_NONE2",    "_SCIFIT_COURSE", "_SPRINT",    "_TWINPEAKS",
                                                       "_PEAKS",    "_PROGRESSIVE",   "_MULTIPEAK", "_RAMP"};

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

// The arrow character is kept as the text has always carried it; the grid
// draws it.
QString Range(double lower, double upper)
{
    return Decimal(lower) + QStringLiteral("  \u001A  ") + Decimal(upper);
}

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

const Column kDuration = Value(LU("_TIME2_TR"), Duration);
const Column kStepNumber = StepValue(TI("_SETS"), [](const Step &, int number) { return Whole(number); });
const Column kStepTime = StepValue(LU("_TIME2_TR"), [](const Step &step, int) { return step.GetTimeText(); });
const Column kStepHeartRate = StepValue(LW("_MeasuredHR"), [](const Step &step, int) { return Whole(step.GetHR()); });
const Column kStepGrade = StepValue(LU("_ELEV_TR"), [](const Step &step, int) { return Decimal(step.GetRes()); });
const Column kProgramSpeed = Value(TI("_SPEED", SpeedUnit::OfProgram), [](const S &s) { return Decimal(s.GetMachineSpeed()); });
const Column kTargetHeartRate = Value(LW("_MeasuredHR"), [](const S &s) { return Whole(s.GetHR()); });

const std::vector<SettingsLayout> &Layouts()
{
    using F = Family;
    using enum Shape;
    static const std::vector<SettingsLayout> layouts{
        // Balance platform.
        {F::Balance, {18}, MazeColumn, {Value(TI("_MAZE_SIZE"), [](const S &s) { return Whole(s.GetMazeSize()); })}},
        {F::Balance,
         {19},
         OneRow,
         {Value(TI("_TARGET_BALL_SIZE"), [](const S &s) { return CodeWord(kBallSizes, s.GetBallSize()); }), kDuration,
          Value(TI("_SPEED"), [](const S &s) { return CodeWord(kThreeSpeeds, s.GetSpeed()); }),
          Value(TI("_COURSE"), [](const S &s) { return CodeWord(kCourses, s.GetCourse()); })}},
        {F::Balance,
         {20},
         OneRow,
         {kDuration, Value(TI("_DIRECTION"), [](const S &s) { return CodeWord(kDirections, s.GetDirection()); }),
          Value(TI("_PATTERN"), [](const S &s) { return CodeWord(kPatterns, s.GetPattern()); })}},
        {F::Balance,
         {21},
         OneRow,
         {Value(TI("_PLATFORM"), [](const S &s) { return CodeWord(kPlatforms, s.GetPlatform()); }),
          Value(TI("_SPEED"), [](const S &s) { return CodeWord(kTwoSpeeds, s.GetSpeed()); })}},
        {F::Balance, {23}, OneRow, {kDuration}},
        {F::Balance, {22, 24, 25}, Collapse, {}},

        // Machine programs.
        {F::MachineProgram,
         {26, 27, 29},
         OneRow,
         {kDuration, Value(TI("_LEVEL"), [](const S &s) { return Whole(s.GetLevel()); })}},
        {F::MachineProgram,
         {28},
         OneRow,
         {kDuration, Value(TI("_LEVEL"), [](const S &s) { return Whole(s.GetLevel()); }),
          Value(TI("_HILLPROGRAM"), [](const S &s) { return MachineProgramName(s.GetProgramId()); })}},
        {F::MachineProgram, {30}, OneRow, {kDuration, kTargetHeartRate}},
        {F::MachineProgram, {31}, OneRow, {kDuration, Value(TI("_WATT"), [](const S &s) { return Whole(s.GetRes()); })}},
        {F::MachineProgram, {32}, OneRow, {kDuration, Value(LU("_RPM_TR"), [](const S &s) { return Whole(s.GetRpm()); })}},
        {F::MachineProgram,
         {33, 34},
         OneRow,
         {kDuration, kProgramSpeed, Value(LU("_ELEV_TR"), [](const S &s) { return Decimal(s.GetGrade()); })}},
        {F::MachineProgram, {35}, OneRow, {kDuration, kProgramSpeed, kTargetHeartRate}},
        {F::MachineProgram,
         {36},
         OneRow,
         {kDuration, kProgramSpeed,
          Value(LU("_ELEV_TR"), [](const S &s) { return Range(s.GetMinGrade(), s.GetMaxGrade()); }),
          Value(TI("_GRADEPROGRAM"), [](const S &s) { return MachineProgramName(s.GetProgramId()); })}},
        {F::MachineProgram,
         {37},
         OneRow,
         {kDuration,
          Value(TI("_SPEED", SpeedUnit::OfProgram), [](const S &s) { return Range(s.GetMinSpeed(), s.GetMaxSpeed()); }),
          Value(LU("_ELEV_TR"), [](const S &s) { return Decimal(s.GetGrade()); }),
          Value(TI("_SPEEDPROGRAM"), [](const S &s) { return MachineProgramName(s.GetProgramId()); })}},
        {F::MachineProgram,
         {45},
         Steps,
         {kStepNumber, kStepTime, StepValue(TI("_LEVEL"), [](const Step &step, int) { return Whole(step.GetLoad()); })}},
        {F::MachineProgram,
         {46},
         Steps,
         {kStepNumber, kStepTime,
          StepValue(TI("_SPEED", SpeedUnit::OfProgram), [](const Step &step, int) { return Decimal(step.GetRpm()); }),
          kStepGrade}},

        // Cardio step programs and the heart-rate zone.
        {F::Cardio,
         {13, 15, 16, 17},
         Steps,
         {kStepNumber,
          StepValue(LW("_RESISTANCE"), [](const Step &step, int) { return Decimal(step.GetRes()); }), kStepTime,
          kStepHeartRate, StepValue(TI("_RPM"), [](const Step &step, int) { return Decimal(step.GetRpm()); })}},
        {F::Cardio,
         {14},
         Steps,
         {kStepNumber, StepValue(TI("_ELEV"), [](const Step &step, int) { return Decimal(step.GetRes()); }),
          StepValue(TI("_SPEED"), [](const Step &step, int) { return Decimal(step.GetRpm()); }), kStepTime,
          kStepHeartRate}},
        {F::Cardio,
         {47},
         Steps,
         {kStepNumber, StepValue(TI("_CLIMBRATE"), [](const Step &step, int) { return Decimal(step.GetRes()); }),
          kStepTime, kStepHeartRate}},
        {F::Cardio,
         {59},
         OneRow,
         {Value(LU("_TIME2_TR"), [](const S &s) { return s.GetTimeInZoneText(); }),
          Value(LW("_MeasuredHR"), [](const S &s) { return Whole(s.GetTargetHR()); }),
          Value(LW("_RESISTANCE"), [](const S &s) { return Whole(s.GetStartingWatt()); })}},

        // Ergometer step programs.
        {F::Ergometer,
         {49, 57},
         Steps,
         {kStepNumber, kStepTime,
          StepValue(TI("_RESISTANCE"), [](const Step &step, int) { return Decimal(step.GetRes()); })}},
        {F::Ergometer,
         {50},
         Steps,
         {kStepNumber, kStepTime,
          StepValue(TI("_SPEED", SpeedUnit::Kmh), [](const Step &step, int) { return Decimal(step.GetRpm()); }),
          kStepGrade}},
    };
    return layouts;
}

}

const SettingsLayout *FindSettingsLayout(Family family, int kind)
{
    for (const SettingsLayout &layout : Layouts())
        if (layout.family == family && std::ranges::find(layout.kinds, kind) != layout.kinds.end())
            return &layout;
    return nullptr;
}

QString HeadingText(const Heading &heading, const webTrprogSettings *settings)
{
    QString text = Text(heading.section, heading.key);
    if (heading.unit == SpeedUnit::Kmh
        || (heading.unit == SpeedUnit::OfProgram && settings != nullptr && settings->GetSpeedUnits() == u"km/h"))
        text += Word("_KMH");
    else if (heading.unit == SpeedUnit::OfProgram)
        text += Word("_MPH");
    return text;
}

}

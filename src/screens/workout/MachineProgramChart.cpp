/*
 * Draws the chart of a machine exercise: the recorded samples as lines, the planned values as
 * target areas. SetUpMachineProgramChart gives the series their looks and the axes their first
 * ranges; ShowMachineProgramChart then clears the series for an exercise, applies the titles and
 * axes of its machine group, adds the targets and finally the samples. The chart model is shared
 * and keeps its state between exercises, so whatever one exercise may change has to be set or
 * cleared again for the next. Targets are chosen by exercise type, lines by machine group.
 */
#include "MachineSamples.h"
#include "screens/ScreenTexts.h"
#include "TLastWorkOutForm.h"

#include "model/ExerciseKinds.h"
#include "model/webTrProgActivity.h"
#include "platform/Format.h"
#include "platform/Saturating.h"
#include "ui_TLastWorkOutForm.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

using kiosk::ChartSeries;
using kiosk::NamedSeries;
using kiosk::LastWorkOutText;
using kiosk::MachineGroup;
using kiosk::TrainingInfoText;
using kiosk::VerticalAxis;
namespace kinds = kiosk::kinds;
constexpr VerticalAxis L = VerticalAxis::Left;
constexpr VerticalAxis R = VerticalAxis::Right;

// ---------------------------------------------------------------- design

struct SeriesDesign
{
    // Has to name a series the chart holds, since NamedSeries dereferences the result of the
    // lookup.
    const char *name;
    kiosk::LineLook look;
};

// The axes of the three Perf series are only a start, as ApplyGroup sets them again for each group
// with a chart. The average heart rate stays on the right axis.
const SeriesDesign kLineDesigns[] = {
    {"HPC_SeriesPerf_Speed", {kiosk::kLineBlue, 2, false, true, 0, std::nullopt, L, true}},
    {"HPC_SeriesPerf_Elev", {kiosk::kLineGreen, 2, false, true, 0, std::nullopt, L, true}},
    {"HPC_SeriesPerf_Param3", {kiosk::TColorFromRgb(30, 145, 121), 2, false, true, 0, std::nullopt, L, true}},
    {"HPC_SeriesAverage_HR", {kiosk::kLineRed, 2, false, false, 50, std::nullopt, R, true}},
    {"HPC_SeriesSet_Speed", {kiosk::kLineBlue, 3, true, true, 0, std::nullopt, R, false}},
    {"HPC_SeriesSet_Elev", {kiosk::kLineGreen, 3, true, true, 0, std::nullopt, R, false}},
    {"HPC_SeriesTarget_HR", {kiosk::kLineRed, 3, true, true, 0, std::nullopt, L, false}},
};

struct AreaDesign
{
    const char *name;
    const char *title;
    kiosk::TColor colour;
};

// These titles stand until an exercise with a target replaces them with a translated one.
const AreaDesign kTargetDesigns[] = {
    {"HPC_SeriesTarget", "Target", kiosk::TColorFromRgb(68, 102, 163)},
    {"HPC_SeriesTarget2", "Target2", kiosk::TColorFromRgb(243, 156, 53)},
};

// ---------------------------------------------------------------- groups

// The series that take the three values of a sample.
struct ValueSeries
{
    // Takes speed_or_level of a sample; the second takes elevation_or_steps_or_rpm and the third
    // watt. The group decides which line that is.
    const char *first;
    const char *second;
    const char *third;
};

// Titles and axes a machine group gives the chart. A null key leaves the title
// as it was; an empty axis leaves the axis.
struct GroupSetUp
{
    QString speedTitle;
    QString elevTitle;
    std::optional<QString> param3Title;
    bool param3Active;
    std::array<VerticalAxis, 3> axes; // Perf_Speed, Perf_Elev, Perf_Param3
    std::optional<VerticalAxis> targetAxis;
    std::optional<VerticalAxis> target2Axis;
    QString leftTitle;
    QString rightTitle;
    ValueSeries values;
};

// Returns everything that differs between the groups as one value, so the chart code needs no
// switch of its own. speedUnits matters only to the left title of the speed and elevation group.
GroupSetUp SetUpOfGroup(MachineGroup group, const QString &speedUnits)
{
    const QString bpm = LastWorkOutText(QStringLiteral("_BPM"));
    switch (group) {
    case MachineGroup::SpeedElevation:
        // The third series is inactive here, so its title is left alone, yet it still receives the
        // watts of the samples.
        return {LastWorkOutText(QStringLiteral("_PERF_SPEED")),
                LastWorkOutText(QStringLiteral("_PERF_ELEV")),
                std::nullopt,
                false,
                {L, L, L},
                L,
                L,
                kiosk::SpeedElevationAxisTitle(speedUnits),
                bpm,
                {"HPC_SeriesPerf_Speed", "HPC_SeriesPerf_Elev", "HPC_SeriesPerf_Param3"}};
    case MachineGroup::Steps:
        // Levels fit the left axis's 0..20; steps and watts need the right
        // axis, which grows with them.
        return {QStringLiteral("Steps"),
                TrainingInfoText(QStringLiteral("_WATT")),
                TrainingInfoText(QStringLiteral("_LEVEL")),
                true,
                {R, R, L},
                std::nullopt,
                std::nullopt,
                QStringLiteral("Steps / Level"),
                kiosk::HeartRpmWattAxisTitle(),
                {"HPC_SeriesPerf_Param3", "HPC_SeriesPerf_Speed", "HPC_SeriesPerf_Elev"}};
    // Shares the set-up below just to return something; ShowMachineProgramChart does not apply it
    // to a machine without a chart.
    case MachineGroup::NoChart:
    case MachineGroup::LevelRpmWatt:
        break;
    }
    return {TrainingInfoText(QStringLiteral("_RPM")),
            TrainingInfoText(QStringLiteral("_WATT")),
            TrainingInfoText(QStringLiteral("_LEVEL")),
            true,
            {R, R, L},
            L,
            std::nullopt,
            TrainingInfoText(QStringLiteral("_LEVEL")),
            kiosk::HeartRpmWattAxisTitle(),
            {"HPC_SeriesPerf_Param3", "HPC_SeriesPerf_Speed", "HPC_SeriesPerf_Elev"}};
}

// Runs before the targets are added, because a target may then move its own series to another axis
// than the group's.
void ApplyGroup(kiosk::ChartModel &chart, const GroupSetUp &setUp)
{
    ChartSeries &speed = NamedSeries(chart, "HPC_SeriesPerf_Speed");
    ChartSeries &elev = NamedSeries(chart, "HPC_SeriesPerf_Elev");
    ChartSeries &param3 = NamedSeries(chart, "HPC_SeriesPerf_Param3");
    speed.SetTitle(setUp.speedTitle);
    elev.SetTitle(setUp.elevTitle);
    if (setUp.param3Title)
        param3.SetTitle(*setUp.param3Title);
    // Set for every group, so a Param3 line switched off by one exercise comes back with the next
    // that needs it.
    param3.SetActive(setUp.param3Active);
    speed.SetAxis(setUp.axes[0]);
    elev.SetAxis(setUp.axes[1]);
    param3.SetAxis(setUp.axes[2]);
    if (setUp.targetAxis)
        NamedSeries(chart, "HPC_SeriesTarget").SetAxis(*setUp.targetAxis);
    if (setUp.target2Axis)
        NamedSeries(chart, "HPC_SeriesTarget2").SetAxis(*setUp.target2Axis);
    chart.EditLeftAxis([&](kiosk::ChartAxis &axis) { axis.title = setUp.leftTitle; });
    chart.EditRightAxis([&](kiosk::ChartAxis &axis) { axis.title = setUp.rightTitle; });
}

// ---------------------------------------------------------------- targets

int Whole(double value)
{
    // Planned speed and grade are doubles but are plotted as whole numbers; a value too large for
    // an int saturates.
    return kiosk::SaturatedInt(value);
}

struct TargetTitle
{
    const char *key;
    bool trainingInfo; // section "trainingInfoForm", else the screen's own
};

QString TextOf(TargetTitle title)
{
    const QString key = QString::fromLatin1(title.key);
    return title.trainingInfo ? TrainingInfoText(key) : LastWorkOutText(key);
}

// One value held over the planned duration; the speed and grade programs hold
// a second one.
struct FlatTarget
{
    // AddMachineProgramTargets takes the first entry whose set holds the exercise type, so an
    // earlier entry wins where sets overlap.
    kiosk::KindSet kinds;
    TargetTitle title;
    int (*value)(const webTrprogSettings &);
    VerticalAxis axis;
    std::optional<TargetTitle> title2;
    // Null exactly where title2 is empty; AddFlatTarget checks title2 before it calls this, so the
    // two have to be filled in together.
    int (*value2)(const webTrprogSettings &);
};

// Plain functions of one signature, so that the table below can hold pointers to them.
int PlannedLevel(const webTrprogSettings &s) { return s.GetLevel(); }
int PlannedHeartRate(const webTrprogSettings &s) { return s.GetHR(); }
int PlannedResistance(const webTrprogSettings &s) { return s.GetRes(); }
int PlannedPedalRate(const webTrprogSettings &s) { return s.GetRpm(); }
int PlannedSpeed(const webTrprogSettings &s) { return Whole(s.GetMachineSpeed()); }
int PlannedGrade(const webTrprogSettings &s) { return Whole(s.GetGrade()); }

// The axis has to suit the size of the value: levels, speeds and grades go to the left axis with
// its fixed 0..20, while heart rate, resistance and pedal rate go to the right one, which grows
// with the samples.
const FlatTarget kFlatTargets[] = {
    {kinds::LevelPrograms, {"_TARGET_LEV", false}, PlannedLevel, L, std::nullopt, nullptr},
    {{kinds::HeartRateProgram}, {"_TARGETHR", true}, PlannedHeartRate, R, std::nullopt, nullptr},
    {{kinds::WattProgram}, {"_TARGET_RES", false}, PlannedResistance, R, std::nullopt, nullptr},
    {{kinds::PedalRateProgram}, {"_TARGET_RPM", false}, PlannedPedalRate, R, std::nullopt, nullptr},
    {kinds::SpeedAndGradePrograms, {"_TARGET_SPEED", false}, PlannedSpeed, L, TargetTitle{"_TARGET_GRADE", false},
     PlannedGrade},
    {{kinds::SpeedAndHeartRateProgram}, {"_TARGETHR", true}, PlannedHeartRate, R, std::nullopt, nullptr},
    {{kinds::GradeProgram}, {"_TARGET_SPEED", false}, PlannedSpeed, L, std::nullopt, nullptr},
    {{kinds::SpeedProgram}, {"_TARGET_GRADE", false}, PlannedGrade, L, std::nullopt, nullptr},
};

// What the first step's parameter makes a kind-45 target; a parameter outside
// the list reads as 0, a level.
struct StepTarget
{
    TargetTitle title;
    VerticalAxis axis;
};

StepTarget StepTargetOfParameter(double parameter)
{
    // The parameter is compared exactly, so 0, 1, 4 or 2.5 all end at the level title on the left
    // axis.
    if (parameter == 2)
        return {{"_TARGET_RES", false}, R};
    if (parameter == 3)
        return {{"_TARGETHR", false}, R};
    if (parameter == 5)
        return {{"_TARGET_RPM", false}, R};
    return {{"_TARGET_LEV", false}, L};
}

// The running end of the steps; a server's durations cannot wrap it.
class StepEnd
{
public:
    // Returns the end of the step just added: durations of 60 and 90 give 60, then 150.
    double Add(int seconds)
    {
        end = kiosk::SaturatingAdd(end, seconds);
        return double(end);
    }

private:
    qint64 end = 0;
};

// Two points of equal value, at 0 and at the planned duration, make a level area. The points are
// appended, so the caller must have cleared both series.
void AddFlatTarget(const FlatTarget &flat, const webTrprogSettings &settings, ChartSeries &target,
                   ChartSeries &target2)
{
    const double duration = settings.GetDuration();
    target.SetTitle(TextOf(flat.title));
    target.SetAxis(flat.axis);
    target.Add(0, flat.value(settings));
    target.Add(duration, flat.value(settings));
    // Also switches the second target off, which an earlier speed and grade exercise may have left
    // on.
    target2.SetActive(flat.title2.has_value());
    if (!flat.title2)
        return;
    target2.SetTitle(TextOf(*flat.title2));
    target2.SetAxis(flat.axis);
    target2.Add(0, flat.value2(settings));
    target2.Add(duration, flat.value2(settings));
}

// Each point stands at the end of a step and carries the load of the following one. Loads 3 and 5
// lasting 60 and 90 seconds give (1, 3), (60, 5) and (150, 5). The steps must not be empty.
void AddLevelSteps(const kiosk::SetList &steps, ChartSeries &target, ChartSeries &target2)
{
    const StepTarget shape = StepTargetOfParameter(steps.front()->GetParameter());
    target.SetTitle(TextOf(shape.title));
    target.SetAxis(shape.axis);
    target2.SetActive(false);
    StepEnd end;
    target.Add(1, steps.front()->GetLoad());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The last step has no successor and repeats its own load, which carries the area to the
        // end of the programme.
        const webTrprogSet &next = *steps[std::min(i + 1, steps.size() - 1)];
        target.Add(end.Add(steps[i]->GetTime()), next.GetLoad());
    }
}

void AddSpeedOrHeartRateSteps(const webTrprogSettings &settings, ChartSeries &target, ChartSeries &target2)
{
    const kiosk::SetList &steps = settings.GetSets();
    const webTrprogSet &first = *steps.front();
    // The first step alone decides the axis of the target and whether the second target is shown.
    const bool heartRate = first.GetParameter() == 3;
    target2.SetActive(!heartRate);
    target.SetAxis(heartRate ? R : L);
    if (!heartRate)
        target2.SetAxis(L);
    const double duration = settings.GetDuration();
    if (first.GetParameter() == 0 || first.GetParameter() == 1) {
        target.SetTitle(LastWorkOutText(QStringLiteral("_TARGET_SPEED")));
        target2.SetTitle(LastWorkOutText(QStringLiteral("_TARGET_GRADE")));
        const int speed = Whole(settings.GetMachineSpeed());
        target.Add(0, speed);
        target.Add(duration, speed);
    } else {
        target.SetTitle(LastWorkOutText(QStringLiteral("_TARGETHR")));
        target.Add(0, first.GetHR());
        target.Add(duration, first.GetHR());
    }
    // For a step not led by heart rate, the rpm field feeds the target titled speed and the res
    // field the one titled grade.
    const auto addPoint = [&](double x, const webTrprogSet &step, bool byHeartRate) {
        if (byHeartRate) {
            target.Add(x, step.GetHR());
        } else {
            target.Add(x, Whole(step.GetRpm()));
            target2.Add(x, Whole(step.GetRes()));
        }
    };
    addPoint(1, first, heartRate);
    StepEnd end;
    // As in AddLevelSteps, the values of the next step are placed at the end of the current one.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const webTrprogSet &next = *steps[std::min(i + 1, steps.size() - 1)];
        addPoint(end.Add(steps[i]->GetTime()), next, steps[i]->GetParameter() == 3);
    }
}

constexpr int kChartGap = 5;
constexpr int kBelowGrid = 10;

}

// Sets what does not depend on an exercise. The target titles, axes and ranges given here are
// starting values that ShowMachineProgramChart and its helpers overwrite.
void TLastWorkOutForm::SetUpMachineProgramChart()
{
    kiosk::ChartModel &chart = ui->HPCExerciseChart->Model();
    for (const SeriesDesign &design : kLineDesigns) {
        NamedSeries(chart, design.name).SetLook(design.look);
    }
    for (const AreaDesign &design : kTargetDesigns) {
        ChartSeries &series = NamedSeries(chart, design.name);
        series.SetTitle(QString::fromLatin1(design.title));
        series.SetColour(design.colour);
        series.SetWidth(0);
        series.SetTransparency(40);
        // Stairs hold a value until the next point, which is why the step functions put the next
        // step's value at each step's end.
        series.SetStairs(true);
    }
    chart.SetBackColour(kiosk::kChartBack);
    kiosk::SetSampleChartAxes(chart);
}

// Hides the chart when there are no settings, no samples or no chart for the machine. In the
// remaining case it fills the chart but leaves its visibility as it was.
void TLastWorkOutForm::ShowMachineProgramChart(webTrProgActivity *activity)
{
    kiosk::ChartModel &chart = ui->HPCExerciseChart->Model();
    // Cleared before the first return, so that a hidden chart does not keep the points of the
    // previous exercise.
    for (const char *name : {"HPC_SeriesPerf_Speed", "HPC_SeriesAverage_HR", "HPC_SeriesPerf_Elev",
                             "HPC_SeriesPerf_Param3", "HPC_SeriesTarget", "HPC_SeriesTarget2"})
        NamedSeries(chart, name).Clear();
    const webTrprogSettings *settings = activity != nullptr ? activity->GetSettings() : nullptr;
    if (settings == nullptr) {
        ui->HPCExerciseChart->hide();
        return;
    }
    chart.EditBottomAxis(
        [](kiosk::ChartAxis &axis) { axis.title = kiosk::LoggedUserText(QStringLiteral("lblTime_Quiro")); });
    const QRect scroller = ui->pnlExListScroller_Quiro->geometry();
    const QRect scifit = ui->StringGridScifit->geometry();
    // Placed by the current geometry of the scroller panel and the grid above, so those have to be
    // laid out before this runs.
    ui->HPCExerciseChart->move(scroller.x() + scroller.width() + kChartGap, scifit.y() + scifit.height() + kBelowGrid);

    const MachineGroup group = kiosk::MachineGroupOf(activity->GetMachineId());
    const GroupSetUp setUp = SetUpOfGroup(group, settings->GetSpeedUnits());
    if (group != MachineGroup::NoChart)
        ApplyGroup(chart, setUp);

    // A copy, because the first sample's time is changed below and the activity's own record must
    // stay as it is.
    QList<resultPOMS> samples = settings->GetPoms();
    if (samples.isEmpty()) {
        chart.EditBottomAxis([](kiosk::ChartAxis &axis) { axis.minimum = 0; });
        ui->HPCExerciseChart->hide();
        return;
    }
    // The first sample stands at the start of the axis, wherever the machine
    // began counting; one at 0 or before starts the axis there.
    samples.front().time = std::min(samples.front().time, 1);
    // A first sample at 45 has been moved to 1, which SampleTimeLabel writes as "0:00"; one at -3
    // stays there and starts the axis at -3.
    const double start = samples.front().time;
    chart.EditBottomAxis([&](kiosk::ChartAxis &axis) {
        axis.minimum = start;
        axis.maximum = settings->GetDuration();
    });
    // Comes after ApplyGroup, so that the axis of the exercise's target prevails over that of the
    // group.
    AddMachineProgramTargets(activity);
    if (group == MachineGroup::NoChart) {
        ui->HPCExerciseChart->hide();
        return;
    }

    ChartSeries &first = NamedSeries(chart, setUp.values.first);
    ChartSeries &second = NamedSeries(chart, setUp.values.second);
    ChartSeries &third = NamedSeries(chart, setUp.values.third);
    ChartSeries &heartRate = NamedSeries(chart, "HPC_SeriesAverage_HR");
    kiosk::RightAxisMaximum right;
    // The axis reaches the later of planned duration and last sample: planned 600 with a sample at
    // 615 ends at 615.
    double end = settings->GetDuration();
    for (const resultPOMS &sample : samples) {
        const double t = sample.time;
        // Only the first series carries time labels; the others add bare points at the same times.
        first.Add(t, sample.speed_or_level, kiosk::SampleTimeLabel(sample.time));
        second.Add(t, sample.elevation_or_steps_or_rpm);
        third.Add(t, sample.watt);
        heartRate.Add(t, sample.hr);
        right.Take(sample);
        end = std::max(end, t);
    }
    chart.EditRightAxis([&](kiosk::ChartAxis &axis) { axis.maximum = right.Value(); });
    chart.EditBottomAxis([&](kiosk::ChartAxis &axis) { axis.maximum = end; });
}

// Appends to the target series without clearing them; ShowMachineProgramChart does that
// beforehand. An exercise type in neither table nor step set adds nothing.
void TLastWorkOutForm::AddMachineProgramTargets(webTrProgActivity *activity)
{
    const webTrprogSettings *settings = activity != nullptr ? activity->GetSettings() : nullptr;
    if (settings == nullptr)
        return;
    kiosk::ChartModel &chart = ui->HPCExerciseChart->Model();
    ChartSeries &target = NamedSeries(chart, "HPC_SeriesTarget");
    ChartSeries &target2 = NamedSeries(chart, "HPC_SeriesTarget2");
    const int kind = activity->GetExerciseType();
    for (const FlatTarget &flat : kFlatTargets)
        if (flat.kinds.contains(kind))
            return AddFlatTarget(flat, *settings, target, target2);
    // The check for empty sets protects both step functions, which read the first step unasked.
    if (!kinds::MachineStepPrograms.contains(kind) || settings->GetSets().empty())
        return;
    if (kind == kinds::LevelSteps)
        AddLevelSteps(settings->GetSets(), target, target2);
    else
        AddSpeedOrHeartRateSteps(*settings, target, target2);
}

/*
 * Checks the machine program chart on the workout form, from the label and axis helpers up to the
 * drawn series. Most tests give the form an exercise with samples and a plan, let it fill the
 * chart, and compare what the chart's model then holds. The machine decides which performed values
 * are drawn and on which axis, while the program kind and its steps decide the target curves. The
 * form is shown before visibility is checked, because a widget in a hidden window never counts as
 * visible.
 */
#include "MachineChartSupport.h"

#include "common/RelativeCost.h"

#include "screens/workout/MachineSamples.h"
#include "ui_TLastWorkOutForm.h"

#include <QImage>
#include <cmath>
#include <limits>

namespace workouttest {
namespace {

using kiosk::VerticalAxis;

// Seconds 0 and 1 both read 0:00. From 10 on, only whole half minutes get a label, so 29 and 45
// stay blank. Minutes do not roll over into hours, as 3600 gives 60:00.
TEST(SampleTimeLabel, ReadsMinutesAndSecondsAtTheFirstSecondsAndEveryHalfMinute)
{
    const std::pair<int, const char *> cases[] = {
        {0, "0:00"},  {1, "0:00"},  {5, "0:05"},  {9, "0:09"},   {10, ""},      {29, ""},      {45, ""},
        {30, "0:30"}, {60, "1:00"}, {90, "1:30"}, {150, "2:30"}, {600, "10:00"}, {3600, "60:00"}, {-5, ""},
    };
    for (auto [seconds, label] : cases)
        EXPECT_EQ(kiosk::SampleTimeLabel(seconds), QString::fromLatin1(label)) << seconds;
}

// A value that passes the current maximum lifts it to 20 above that value, with the fraction cut
// off. So 185 gives 205, 200 then changes nothing, and 250.7 gives 270.7, cut to 270. Sums beyond
// the int range stop at intMax.
TEST(RightAxisMaximum, StaysAt180UntilPassedThenReaches20Above)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr int intMax = std::numeric_limits<int>::max();
    const struct
    {
        const char *name;
        std::vector<resultPOMS> samples;
        int expected;
    } cases[] = {
        {"all at or below 180", {{1, 180, 20, 180, 180}, {2, 90, 0, 0, 0}}, 180},
        {"heart rate 185", {{1, 185, 0, 0, 0}}, 205},
        {"a later 200 stays below", {{1, 185, 0, 0, 0}, {2, 200, 0, 0, 0}}, 205},
        {"watts 250.7 after both", {{1, 185, 0, 0, 0}, {2, 200, 0, 0, 0}, {3, 0, 0, 0, 250.7}}, 270},
        {"level counts although drawn left", {{1, 0, 190.5, 0, 0}}, 210},
        {"NaN is no value", {{1, 0, nan, nan, nan}}, 180},
        {"huge values saturate", {{1, 0, 1e300, 0, 0}}, intMax},
        {"highest heart rate saturates", {{1, intMax, 0, 0, 0}, {2, 0, 3e9, 0, 0}}, intMax},
    };
    for (const auto &c : cases) {
        // The maximum carries over from one sample to the next, so each case needs its own.
        kiosk::RightAxisMaximum right;
        for (const resultPOMS &sample : c.samples)
            right.Take(sample);
        EXPECT_EQ(right.Value(), c.expected) << c.name;
    }
}

class MachineProgramChartTest : public MachineChartTest
{
protected:
    kiosk::ChartModel &Chart() { return Ui().HPCExerciseChart->Model(); }
    // The chart is made visible before it is filled, so if it is hidden afterwards, the fill hid
    // it. The fill is called directly, without selecting a row.
    webTrProgActivity &Show(int kind, int machineId, QList<resultPOMS> samples, int duration = 600,
                            const QString &units = QStringLiteral("km/h"))
    {
        webTrProgActivity &activity = GiveProgram(kind, machineId, std::move(samples), duration, units);
        Form().show();
        Ui().HPCExerciseChart->show();
        form->ShowMachineProgramChart(&activity);
        return activity;
    }
};

const QList<resultPOMS> kTwoSamples{{1, 100, 5, 2, 150}, {30, 110, 6, 3, 160}};

// The test neither shows nor fills the chart itself; selecting row 1 has to do both.
TEST_F(MachineProgramChartTest, SelectionShowsTheChartBelowTheSummary)
{
    GiveProgram(26, 5, kTwoSamples, 600);
    Form().show();
    Select(1);
    EXPECT_TRUE(Ui().HPCExerciseChart->isVisible());
    EXPECT_EQ(Ui().HPCExerciseChart->pos(), QPoint(476, 315));
    EXPECT_EQ(Points(Chart(), "HPC_SeriesPerf_Param3").size(), 2);
}

// The kind stays 26, so the differences come from the machine and the units. Machines 20, 22 and
// 30 draw speed on the left axis and leave Param3 inactive. Machines 16 and 5 activate Param3 and
// move the Speed series to the right axis, titled as steps or RPM. Empty units read as mph.
TEST_F(MachineProgramChartTest, EachMachineGroupTitlesItsSeriesAndAxes)
{
    const QString speedKmh = QStringLiteral("Speed (km/h) / Elevation");
    const QString speedMph = QStringLiteral("Speed (mph) / Elevation");
    const QString heartRpmWatt = QStringLiteral("Heart rate / RPM / Watts");
    const struct
    {
        int machine;
        const char *units;
        QString left;
        QString right;
        QString speedTitle;
        bool param3Active;
        VerticalAxis speedAxis;
    } cases[] = {
        {20, "km/h", speedKmh, QStringLiteral("Heart rate"), QStringLiteral("Performed speed"), false,
         VerticalAxis::Left},
        {22, "mph", speedMph, QStringLiteral("Heart rate"), QStringLiteral("Performed speed"), false,
         VerticalAxis::Left},
        {30, "", speedMph, QStringLiteral("Heart rate"), QStringLiteral("Performed speed"), false,
         VerticalAxis::Left},
        {16, "km/h", QStringLiteral("Steps / Level"), heartRpmWatt, QStringLiteral("Steps"), true, VerticalAxis::Right},
        {5, "km/h", QStringLiteral("Level"), heartRpmWatt, QStringLiteral("RPM"), true,
         VerticalAxis::Right},
    };
    for (const auto &c : cases) {
        Show(26, c.machine, kTwoSamples, 600, QString::fromLatin1(c.units));
        EXPECT_EQ(Chart().LeftAxis().title, c.left) << c.machine;
        EXPECT_EQ(Chart().RightAxis().title, c.right) << c.machine;
        EXPECT_EQ(Chart().BottomAxis().title, QStringLiteral("Time")) << c.machine;
        EXPECT_EQ(Series(Chart(), "HPC_SeriesPerf_Speed").Title(), c.speedTitle) << c.machine;
        EXPECT_EQ(Series(Chart(), "HPC_SeriesPerf_Speed").Axis(), c.speedAxis) << c.machine;
        EXPECT_EQ(Series(Chart(), "HPC_SeriesPerf_Param3").Active(), c.param3Active) << c.machine;
        EXPECT_TRUE(Ui().HPCExerciseChart->isVisible()) << c.machine;
    }
}

// One series carries the time labels, here the speed, so elevation and heart rate expect empty
// ones at the same times.
TEST_F(MachineProgramChartTest, SpeedMachinesDrawSpeedAndElevationWithLabelsOnTheSpeed)
{
    Show(33, 20, {{1, 100, 8.5, 2.5, 0}, {30, 120, 9.0, 3.0, 0}});
    EXPECT_EQ(Points(Chart(), "HPC_SeriesPerf_Speed"), (PointList{{1, 8.5, "0:00"}, {30, 9.0, "0:30"}}));
    EXPECT_EQ(Points(Chart(), "HPC_SeriesPerf_Elev"), (PointList{{1, 2.5, ""}, {30, 3.0, ""}}));
    EXPECT_EQ(Points(Chart(), "HPC_SeriesAverage_HR"), (PointList{{1, 100, ""}, {30, 120, ""}}));
}

// On these machines the series names do not match what they hold. From the sample {1, 100, 5, 40,
// 150.5}, Param3 takes the level 5 and the time label, Speed takes the steps or RPM 40, and Elev
// takes the watts 150.5.
TEST_F(MachineProgramChartTest, StepsAndLevelMachinesFillTheSameSeriesAlike)
{
    const QList<resultPOMS> samples{{1, 100, 5, 40, 150.5}, {30, 110, 6, 45, 160}};
    std::map<std::string, PointList> drawn[2];
    const int machines[] = {16, 5};
    for (int i = 0; i < 2; ++i) {
        Show(26, machines[i], samples);
        for (const char *name : {"HPC_SeriesPerf_Speed", "HPC_SeriesPerf_Elev", "HPC_SeriesPerf_Param3",
                                 "HPC_SeriesAverage_HR"})
            drawn[i][name] = Points(Chart(), name);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[1]["HPC_SeriesPerf_Param3"], (PointList{{1, 5, "0:00"}, {30, 6, "0:30"}}));
    EXPECT_EQ(drawn[1]["HPC_SeriesPerf_Speed"], (PointList{{1, 40, ""}, {30, 45, ""}}));
    EXPECT_EQ(drawn[1]["HPC_SeriesPerf_Elev"], (PointList{{1, 150.5, ""}, {30, 160, ""}}));
}

// Show makes the chart visible first, so the fill must hide it, and it must leave the samples
// undrawn.
TEST_F(MachineProgramChartTest, MachinesWithoutAChartHideIt)
{
    for (int machine : {11, 17}) {
        Show(26, machine, kTwoSamples);
        EXPECT_FALSE(Ui().HPCExerciseChart->isVisible()) << machine;
        EXPECT_TRUE(Points(Chart(), "HPC_SeriesPerf_Speed").empty()) << machine;
        EXPECT_TRUE(Points(Chart(), "HPC_SeriesPerf_Param3").empty()) << machine;
        EXPECT_TRUE(Points(Chart(), "HPC_SeriesAverage_HR").empty()) << machine;
    }
}

// A first sample at second 7 is drawn at 1 with that second's label, 0:00, and keeps its values.
// One at 0 stays there, and the axis then begins at 0 as well.
TEST_F(MachineProgramChartTest, FirstSampleStandsAtTheStartOfTheAxis)
{
    Show(26, 5, {{7, 100, 5, 40, 150}, {30, 110, 6, 45, 160}});
    EXPECT_EQ(Points(Chart(), "HPC_SeriesPerf_Param3").front(), (DrawnPoint{1, 5, "0:00"}));
    EXPECT_EQ(Chart().BottomAxis().minimum, 1);

    Show(26, 5, {{0, 100, 5, 40, 150}, {30, 110, 6, 45, 160}});
    EXPECT_EQ(Points(Chart(), "HPC_SeriesPerf_Param3").front(), (DrawnPoint{0, 5, "0:00"}));
    EXPECT_EQ(Chart().BottomAxis().minimum, 0);
}

// The axis ends at the later of the planned duration and the last sample: 1200 against 900 gives
// 1200, and 600 against 905 gives 905. A longer plan does not stretch the curve.
TEST_F(MachineProgramChartTest, TimeAxisSpansThePlanOrTheLastSample)
{
    Show(26, 5, {{1, 100, 5, 40, 150}, {900, 110, 6, 45, 160}}, 1200);
    EXPECT_EQ(Chart().BottomAxis().minimum, 1);
    EXPECT_EQ(Chart().BottomAxis().maximum, 1200);
    EXPECT_EQ(Points(Chart(), "HPC_SeriesPerf_Param3").back().x, 900);

    Show(26, 5, {{1, 100, 5, 40, 150}, {905, 110, 6, 45, 160}}, 600);
    EXPECT_EQ(Chart().BottomAxis().maximum, 905);
}

TEST_F(MachineProgramChartTest, RightAxisFollowsHeartRatesAndValues)
{
    Show(26, 5, {{1, 185, 5, 40, 150}, {30, 200, 6, 45, 160}, {60, 120, 6, 45, 250.7}});
    EXPECT_EQ(Chart().RightAxis().maximum, 270);
    EXPECT_EQ(Chart().LeftAxis().maximum, 20);
}

// Covers no exercise, an exercise without settings, and settings without samples. The chart is
// shown again before each fill, so that an earlier hide cannot make a later check pass.
TEST_F(MachineProgramChartTest, NothingToDrawHidesTheChart)
{
    Form().show();
    Ui().HPCExerciseChart->show();
    form->ShowMachineProgramChart(nullptr);
    EXPECT_FALSE(Ui().HPCExerciseChart->isVisible());

    webTrProgActivity &withoutSettings = GiveProgram(26, 5, kTwoSamples, 600);
    // The settings can be dropped only after GiveProgram, which writes the samples and duration
    // into them.
    withoutSettings.SetSettings(nullptr);
    Form().show();
    Ui().HPCExerciseChart->show();
    form->ShowMachineProgramChart(&withoutSettings);
    EXPECT_FALSE(Ui().HPCExerciseChart->isVisible());

    Show(26, 5, {});
    EXPECT_FALSE(Ui().HPCExerciseChart->isVisible());
    EXPECT_EQ(Chart().BottomAxis().minimum, 0);
}

// Filling twice from the same exercise shows whether points pile up: three samples must give 3
// points, not 6, and the level target 2, not 4. The sample of zeros still counts.
TEST_F(MachineProgramChartTest, ARefillShowsNothingOfTheExerciseBefore)
{
    webTrProgActivity &first = GiveProgram(26, 5, {{1, 100, 5, 40, 150}, {30, 110, 6, 45, 160}, {60, 0, 0, 0, 0}}, 60);
    Form().show();
    form->ShowMachineProgramChart(&first);
    form->ShowMachineProgramChart(&first);
    EXPECT_EQ(Points(Chart(), "HPC_SeriesPerf_Param3").size(), 3);
    EXPECT_EQ(Points(Chart(), "HPC_SeriesTarget").size(), 2);
}

// The pictures are not compared with anything; the test requires only that the chart is visible
// and that each file is written.
TEST_F(MachineProgramChartTest, ScreenshotsOfEachGroupAndAStepPlan)
{
    const struct
    {
        const char *name;
        int kind;
        int machine;
    } cases[] = {
        {"machine_chart_speed_elevation", 33, 20},
        {"machine_chart_steps", 26, 16},
        {"machine_chart_level_rpm_watt", 26, 5},
        {"machine_chart_step_plan_46", 46, 20},
    };
    for (const auto &c : cases) {
        // On machine 20 the fourth sample value is an elevation, kept around 4; on the others it
        // is steps or RPM around 60.
        webTrProgActivity &activity =
            GiveProgram(c.kind, c.machine, Ride(900, 5, 1.0, c.machine == 20 ? 4 : 60), 900);
        webTrprogSettings &plan = *activity.GetSettings();
        plan.SetLevel(8);
        plan.SetMachineSpeed(7.5);
        plan.SetGrade(2);
        // Six steps of 150 seconds fill the planned 900.
        for (int s = 0; s < 6; ++s) {
            auto step = std::make_unique<webTrprogSet>();
            step->SetTime(150);
            step->SetRpm(5 + s);
            step->SetRes(s % 3);
            plan.GetSets().push_back(std::move(step));
        }
        Form().show();
        form->imgListUpClick();
        ASSERT_TRUE(Ui().HPCExerciseChart->isVisible()) << c.name;
        Ui().HPCExerciseChart->Refresh();
        SaveScreenshot(*form, QString::fromLatin1(c.name));
    }
}

// ---------------------------------------------------------------- targets

struct StepValues
{
    int time;
    int load;
    double speed;
    double grade;
    int hr;
    // Picks what the step aims at. The cases use 2 for resistance and 3 for heart rate, while 0
    // means a level in kind 45 but speed and grade in kind 46. In kind 45 the value 1 falls back
    // to a level.
    int parameter;
};

// `plan` sets the single values first and `steps` are appended after it; the kinds with one fixed
// target leave `steps` empty.
struct TargetCase
{
    const char *name;
    int kind;
    std::function<void(webTrprogSettings &)> plan;
    std::vector<StepValues> steps;
    PointList target;
    PointList target2;
    QString title;
    VerticalAxis axis;
    bool target2Active;
};

// Steps are added after those already there, and the settings take ownership of them. Speed goes
// in through SetRpm and grade through SetRes.
void AddSteps(webTrprogSettings &settings, const std::vector<StepValues> &steps)
{
    for (const StepValues &v : steps) {
        auto step = std::make_unique<webTrprogSet>();
        step->SetTime(v.time);
        step->SetLoad(v.load);
        step->SetRpm(v.speed);
        step->SetRes(v.grade);
        step->SetHR(v.hr);
        step->SetParameter(v.parameter);
        settings.GetSets().push_back(std::move(step));
    }
}

// A fixed plan gives two points, at 0 and at the duration. Each step gives a point where it
// starts, the first at second 1, and the last value is repeated at the end: steps of 60, 120 and
// 60 seconds start at 1, 60 and 180 and end at 240. Fractions are cut off, so 8.7 draws as 8. The
// machine is 5 in every case, so it cannot cause a difference.
TEST_F(MachineProgramChartTest, TargetsDrawThePlanPointForPoint)
{
    const QString level = QStringLiteral("Target level");
    const QString heartRate = QStringLiteral("Target heart rate");
    const TargetCase cases[] = {
        {"level, kind 26", 26,
         [](webTrprogSettings &s) {
             s.SetLevel(8);
             s.SetDuration(1200);
         },
         {}, {{0, 8, ""}, {1200, 8, ""}}, {}, level, VerticalAxis::Left, false},
        {"heart rate, kind 30", 30,
         [](webTrprogSettings &s) {
             s.SetHR(130);
             s.SetDuration(600);
         },
         {}, {{0, 130, ""}, {600, 130, ""}}, {}, QStringLiteral("Heart rate"), VerticalAxis::Right, false},
        {"speed and grade, kind 33", 33,
         [](webTrprogSettings &s) {
             s.SetMachineSpeed(8.7);
             s.SetGrade(2.5);
             s.SetDuration(900);
         },
         {}, {{0, 8, ""}, {900, 8, ""}}, {{0, 2, ""}, {900, 2, ""}}, QStringLiteral("Target speed"),
         VerticalAxis::Left, true},
        {"speed in miles stays in miles, kind 36", 36,
         [](webTrprogSettings &s) {
             // Nothing is converted: 5.5 is cut to 5, where a change to km/h would have given 8.
             s.SetSpeedUnits(QStringLiteral("mph"));
             s.SetMachineSpeed(5.5);
             s.SetDuration(600);
         },
         {}, {{0, 5, ""}, {600, 5, ""}}, {}, QStringLiteral("Target speed"), VerticalAxis::Left, false},
        {"level steps, kind 45", 45, [](webTrprogSettings &s) { s.SetDuration(240); },
         {{60, 5, 0, 0, 0, 0}, {120, 8, 0, 0, 0, 0}, {60, 3, 0, 0, 0, 0}},
         {{1, 5, ""}, {60, 8, ""}, {180, 3, ""}, {240, 3, ""}}, {}, level, VerticalAxis::Left, false},
        {"one resistance step, kind 45", 45, [](webTrprogSettings &s) { s.SetDuration(300); },
         {{300, 6, 0, 0, 0, 2}}, {{1, 6, ""}, {300, 6, ""}}, {}, QStringLiteral("Target resistance"),
         VerticalAxis::Right, false},
        {"unknown parameter reads as a level, kind 45", 45, [](webTrprogSettings &s) { s.SetDuration(300); },
         {{300, 6, 0, 0, 0, 1}}, {{1, 6, ""}, {300, 6, ""}}, {}, level, VerticalAxis::Left, false},
        {"heart-rate steps, kind 46", 46, [](webTrprogSettings &s) { s.SetDuration(600); },
         {{300, 0, 0, 0, 120, 3}, {300, 0, 0, 0, 140, 3}},
         {{0, 120, ""}, {1, 120, ""}, {300, 140, ""}, {600, 120, ""}, {600, 140, ""}}, {}, heartRate,
         VerticalAxis::Right, false},
        {"speed and grade steps, kind 46", 46,
         [](webTrprogSettings &s) {
             // Kind 46 adds a point at 0 and one at the end to the first target. Here both are 0,
             // like the machine speed; in the heart-rate case both are the first step's 120. The
             // added end point comes before the last step's, hence {300, 0} and then {300, 8}.
             s.SetMachineSpeed(0);
             s.SetDuration(300);
         },
         {{120, 0, 6.5, 1.0, 0, 0}, {180, 0, 8.2, 3.9, 0, 0}},
         {{0, 0, ""}, {1, 6, ""}, {120, 8, ""}, {300, 0, ""}, {300, 8, ""}}, {{1, 1, ""}, {120, 3, ""}, {300, 3, ""}},
         QStringLiteral("Target speed"), VerticalAxis::Left, true},
    };
    for (const TargetCase &c : cases) {
        webTrProgActivity &activity = GiveProgram(c.kind, 5, kTwoSamples, 600);
        c.plan(*activity.GetSettings());
        AddSteps(*activity.GetSettings(), c.steps);
        Form().show();
        form->ShowMachineProgramChart(&activity);
        const kiosk::ChartSeries &target = Series(Chart(), "HPC_SeriesTarget");
        const kiosk::ChartSeries &target2 = Series(Chart(), "HPC_SeriesTarget2");
        EXPECT_EQ(Points(Chart(), "HPC_SeriesTarget"), c.target) << c.name;
        EXPECT_EQ(Points(Chart(), "HPC_SeriesTarget2"), c.target2) << c.name;
        EXPECT_EQ(target.Title(), c.title) << c.name;
        EXPECT_EQ(target.Axis(), c.axis) << c.name;
        EXPECT_EQ(target2.Active(), c.target2Active) << c.name;
        if (c.target2Active) {
            EXPECT_EQ(target2.Axis(), VerticalAxis::Left) << c.name;
        }
    }
}

// Without steps, kind 46 draws no target at all, not even the two added points. With extreme
// steps, values are held within the int range while times may go beyond it.
TEST_F(MachineProgramChartTest, StepProgramsWithoutStepsOrWithHugeValuesDrawSafely)
{
    webTrProgActivity &empty = GiveProgram(46, 5, kTwoSamples, 600);
    Form().show();
    form->ShowMachineProgramChart(&empty);
    EXPECT_TRUE(Points(Chart(), "HPC_SeriesTarget").empty());
    EXPECT_TRUE(Points(Chart(), "HPC_SeriesTarget2").empty());

    constexpr int intMax = std::numeric_limits<int>::max();
    const auto showSteps = [&](bool huge) {
        webTrProgActivity &program = GiveProgram(46, 5, kTwoSamples, 600);
        if (huge) {
            // NaN has no int value; the added point at the start is expected to read 0.
            program.GetSettings()->SetMachineSpeed(std::numeric_limits<double>::quiet_NaN());
            // 1e300 and -1e300 must come out as the largest and smallest int, and two lengths of
            // intMax add up to more than an int holds.
            AddSteps(*program.GetSettings(), {{intMax, 0, 1e300, -1e300, 0, 0}, {intMax, 0, 0, 0, 0, 0}});
        } else {
            AddSteps(*program.GetSettings(), {{120, 0, 6.5, 1.0, 0, 0}, {180, 0, 8.2, 3.9, 0, 0}});
        }
        Form().show();
        form->ShowMachineProgramChart(&program);
        SettleCharts(*form);
    };
    showSteps(true);
    const PointList target = Points(Chart(), "HPC_SeriesTarget");
    // Two added points, two step starts and the end make five; the indexed checks below rely on
    // them.
    ASSERT_EQ(target.size(), 5u);
    EXPECT_EQ(target.front(), (DrawnPoint{0, 0, ""}));
    EXPECT_EQ(target[1], (DrawnPoint{1, intMax, ""}));
    // 2.0 makes this a double product; in int it would overflow.
    EXPECT_EQ(target.back().x, 2.0 * intMax);
    EXPECT_EQ(Points(Chart(), "HPC_SeriesTarget2")[0].y, std::numeric_limits<int>::min());
    // And they paint at the cost of ordinary steps.
    const auto grab = [&] { EXPECT_FALSE(Ui().HPCExerciseChart->grab().toImage().isNull()); };
    // Both sides use the same grab, so what differs is the program that showSteps sets up. A huge
    // time span or value range must not make painting much slower.
    const kiosktest::Costs costs = kiosktest::CompareCosts(grab, grab, 3, showSteps);
    EXPECT_TRUE(costs.OddWithin(4)) << "ordinary " << costs.ordinaryMs << " ms, huge " << costs.oddMs << " ms";
}

}
}

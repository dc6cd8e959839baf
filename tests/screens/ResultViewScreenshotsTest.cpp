/*
 * Takes one visit of seven exercises through the last-workout form and saves a picture of each
 * result view once its main contents have been checked. The constructor puts the shipped colours
 * into the globals, the static builders make the exercises, and Pick() selects a row and waits for
 * the charts. Rows in the list follow the order in which the exercises are added, from row 1. The
 * weight unit is a global too, and takes effect when a row is picked again.
 */
#include "WorkoutTestSupport.h"

#include "common/TestPaths.h"
#include "platform/IniFile.h"
#include "model/Units.h"
#include "platform/widgets/ChartView.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QChart>
#include <QLegend>
#include <cmath>
#include <tuple>

namespace workouttest {
namespace {

// The cardio, ergometer, body composition and strength views as a member sees
// them, in the result colours a fresh kiosk ships with; the pictures go to
// screenshots/workout beside the test program.
class ResultViewScreenshotsTest : public WorkoutTest
{
protected:
    ResultViewScreenshotsTest()
    {
        const kiosk::IniFile shipped(kiosktest::builtProgramPath("Kiosk.ini"));
        const auto colour = [&](const char *key) {
            // A key that is absent reads as 0, which the check of gOverPerformedColor near the end
            // would reveal for that colour.
            return shipped.readInteger(QStringLiteral("Settings"), QString::fromLatin1(key), 0);
        };
        gNotPerformedColor = colour("NotPerformedColor");
        gUnderPerformedColor = colour("UnderPerformedColor");
        gFullPerformedColor = colour("FullPerformedColor");
        gOverPerformedColor = colour("OverPerformedColor");
    }
    ~ResultViewScreenshotsTest() override
    {
        // The colours are globals and would otherwise carry over into tests that run later in the
        // same process.
        gNotPerformedColor = gUnderPerformedColor = gFullPerformedColor = gOverPerformedColor = 0;
    }

    static std::unique_ptr<webTrProgActivity> Cardio(const QString &name, int kind, int seconds)
    {
        auto exercise = Exercise(kind, name, QStringLiteral("F"));
        webTrprogSettings &settings = *exercise->GetSettings();
        // The plan lasts 120 + 240 + 120 = 480 seconds, whatever time was performed.
        for (const auto &[duration, watts] : {std::pair{120, 100}, {240, 150}, {120, 110}}) {
            auto step = std::make_unique<webTrprogSet>();
            step->SetTime(duration);
            step->SetRes(watts);
            settings.GetSets().push_back(std::move(step));
        }
        // One sample every 5 seconds up to and including the end: 900 seconds give 180.
        for (int t = 5; t <= seconds; t += 5) {
            auto sample = std::make_unique<webTrprogSet>();
            sample->SetTime(t);
            const double wave = std::sin(t / 40.0);
            // Kinds 14 and 50 get small values, from 1 to 5. The others follow the planned watts,
            // 100, 150 and 110, changing at 120 and 360 seconds, give or take 8.
            sample->SetRes(kind == 14 || kind == 50 ? 3 + 2 * wave : (t < 120 ? 100 : t < 360 ? 150 : 110) + 8 * wave);
            sample->SetRpm(kind == 14 || kind == 50 ? 9 + wave : 80 + 6 * wave);
            // The whole-number division raises the pulse by one beat every 12 seconds, so 900
            // seconds add 75.
            sample->SetHR(110 + t / 12 + int(4 * wave));
            settings.GetResults().push_back(std::move(sample));
        }
        settings.SetTargetHR(135);
        settings.SetResultDuration(seconds);
        // The totals are set apart from the samples and need not agree with them; the ergometer
        // checks look for these 210 calories.
        settings.SetCalories(210);
        settings.SetMaxHR(152);
        settings.SetAvgHR(131);
        settings.SetLinearDistance(6240);
        settings.SetVerticalDistance(95);
        settings.SetAvgMets(7);
        return exercise;
    }
    static std::unique_ptr<webTrProgActivity> Strength()
    {
        auto press = Exercise(1, QStringLiteral("Chest press"), QStringLiteral("U"));
        press->GetSettings()->SetUnits(QStringLiteral("kg"));
        // Against 10 × 40 kg, the first set falls short in repetitions, the second matches, the
        // third has more load and the fourth is never performed, so the rows cover each kind of
        // result.
        AddSets(*press, {{40000, 10, 120}, {40000, 10, 120}, {40000, 10, 120}, {40000, 10, 120}},
                {{40000, 8, 118}, {40000, 10, 121}, {45000, 10, 125}});
        return press;
    }
    static std::unique_ptr<webTrProgActivity> BodyComposition()
    {
        auto scale = Exercise(38, QStringLiteral("Body composition"), QStringLiteral("F"));
        webTrprogSettings &s = *scale->GetSettings();
        s.SetAgeInTest(41);
        s.SetGender(QStringLiteral("M"));
        s.SetFatPercent(23.4);
        s.SetBmi(24.6);
        s.SetBmr(1734.56);
        s.SetWeightInTest(80.5);
        s.SetHeightInTest(181);
        // The figures fit together: fat 18.8 and fat-free 61.7 add up to the weight, 80.5.
        s.SetFatMass(18.8);
        s.SetFatFreeMass(61.7);
        s.SetTbw(44.1);
        s.SetTbwPercent(54.8);
        s.SetVisceralScore(7);
        s.SetMetabolicAge(38);
        s.SetBoneMass(3.2);
        s.SetMuscleMass(58.5);
        return scale;
    }
    // Picks the row in the exercise list, as a tap does, and lets the screen settle.
    void Pick(int row)
    {
        // Setting the row that is already current need not report a selection, so the handler is
        // called directly then; the second unit of the body composition relies on this.
        if (Ui().StringGrid1->Row() != row) {
            Ui().StringGrid1->SetRow(row);
        } else {
            bool canSelect = true;
            form->StringGrid1SelectCell(0, row, canSelect);
        }
        SettleCharts(*form);
        ASSERT_EQ(Ui().StringGrid1->Row(), row);
    }
    kiosk::ChartModel &Cardio() { return Ui().chartCardio->Model(); }
    qsizetype PointsOf(const char *series) { return Cardio().Series(QString::fromLatin1(series))->Points().size(); }
    // The chart is drawn: its plot has room and axes, and its legend shows.
    void ExpectChartLaidOut(kiosk::ChartView &chart)
    {
        ASSERT_TRUE(chart.isVisible());
        EXPECT_FALSE(chart.chart()->plotArea().isEmpty());
        EXPECT_FALSE(chart.chart()->axes(Qt::Horizontal).isEmpty());
        EXPECT_FALSE(chart.chart()->legend()->markers().isEmpty());
    }
};

TEST_F(ResultViewScreenshotsTest, EveryLayoutAndGrid)
{
    auto visit = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
    kiosk::ActivityList &exercises = visit->GetActivities();
    exercises.push_back(Cardio(QStringLiteral("Bike steps"), 13, 420));
    exercises.push_back(Cardio(QStringLiteral("Treadmill"), 14, 900));
    exercises.push_back(Cardio(QStringLiteral("Heart rate ride"), 59, 900));
    exercises.push_back(Cardio(QStringLiteral("Ergometer ride"), 49, 480));
    exercises.push_back(Cardio(QStringLiteral("Ergometer run"), 50, 600));
    exercises.push_back(BodyComposition());
    exercises.push_back(Strength());
    GiveVisits(std::move(visit), true);
    Form();
    form->show();

    // The cardio layouts: the planned steps, the speed and elevation without
    // a plan, and the target heart rate.
    Pick(1);
    ExpectChartLaidOut(*Ui().chartCardio);
    // Two points for each of the three planned steps. The axis ends at the performed 420 seconds,
    // not at the planned 480.
    EXPECT_EQ(PointsOf("SeriesRes"), 6);
    EXPECT_EQ(Cardio().BottomAxis().maximum, 420);
    SaveWorkoutScreenshot(*form, QStringLiteral("cardio_resistance"));
    Pick(2);
    ExpectChartLaidOut(*Ui().chartCardio);
    // The treadmill has the same planned steps, yet this view draws none of them.
    EXPECT_EQ(PointsOf("SeriesRes"), 0);
    EXPECT_EQ(PointsOf("SeriesRPM_Average"), 900 / 5 + 1);
    SaveWorkoutScreenshot(*form, QStringLiteral("cardio_speed_elevation"));
    Pick(3);
    ExpectChartLaidOut(*Ui().chartCardio);
    // Here the series holds the target heart rate of 135 set in Cardio().
    EXPECT_EQ(Cardio().Series(QStringLiteral("SeriesRes"))->Points().back().y, 135);
    SaveWorkoutScreenshot(*form, QStringLiteral("cardio_heart_rate_zone"));

    // The ergometers: the totals over the chart, which sits beside the list.
    for (const auto &[row, name, lastTitle] :
         {std::tuple{4, "ergometer_resistance", "Avg. METs"}, {5, "ergometer_speed_elevation", "Climb"}}) {
        Pick(row);
        ExpectChartLaidOut(*Ui().chartCardio);
        EXPECT_EQ(Ui().chartCardio->pos(), QPoint(476, 315)) << name;
        EXPECT_EQ(Ui().StringGridSets->Cells(5, 0), QString::fromLatin1(lastTitle)) << name;
        EXPECT_EQ(Ui().StringGridSets->Cells(1, 1), QStringLiteral("210")) << name;
        ExpectEveryCellWhole(*Ui().StringGridSets);
        SaveWorkoutScreenshot(*form, QString::fromLatin1(name));
    }

    // The body composition in both forms, with its scroller.
    for (const auto &[unit, name, weight] : {std::tuple{"kg", "body_composition_metric", QStringLiteral("80.5")},
                                             {"lb", "body_composition_imperial", FormatWeight(QStringLiteral("lb"), 1, 80500)}}) {
        // Set before the pick, which redraws the grid; in the second pass row 6 is already
        // current.
        gWeightUnit = QString::fromLatin1(unit);
        Pick(6);
        EXPECT_TRUE(Ui().pnlSetsScroller->isVisible()) << name;
        EXPECT_EQ(Ui().StringGridSets->Cells(0, 6), QStringLiteral("Weight (%1)").arg(QLatin1String(unit))) << name;
        EXPECT_EQ(Ui().StringGridSets->Cells(1, 6), weight) << name;
        ExpectEveryCellWhole(*Ui().StringGridSets);
        SaveWorkoutScreenshot(*form, QString::fromLatin1(name));
    }

    // Strength rows in every result colour.
    gWeightUnit = QStringLiteral("kg");
    Pick(7);
    // Rows 1, 3 and 4 hold the set short of repetitions, the one over its load and the one not
    // performed.
    EXPECT_EQ(Ui().StringGridSets->Objects(0, 1), 1);
    EXPECT_EQ(Ui().StringGridSets->Objects(0, 3), 3);
    EXPECT_EQ(Ui().StringGridSets->Objects(0, 4), 0);
    EXPECT_NE(gOverPerformedColor, 0);
    ExpectEveryCellWhole(*Ui().StringGridSets);
    SaveWorkoutScreenshot(*form, QStringLiteral("rows_of_every_flag"));
}

}
}

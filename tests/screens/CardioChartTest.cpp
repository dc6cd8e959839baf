/*
 * Checks how a cardio exercise's planned steps and recorded samples become the series, axes and
 * titles of a chart. Cardio() builds an exercise that the fixture owns, Fill() draws it with the
 * layout its kind selects, and Points() turns a series into tuples that compare as a whole. Tests
 * often fill the one chart several times, so a later fill also shows whether anything of the
 * earlier one was left behind. The last test goes through the form instead, with the exercise
 * moved into the member's visit.
 */
#include "WorkoutTestSupport.h"

#include "platform/ChartModel.h"
#include "screens/workout/CardioChart.h"
#include "ui_TLastWorkOutForm.h"

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace workouttest {
namespace {

using kiosk::CardioLayout;
using Point = std::tuple<double, double, std::string>;

class CardioChartTest : public WorkoutTest
{
protected:
    CardioChartTest() { kiosk::SetUpCardioChart(chart); }

    // A ride of the kind with its planned steps (seconds, resistance) and
    // samples (seconds, resistance, pedal rate, heart rate).
    webTrProgActivity &Cardio(int kind, kiosktest::Steps steps, kiosktest::Steps samples)
    {
        // The vector owns each exercise through a pointer, so adding another ride does not move
        // the exercises already made.
        activities.push_back(Exercise(kind, QStringLiteral("Ride"), QStringLiteral("F")));
        return AddSteps(*activities.back(), steps, samples);
    }
    // Makes the exercise the only one of the member's last visit.
    webTrProgActivity &GiveVisitOf(webTrProgActivity &exercise)
    {
        auto visit = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
        // The exercise is found by address and its ownership moves to the visit, which leaves a
        // null slot in the fixture's list. The caller gets the reference back from the stored
        // visit.
        for (auto &owned : activities)
            if (owned.get() == &exercise)
                visit->GetActivities().push_back(std::move(owned));
        return *GiveVisits(std::move(visit), true).GetActivities().front();
    }
    void Fill(const webTrProgActivity &activity)
    {
        kiosk::FillCardioChart(chart, activity, kiosk::CardioLayoutOfKind(activity.GetExerciseType()));
    }
    const kiosk::ChartSeries &Series(const char *name) const { return *chart.Series(QString::fromLatin1(name)); }
    std::vector<Point> Points(const char *name) const
    {
        std::vector<Point> points;
        for (const kiosk::ChartPoint &p : Series(name).Points())
            points.emplace_back(p.x, p.y, p.label.toStdString());
        return points;
    }

    kiosk::ChartModel chart;
    std::vector<std::unique_ptr<webTrProgActivity>> activities;
};

TEST_F(CardioChartTest, PlannedStepsAreStairsLabelledWithTheirSeconds)
{
    // Each step gives two points at its own load, one where it starts and one where it ends, and
    // the next step starts at the running sum: 60, then 60 + 120 = 180, then 240. The shared x
    // makes the vertical edge of the stair. The load 150.9 loses its fraction and is drawn at 150.
    Fill(Cardio(13, {{60, 100}, {120, 150.9}, {60, 100}}, {}));
    EXPECT_EQ(Points("SeriesRes"), (std::vector<Point>{{0, 100, "0"},
                                                       {60, 100, "60"},
                                                       {60, 150, "60"},
                                                       {180, 150, "180"},
                                                       {180, 100, "180"},
                                                       {240, 100, "240"}}));
    EXPECT_TRUE(Series("SeriesRes").Active());
    EXPECT_TRUE(Series("SeriesRes").Dotted());
    EXPECT_EQ(Series("SeriesRes").Axis(), kiosk::VerticalAxis::Left);
    // Without samples the axis runs to the plan's end; with them, to the
    // last sample, and steps that outlast it run past the axis.
    EXPECT_EQ(chart.BottomAxis().maximum, 240);
    // The maximum is the largest value plus 20, here 150 + 20. The right axis has no values, so it
    // stays at 0 + 20.
    EXPECT_EQ(chart.LeftAxis().maximum, 170);
    EXPECT_EQ(chart.LeftAxis().increment, 20);
    EXPECT_EQ(chart.RightAxis().maximum, 20);
    Fill(Cardio(13, {{60, 100}, {120, 150.9}, {60, 100}}, {{30, 100, 80, 120}}));
    EXPECT_EQ(chart.BottomAxis().maximum, 30);
}

TEST_F(CardioChartTest, WithoutSamplesTheAxesKeepTheirSmallestRange)
{
    for (int kind : {13, 47, 14, 59}) {
        Fill(Cardio(kind, {}, {}));
        EXPECT_EQ(chart.BottomAxis().minimum, 0) << kind;
        // The time axis gets no headroom, unlike the two vertical axes, so with nothing to show it
        // runs from 0 to 0.
        EXPECT_EQ(chart.BottomAxis().maximum, 0) << kind;
        EXPECT_EQ(chart.LeftAxis().maximum, 20) << kind;
        EXPECT_EQ(chart.LeftAxis().increment, 5) << kind;
        EXPECT_EQ(chart.RightAxis().maximum, 20) << kind;
        for (const auto &series : chart.AllSeries())
            EXPECT_TRUE(series->Points().isEmpty()) << kind << " " << series->Name().toStdString();
    }

    // An activity without settings draws the same way.
    webTrProgActivity &bare = Cardio(13, {}, {{10, 100, 60, 120}});
    // The results hang on the settings, so the sample's 100 goes with them; if it still counted,
    // the left maximum would be 120.
    bare.SetSettings(nullptr);
    Fill(bare);
    EXPECT_TRUE(Series("SeriesPerfResistance").Points().isEmpty());
    EXPECT_EQ(chart.LeftAxis().maximum, 20);
}

TEST_F(CardioChartTest, SamplesStartAtTheOriginAndSetTheMaxima)
{
    Fill(Cardio(13, {}, {{12, 40, 80.6, 130}, {24, 35, 90, 150}}));
    // The first sample comes at second 12, so a point at 0, 0 is put before it. Two samples
    // therefore give three points. The pedal rate 80.6 is cut to 80.
    EXPECT_EQ(Points("SeriesPerfResistance"), (std::vector<Point>{{0, 0, ""}, {12, 40, ""}, {24, 35, ""}}));
    EXPECT_EQ(Points("SeriesHR_Average"), (std::vector<Point>{{0, 0, ""}, {12, 130, ""}, {24, 150, ""}}));
    EXPECT_EQ(Points("SeriesRPM_Average"), (std::vector<Point>{{0, 0, ""}, {12, 80, ""}, {24, 90, ""}}));
    EXPECT_EQ(chart.BottomAxis().maximum, 24);
    EXPECT_EQ(chart.LeftAxis().maximum, 60);
    // Heart rate and pedal rate share the right axis, and the larger of 150 and 90 decides: 150 +
    // 20.
    EXPECT_EQ(chart.RightAxis().maximum, 170);

    // A first sample at second 0 stands where the added origin would, so the line begins at 41 and
    // has no extra point.
    Fill(Cardio(13, {}, {{0, 41, 0, 0}, {5, 41, 0, 0}}));
    EXPECT_EQ(Points("SeriesPerfResistance").front(), (Point{0, 41, ""}));
    EXPECT_EQ(Series("SeriesHR_Average").Points().size(), 2);

    // The left step widens past 40.
    for (const auto &[largest, increment] : {std::pair{40, 5}, {41, 20}}) {
        Fill(Cardio(47, {}, {{10, double(largest), 0, 0}}));
        EXPECT_EQ(chart.LeftAxis().increment, increment) << largest;
    }
}

TEST_F(CardioChartTest, TreadmillDrawsElevationAndSpeedOnTheLeft)
{
    Fill(Cardio(14, {{60, 300}}, {{10, 2.5, 7.9, 100}, {20, -3.5, -1, 90}}));
    // Fractions are cut toward zero, so -3.5 becomes -3; rounding down would give -4.
    EXPECT_EQ(Points("SeriesPerfResistance"), (std::vector<Point>{{0, 0, ""}, {10, 2, ""}, {20, -3, ""}}));
    EXPECT_EQ(Points("SeriesRPM_Average"), (std::vector<Point>{{0, 0, ""}, {10, 7, ""}, {20, -1, ""}}));
    // The plan's step of 300 is not drawn in this layout and does not stretch the left axis
    // either.
    EXPECT_TRUE(Series("SeriesRes").Points().isEmpty());
    EXPECT_FALSE(Series("SeriesRes").Active());
    EXPECT_EQ(Series("SeriesRPM_Average").Axis(), kiosk::VerticalAxis::Left);
    // Elevation and speed share this axis, so the larger of 2 and 7 decides: 7 + 20. The right
    // axis has the heart rate alone, 100 + 20.
    EXPECT_EQ(chart.LeftAxis().maximum, 27);
    EXPECT_EQ(chart.RightAxis().maximum, 120);

    // Values below zero never pull the maxima under it.
    Fill(Cardio(13, {}, {{10, -50, -20, 0}}));
    EXPECT_EQ(Points("SeriesPerfResistance").back(), (Point{10, -50, ""}));
    // The search for the largest value starts from 0; taken from the sample alone, -50 + 20 would
    // put the maximum at -30.
    EXPECT_EQ(chart.LeftAxis().maximum, 20);
    EXPECT_EQ(chart.RightAxis().maximum, 20);
}

TEST_F(CardioChartTest, HeartRateZoneDrawsASolidTargetLineOverTheSamples)
{
    webTrProgActivity &zone = Cardio(59, {{60, 500}}, {{300, 120, 70, 125}, {900, 130, 80, 128}});
    zone.GetSettings()->SetTargetHR(130);
    Fill(zone);
    // The line is flat at the target and runs from 0 to the last sample at 900, with a label at
    // its end. The planned step of 500 is left out, which the left maximum of 130 + 20 confirms.
    EXPECT_EQ(Points("SeriesRes"), (std::vector<Point>{{0, 130, ""}, {900, 130, "900"}}));
    EXPECT_FALSE(Series("SeriesRes").Dotted());
    EXPECT_EQ(Series("SeriesRes").Axis(), kiosk::VerticalAxis::Right);
    EXPECT_EQ(Series("SeriesRPM_Average").Axis(), kiosk::VerticalAxis::Right);
    // The target counts toward the maximum: 130 + 20 = 150, where the highest measured heart rate
    // would give 128 + 20 = 148.
    EXPECT_EQ(chart.RightAxis().maximum, 150);
    EXPECT_EQ(chart.LeftAxis().maximum, 150);

    webTrProgActivity &unridden = Cardio(59, {}, {});
    unridden.GetSettings()->SetTargetHR(130);
    Fill(unridden);
    // The target line takes its length from the samples, so without them it is not drawn and its
    // 130 does not raise the axis.
    EXPECT_TRUE(Series("SeriesRes").Points().isEmpty());
    EXPECT_EQ(chart.RightAxis().maximum, 20);

    // The zone made this series solid in the same chart, so a stair layout has to set the dots
    // again.
    Fill(Cardio(13, {{60, 100}}, {}));
    EXPECT_TRUE(Series("SeriesRes").Dotted());
}

TEST_F(CardioChartTest, EachLayoutTitlesItsSeriesAndAxes)
{
    const struct
    {
        int kind;
        const char *rate;
        const char *resistance;
        // The treadmill row expects a single space here, since that layout draws no planned line.
        const char *planned;
        const char *left;
        const char *right;
    } cases[] = {
        {13, "RPM", "Resistance (Watts)", "Target resistance", "Watts", "Heart rate / RPM"},
        {59, "RPM", "Resistance (Watts)", "Target heart rate", "Watts", "Heart rate / RPM"},
        {14, "Speed (km/h)", "Elevation", " ", "Elevation / Speed", "Heart rate"},
    };
    for (const auto &c : cases) {
        // The kinds follow one another in the same chart, so each fill must replace the titles of
        // the one before.
        Fill(Cardio(c.kind, {}, {}));
        EXPECT_EQ(Series("SeriesRPM_Average").Title(), QString::fromUtf8(c.rate)) << c.kind;
        EXPECT_EQ(Series("SeriesPerfResistance").Title(), QString::fromUtf8(c.resistance)) << c.kind;
        EXPECT_EQ(Series("SeriesRes").Title(), QString::fromUtf8(c.planned)) << c.kind;
        EXPECT_EQ(chart.LeftAxis().title, QString::fromUtf8(c.left)) << c.kind;
        EXPECT_EQ(chart.RightAxis().title, QString::fromUtf8(c.right)) << c.kind;
        EXPECT_FALSE(Series("SeriesHR").Active()) << c.kind;
        EXPECT_FALSE(Series("SeriesSpeed").Active()) << c.kind;
    }
}

TEST_F(CardioChartTest, ValuesAtTheEndsOfTheirRangeSaturate)
{
    const int most = std::numeric_limits<int>::max();
    Fill(Cardio(13, {{most, 1e300}, {most, std::nan("")}}, {{10, -1e300, 1e300, most}}));
    // Two steps of 2147483647 seconds add up to 4294967294, which an int cannot hold, so the sum
    // needs a wider type. A load of 1e300 stops at the largest int and a NaN becomes 0.
    EXPECT_EQ(Points("SeriesRes"), (std::vector<Point>{{0, most, "0"},
                                                       {4294967294.0 / 2, most, "2147483647"},
                                                       {4294967294.0 / 2, 0, "2147483647"},
                                                       {4294967294.0, 0, "4294967294"}}));
    EXPECT_EQ(Points("SeriesPerfResistance").back(), (Point{10, std::numeric_limits<int>::min(), ""}));
    // The headroom is added beyond the int range: 2147483647 + 20 = 2147483667. Done in int, the
    // sum would overflow.
    EXPECT_EQ(chart.LeftAxis().maximum, 2147483667.0);
    EXPECT_EQ(chart.RightAxis().maximum, 2147483667.0);
}

TEST_F(CardioChartTest, TheSelectionPicksTheLayoutByKind)
{
    // The reference points into the member's visit, so the type can still be read after the form
    // has drawn the exercise.
    webTrProgActivity &run = GiveVisitOf(Cardio(50, {}, {{10, 3, 8, 100}, {20, 4, 9, 110}}));
    Form();
    form->show();
    bool canSelect = true;
    form->StringGrid1SelectCell(0, 1, canSelect);
    const kiosk::ChartModel &shown = Ui().chartCardio->Model();
    EXPECT_EQ(shown.Series(QStringLiteral("SeriesPerfResistance"))->Title(), QStringLiteral("Elevation"));
    // The two samples plus the added origin.
    EXPECT_EQ(shown.Series(QStringLiteral("SeriesRPM_Average"))->Points().size(), 3);
    EXPECT_EQ(Ui().chartCardio->pos(), QPoint(476, 315));
    EXPECT_EQ(run.GetExerciseType(), 50);

    for (int kind : {49, 57})
        EXPECT_EQ(kiosk::ErgometerLayoutOfKind(kind), CardioLayout::Resistance) << kind;
    // The general lookup gives this kind the same layout that the ergometer lookup gives 49 and
    // 57.
    EXPECT_EQ(kiosk::CardioLayoutOfKind(47), CardioLayout::Resistance);
}

}
}

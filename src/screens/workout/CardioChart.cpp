/*
 * Draws one cardio activity as a line chart, with planned values behind performed samples, in one
 * of three layouts. SetUpCardioChart gives the series and axes their fixed look. Each
 * FillCardioChart then clears the points, applies the titles and axes of the layout, draws the
 * lines and finally sizes the axes. A Maxima object travels through the drawing functions and
 * carries what ApplyMaxima needs at the end. The form's two methods fill the same chart and differ
 * only in how they map the exercise type to a layout.
 */
#include "CardioChart.h"

#include "TLastWorkOutForm.h"
#include "model/ExerciseKinds.h"
#include "model/webTrProgActivity.h"
#include "platform/ChartModel.h"
#include "platform/Format.h"
#include "platform/Saturating.h"
#include "platform/TextCtrl.h"
#include "ui_TLastWorkOutForm.h"

#include <algorithm>
#include <optional>

namespace kiosk {

namespace {

constexpr TColor kRed = TColorFromRgb(255, 0, 0);
constexpr TColor kGreen = TColorFromRgb(0, 128, 0);

// Ties a series name to its fixed look; the axis and dotting given here may be changed later by a
// fill.
struct SeriesDesign
{
    const char *name;
    LineLook look;
};

// The planned lines are broad, pale stairs; the performed ones solid lines with
// a circle on every sample.
const SeriesDesign kSeries[] = {
    {"SeriesRes", {TColorFromRgb(157, 199, 60), 6, true, true, 43, std::nullopt, VerticalAxis::Left, false}},
    {"SeriesHR", {kRed, 4, true, true, 49, std::nullopt, VerticalAxis::Right, false}},
    {"SeriesSpeed", {kGreen, 4, true, true, 47, std::nullopt, VerticalAxis::Left, false}},
    {"SeriesPerfResistance", {TColorFromRgb(47, 171, 233), 5, false, false, 0, 39, VerticalAxis::Left, true}},
    {"SeriesHR_Average", {TColorFromRgb(250, 88, 51), 5, false, false, 0, 49, VerticalAxis::Right, true}},
    {"SeriesRPM_Average", {TColorFromRgb(199, 60, 184), 5, false, false, 0, 43, VerticalAxis::Left, true}},
};

// Every access to a series goes through AddSeries by name, so the fill relies on getting back the
// series that SetUpCardioChart styled, not a fresh one.
ChartSeries &Series(ChartModel &chart, const char *name)
{
    return chart.AddSeries(QString::fromLatin1(name), SeriesKind::Line);
}

QString Screen(const char *key)
{
    return LastWorkOutText(QString::fromLatin1(key));
}

QString Training(const char *key)
{
    return TrainingInfoText(QString::fromLatin1(key));
}

// The titles of one layout. TextsOf fills them by position, so the order of the fields must match
// its two initialiser lists.
struct LayoutTexts
{
    QString rate;
    QString resistance;
    QString planned;
    QString unused;
    QString leftAxis;
    QString rightAxis;
};

// The heart-rate zone and resistance layouts share all texts but the planned line's title, which
// names either a target heart rate or a target resistance.
LayoutTexts TextsOf(CardioLayout layout)
{
    if (layout == CardioLayout::SpeedAndElevation)
        return {Screen("_SPEED") + QLatin1Char(' ') + Screen("_KMH"),
                Screen("_ELEV"),
                QStringLiteral(" "),
                QStringLiteral(" "),
                Screen("_ELEV") + QStringLiteral(" / ") + Screen("_SPEED"),
                Screen("_BPM")};
    return {Training("_RPM"),
            Screen("_RESISTANCE") + QStringLiteral(" (") + Training("_WATT") + QLatin1Char(')'),
            Screen(layout == CardioLayout::HeartRateZone ? "_TARGETHR" : "_TARGET_RES"),
            QString(),
            Training("_WATT"),
            Screen("_BPM") + QStringLiteral(" / ") + Training("_RPM")};
}

// The same chart is refilled with different layouts, so whatever differs between them is set again
// here instead of being left from the previous activity.
void ApplyLayout(ChartModel &chart, CardioLayout layout)
{
    const LayoutTexts texts = TextsOf(layout);
    ChartSeries &planned = Series(chart, "SeriesRes");
    ChartSeries &rate = Series(chart, "SeriesRPM_Average");
    rate.SetTitle(texts.rate);
    Series(chart, "SeriesPerfResistance").SetTitle(texts.resistance);
    planned.SetTitle(texts.planned);
    // No layout draws points into these two series, so they are switched off each time.
    for (const char *unused : {"SeriesHR", "SeriesSpeed"}) {
        Series(chart, unused).SetTitle(texts.unused);
        Series(chart, unused).SetActive(false);
    }
    // The speed layout has no planned line; that is also why its axis is left alone below.
    planned.SetActive(layout != CardioLayout::SpeedAndElevation);
    Series(chart, "SeriesPerfResistance").SetAxis(VerticalAxis::Left);
    // Speed shares the left axis with elevation, whereas RPM shares the right one with the heart
    // rate. DrawSamples must credit its maxima to the same sides.
    rate.SetAxis(layout == CardioLayout::SpeedAndElevation ? VerticalAxis::Left : VerticalAxis::Right);
    if (layout != CardioLayout::SpeedAndElevation)
        planned.SetAxis(layout == CardioLayout::HeartRateZone ? VerticalAxis::Right : VerticalAxis::Left);
    chart.EditLeftAxis([&](ChartAxis &axis) { axis.title = texts.leftAxis; });
    chart.EditRightAxis([&](ChartAxis &axis) { axis.title = texts.rightAxis; });
}

// The running maxima of one fill; the axes end 20 above them.
struct Maxima
{
    // Both sides start at 0, so an axis still ends at 20 when nothing is drawn on it.
    qint64 left = 0;
    qint64 right = 0;
    // The time of the sample drawn last, not the largest time, so the samples are expected in time
    // order.
    int lastTime = 0;
    bool sampled = false;
    qint64 planEnd = 0;
};

// Each step adds two points at its value, one at its start and one at its end, and the next step
// starts where it ended; that makes the stairs. Steps of 60 at 5 and 30 at 8 give (0,5), (60,5),
// (60,8), (90,8) and a plan end of 90.
void DrawPlannedSteps(ChartSeries &planned, const SetList &steps, Maxima &maxima)
{
    qint64 start = 0;
    for (const auto &step : steps) {
        const int value = SaturatedInt(step->GetRes());
        planned.Add(double(start), value, QString::number(start));
        start = SaturatingAdd(start, step->GetTime());
        planned.Add(double(start), value, QString::number(start));
        maxima.left = std::max<qint64>(maxima.left, value);
    }
    maxima.planEnd = start;
}

// Adds one point per sample to each of the three performed lines. It also records the last time,
// which DrawTargetHeartRate and ApplyMaxima read afterwards.
void DrawSamples(ChartModel &chart, const SetList &samples, CardioLayout layout, Maxima &maxima)
{
    ChartSeries &resistance = Series(chart, "SeriesPerfResistance");
    ChartSeries &heartRate = Series(chart, "SeriesHR_Average");
    ChartSeries &rate = Series(chart, "SeriesRPM_Average");
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const webTrprogSet &sample = *samples[i];
        const int time = sample.GetTime();
        maxima.lastTime = time;
        maxima.sampled = true;
        // The performed lines start at the origin, not at the first sample.
        if (i == 0 && time > 0)
            for (ChartSeries *series : {&resistance, &heartRate, &rate})
                series->Add(0, 0);
        const int res = SaturatedInt(sample.GetRes());
        const int rpm = SaturatedInt(sample.GetRpm());
        resistance.Add(time, res);
        heartRate.Add(time, sample.GetHR());
        rate.Add(time, rpm);
        // The RPM value counts towards the axis that ApplyLayout gave its line: left with speed
        // and elevation, right otherwise. Counting it on the other side could cut the line off.
        if (layout == CardioLayout::SpeedAndElevation) {
            maxima.left = std::max<qint64>({maxima.left, res, rpm});
            maxima.right = std::max<qint64>(maxima.right, sample.GetHR());
        } else {
            maxima.left = std::max<qint64>(maxima.left, res);
            maxima.right = std::max<qint64>({maxima.right, rpm, sample.GetHR()});
        }
    }
}

// A flat line from 0 to the last sample needs just two points. It must run after DrawSamples,
// since the length comes from maxima.lastTime; without samples there is no length and nothing is
// drawn. A target of 130 above a highest heart rate of 120 raises the right axis to 150.
void DrawTargetHeartRate(ChartSeries &planned, int target, bool sampled, Maxima &maxima)
{
    if (!sampled)
        return;
    planned.Add(0, target);
    planned.Add(maxima.lastTime, target, QString::number(maxima.lastTime));
    maxima.right = std::max<qint64>(maxima.right, target);
}

void ApplyMaxima(ChartModel &chart, const Maxima &maxima)
{
    chart.EditLeftAxis([&](ChartAxis &axis) {
        axis.maximum = double(SaturatingAdd(maxima.left, 20));
        // The grid widens once the values pass 40: a maximum of 40 gives an axis to 60 in steps of
        // 5, 41 gives one to 61 in steps of 20.
        axis.increment = maxima.left > 40 ? 20 : 5;
    });
    chart.EditRightAxis([&](ChartAxis &axis) { axis.maximum = double(SaturatingAdd(maxima.right, 20)); });
    // Without samples the plan alone is drawn, over its whole length rather
    // than over the one second an empty axis would span.
    chart.EditBottomAxis([&](ChartAxis &axis) {
        axis.minimum = 0;
        axis.maximum = maxima.sampled ? double(maxima.lastTime) : double(maxima.planEnd);
    });
}

}

// Any kind not named here falls back to the planned resistance layout.
CardioLayout CardioLayoutOfKind(int kind)
{
    if (kind == kinds::TreadmillSteps)
        return CardioLayout::SpeedAndElevation;
    return kind == kinds::HeartRateZone ? CardioLayout::HeartRateZone : CardioLayout::Resistance;
}

// Ergometers are told apart by speed only, so this mapping never yields the heart-rate zone
// layout.
CardioLayout ErgometerLayoutOfKind(int kind)
{
    return kind == kinds::SpeedErgometer ? CardioLayout::SpeedAndElevation : CardioLayout::Resistance;
}

// Has to run before the first fill. Automatic scaling is turned off on all three axes so that the
// limits set by ApplyMaxima hold; the bottom minimum is left to that function too.
void SetUpCardioChart(ChartModel &chart)
{
    for (const SeriesDesign &design : kSeries) {
        Series(chart, design.name).SetLook(design.look);
    }
    chart.SetBackColour(TColorFromRgb(251, 251, 251));
    chart.EditBottomAxis([](ChartAxis &axis) {
        axis.automaticMinimum = axis.automaticMaximum = false;
        axis.increment = 1;
    });
    chart.EditLeftAxis([](ChartAxis &axis) {
        axis.automaticMinimum = axis.automaticMaximum = false;
        axis.minimum = 0;
    });
    chart.EditRightAxis([](ChartAxis &axis) {
        axis.automaticMinimum = axis.automaticMaximum = false;
        axis.minimum = 0;
        axis.increment = 20;
    });
}

void FillCardioChart(ChartModel &chart, const webTrProgActivity &activity, CardioLayout layout)
{
    chart.ClearAllSeries();
    ApplyLayout(chart, layout);
    ChartSeries &planned = Series(chart, "SeriesRes");
    const webTrprogSettings *settings = activity.GetSettings();
    // Stands in for both lists when the activity has no settings, so the drawing loops simply run
    // zero times.
    const SetList none;
    Maxima maxima;
    if (layout == CardioLayout::Resistance) {
        // A heart-rate zone shown before leaves the planned line solid.
        planned.SetDotted(true);
        DrawPlannedSteps(planned, settings != nullptr ? settings->GetSets() : none, maxima);
    }
    const SetList &samples = settings != nullptr ? settings->GetResults() : none;
    DrawSamples(chart, samples, layout, maxima);
    // Comes after DrawSamples because the target line ends at the last sample's time. This layout
    // reuses the planned series for the target and so makes it solid.
    if (layout == CardioLayout::HeartRateZone) {
        planned.SetDotted(false);
        DrawTargetHeartRate(planned, settings != nullptr ? settings->GetTargetHR() : 0, !samples.empty(), maxima);
    }
    ApplyMaxima(chart, maxima);
}

}

void TLastWorkOutForm::ShowCardioChart(webTrProgActivity *activity)
{
    if (activity == nullptr)
        return;
    kiosk::FillCardioChart(ui->chartCardio->Model(), *activity, kiosk::CardioLayoutOfKind(activity->GetExerciseType()));
}

// Draws into the same chart as ShowCardioChart, so whichever of the two ran last is what is seen.
void TLastWorkOutForm::ShowErgometerChart(webTrProgActivity *activity)
{
    if (activity == nullptr)
        return;
    kiosk::FillCardioChart(ui->chartCardio->Model(), *activity,
                           kiosk::ErgometerLayoutOfKind(activity->GetExerciseType()));
}

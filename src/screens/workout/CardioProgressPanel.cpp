/*
 * Lets the member step through the machine exercises of the last visit and compares each with the
 * same activity of the first visit, if there is one. FillCardioProgressList collects the exercises
 * in a hidden list box, whose current row is the panel's position. The arrows move that row
 * through ShowCardioProgressEntry, which hands the stored activity index to ShowCardioProgress.
 * That method clears the chart, sets the time axis and titles, then adds the samples of the last
 * and then the first visit. SetUpCardioProgressPanel has to create the series before any of this
 * runs.
 */
#include "MachineSamples.h"
#include "screens/ScreenTexts.h"
#include "TLastWorkOutForm.h"

#include "model/ExerciseKinds.h"
#include "model/webPerson.h"
#include "platform/widgets/PictureFile.h"
#include "ui_TLastWorkOutForm.h"

#include <QListWidgetItem>
#include <QScopeGuard>
#include <QtGlobal>
#include <algorithm>
#include <array>

namespace {

using kiosk::ChartSeries;
using kiosk::NamedSeries;
using kiosk::LastWorkOutText;
using kiosk::MachineGroup;
using kiosk::TrainingInfoText;
using kiosk::VerticalAxis;
using Visit = TLastWorkOutForm::CardioProgressVisit;

// The index of the listed activity in the last visit.
constexpr int kActivityIndexRole = Qt::UserRole;
// Width and transparency are the same for both visits; only dotting tells the first visit's lines
// from the last one's.
constexpr int kLineWidth = 3;
constexpr int kValueTransparency = 40;

// The series of one visit: what the three values and the heart rate go to.
struct VisitSeries
{
    const char *resistance;
    const char *resistance2;
    const char *resistance3;
    const char *heartRate;
};

constexpr VisitSeries kLastVisit{"LastVisitResistanceSeries", "LastVisitResistance2Series",
                                 "LastVisitResistance3Series", "LastVisitHRSeries"};
constexpr VisitSeries kFirstVisit{"FirstVisitResistanceSeries", "FirstVisitResistance2Series",
                                  "FirstVisitResistance3Series", "FirstVisitHRSeries"};

// The visit alone picks the set of names, so samples of one visit cannot land in the other's
// lines.
const VisitSeries &SeriesOfVisit(Visit visit)
{
    return visit == Visit::Last ? kLastVisit : kFirstVisit;
}

// The axis is a starting value only; SetCardioProgressTitles moves the value lines when the kind
// of machine needs it.
struct LineDesign
{
    const char *name;
    kiosk::TColor colour;
    bool dotted;
    VerticalAxis axis;
};

// In the legend's order.
const LineDesign kLines[] = {
    {"FirstVisitResistanceSeries", kiosk::kLineBlue, true, VerticalAxis::Left},
    {"FirstVisitResistance2Series", kiosk::kLineLime, true, VerticalAxis::Left},
    {"FirstVisitResistance3Series", kiosk::kLineGreen, true, VerticalAxis::Left},
    {"LastVisitResistanceSeries", kiosk::kLineBlue, false, VerticalAxis::Left},
    {"LastVisitResistance2Series", kiosk::kLineLime, false, VerticalAxis::Left},
    {"LastVisitResistance3Series", kiosk::kLineGreen, false, VerticalAxis::Left},
    {"FirstVisitHRSeries", kiosk::kLineRed, true, VerticalAxis::Right},
    {"LastVisitHRSeries", kiosk::kLineRed, false, VerticalAxis::Right},
};

// Both visits' series of one role get the same title and axis.
template <typename Apply>
void ForBothVisits(kiosk::ChartModel &chart, const char *VisitSeries::*role, Apply apply)
{
    // The role is a pointer to a member of VisitSeries, so the same field is read from both name
    // sets and the pair cannot drift apart.
    apply(NamedSeries(chart, kLastVisit.*role));
    apply(NamedSeries(chart, kFirstVisit.*role));
}

}

void TLastWorkOutForm::SetUpCardioProgressPanel()
{
    kiosk::ChartModel &chart = ui->Chart4->Model();
    for (const LineDesign &design : kLines) {
        ChartSeries &series = chart.AddSeries(QString::fromLatin1(design.name), kiosk::SeriesKind::Line);
        series.SetColour(design.colour);
        series.SetDotted(design.dotted);
        series.SetAxis(design.axis);
        series.SetWidth(kLineWidth);
        // Heart rate is the only red role, and it stays opaque so that it stands out from the
        // value lines.
        if (design.colour != kiosk::kLineRed)
            series.SetTransparency(kValueTransparency);
    }
    chart.SetLegendCheckBoxes(true);
    chart.SetBackColour(kiosk::kChartBack);
    kiosk::SetSampleChartAxes(chart);
    chart.EditBottomAxis([](kiosk::ChartAxis &axis) { axis.title = QStringLiteral("seconds"); });
    chart.EditLeftAxis([](kiosk::ChartAxis &axis) { axis.title = QStringLiteral("Level / Speed / RPM / Watt"); });
    chart.EditRightAxis([](kiosk::ChartAxis &axis) { axis.title = QStringLiteral("Heart Rate"); });
    // The list box stays hidden but still holds the entries and the current row.
    ui->lstBoxCardioExercises->hide();
    kiosk::showPicture(*ui->imgWorkPrev, QStringLiteral("BackgroundPics//arrow_left_60.png"));
    kiosk::showPicture(*ui->imgWorkNext, QStringLiteral("BackgroundPics//arrow_right_60.png"));
    connect(ui->imgCardioProgress, &kiosk::ClickableLabel::clicked, this, &TLastWorkOutForm::imgCardioProgressClick);
    connect(ui->imgWorkNext, &kiosk::ClickableLabel::clicked, this, &TLastWorkOutForm::imgWorkNextClick);
    connect(ui->imgWorkPrev, &kiosk::ClickableLabel::clicked, this, &TLastWorkOutForm::imgWorkPrevClick);
}

// List rows and activity indexes differ, because activities that are not machine programs are
// skipped. If only activities 1 and 4 qualify, rows 0 and 1 carry 1 and 4 in their item data.
void TLastWorkOutForm::FillCardioProgressList()
{
    QListWidget &list = *ui->lstBoxCardioExercises;
    list.clear();
    if (const webVisit *last = Member != nullptr ? Member->GetLastVisit() : nullptr) {
        const kiosk::ActivityList &activities = last->GetActivities();
        for (std::size_t i = 0; i < activities.size(); ++i) {
            if (!kiosk::kinds::MachinePrograms.contains(activities[i]->GetExerciseType()))
                continue;
            auto *item = new QListWidgetItem(activities[i]->GetActivityName(), &list);
            item->setData(kActivityIndexRole, int(i));
        }
    }
    // With nothing to compare, the image that opens the panel is hidden.
    if (list.count() == 0) {
        ui->imgCardioProgress->hide();
        return;
    }
    // Also sets the current row, from which the next and previous arrows count.
    ShowCardioProgressEntry(0);
}

void TLastWorkOutForm::imgCardioProgressClick()
{
    // The panel is raised first and the two images after it; in the reverse order the panel would
    // end up on top of them.
    ui->PnlCardioProgress->show();
    ui->PnlCardioProgress->raise();
    ui->imgPlusUp->raise();
    ui->imgListUp->raise();
    ui->imgListUp->show();
    // These other result views would otherwise stay visible along with the panel.
    for (QWidget *hidden : {static_cast<QWidget *>(ui->chartCardio), static_cast<QWidget *>(ui->HPCExerciseChart),
                            ui->pnlLastWorkOutGraph, static_cast<QWidget *>(ui->StringGridScifit),
                            static_cast<QWidget *>(ui->StringGridSets)})
        hidden->hide();
}

// No check is needed here: on the last row the sum equals the list's count, which
// ShowCardioProgressEntry rejects.
void TLastWorkOutForm::imgWorkNextClick()
{
    ShowCardioProgressEntry(ui->lstBoxCardioExercises->currentRow() + 1);
}

// On row 0 this passes -1, which is rejected in the same way, so the arrows stop at the ends and
// do not wrap around.
void TLastWorkOutForm::imgWorkPrevClick()
{
    ShowCardioProgressEntry(ui->lstBoxCardioExercises->currentRow() - 1);
}

// Marks that entry of the list and draws it; past either end nothing changes.
void TLastWorkOutForm::ShowCardioProgressEntry(int row)
{
    QListWidget &list = *ui->lstBoxCardioExercises;
    if (row < 0 || row >= list.count())
        return;
    // The row is stored before drawing, so the arrows go on from this entry even if its chart
    // stays empty.
    list.setCurrentRow(row);
    ui->txtTrType->setText(list.item(row)->text());
    list.hide();
    ShowCardioProgress(list.item(row)->data(kActivityIndexRole).toInt());
}

// The lines are cleared before any check, so an early return leaves an empty chart and not the
// previous exercise. The first visit is optional: without a matching activity the last visit's
// lines stand alone.
void TLastWorkOutForm::ShowCardioProgress(int activityIndex)
{
    kiosk::ChartModel &chart = ui->Chart4->Model();
    for (const LineDesign &line : kLines)
        NamedSeries(chart, line.name).Clear();
    // A machine without a chart hid it for its own exercise only.
    ui->Chart4->show();
    // Whatever fails leaves what was drawn so far; the panel never reports.
    try {
        const webVisit *last = Member != nullptr ? Member->GetLastVisit() : nullptr;
        if (last == nullptr || activityIndex < 0 || std::size_t(activityIndex) >= last->GetActivities().size())
            return;
        const webTrProgActivity &activity = *last->GetActivities()[std::size_t(activityIndex)];
        // Without settings there are no samples, and a duration below 1 would put the axis maximum
        // under its minimum of 1.
        const webTrprogSettings *settings = activity.GetSettings();
        if (settings == nullptr || settings->GetDuration() < 1)
            return;
        // Resets the range left by the previous exercise. This has to precede the samples, because
        // adding them only ever widens the axis.
        chart.EditBottomAxis([&](kiosk::ChartAxis &axis) {
            axis.minimum = 1;
            axis.maximum = settings->GetDuration();
        });
        SetCardioProgressTitles(activity);
        // Kept outside the guard below, which reads it by reference when the scope ends and so
        // sees the value raised by the first visit.
        int right = AddCardioProgressSamples(activity.GetMachineId(), Visit::Last, settings->GetPoms());
        // The axis reaches the higher of both visits, so neither is cut off.
        const auto showRight = qScopeGuard(
            [&] { chart.EditRightAxis([&](kiosk::ChartAxis &axis) { axis.maximum = right; }); });

        const webTrProgActivity *first = Member->FindFirstVisitActivity(activity.GetActivity());
        // When the lookup returns the very activity already drawn, as it can if both visits are
        // the same one, drawing it again would only cover the lines with themselves.
        if (first == nullptr || first == &activity || first->GetSettings() == nullptr)
            return;
        const webTrprogSettings &firstSettings = *first->GetSettings();
        // Only ever extends the axis: after a last visit of 600, a first visit of 900 moves the
        // end to 900, while one of 300 changes nothing.
        chart.EditBottomAxis([&](kiosk::ChartAxis &axis) {
            axis.maximum = std::max(axis.maximum, double(firstSettings.GetDuration()));
        });
        right = std::max(right, AddCardioProgressSamples(first->GetMachineId(), Visit::First, firstSettings.GetPoms()));
    } catch (const std::exception &failure) {
        // The panel shows what was drawn so far; reported, so that a chart
        // that fails on some member's data is seen.
        qWarning("The cardio progress chart failed: %s", failure.what());
    }
}

// Titles and axes follow the exercise type, whereas AddCardioProgressSamples picks the values by
// machine id; the two groupings must agree for a title to fit its line. A kind in neither group
// gets only the heart-rate title and keeps the rest as it was.
void TLastWorkOutForm::SetCardioProgressTitles(const webTrProgActivity &activity)
{
    kiosk::ChartModel &chart = ui->Chart4->Model();
    const QString bpm = LastWorkOutText(QStringLiteral("_BPM"));
    ForBothVisits(chart, &VisitSeries::heartRate, [&](ChartSeries &s) { s.SetTitle(bpm); });
    const int kind = activity.GetExerciseType();
    const bool level = kiosk::kinds::LevelMachinePrograms.contains(kind);
    if (!level && !kiosk::kinds::SpeedMachinePrograms.contains(kind))
        return;
    const QString resistanceTitle = level ? TrainingInfoText(QStringLiteral("_RPM")) : LastWorkOutText(QStringLiteral("_SPEED"));
    const QString resistance2Title = level ? TrainingInfoText(QStringLiteral("_WATT")) : LastWorkOutText(QStringLiteral("_ELEV"));
    // On level machines RPM and watt join the heart rate on the right, leaving the left axis to
    // the level. On speed machines speed and elevation stay on the left.
    const VerticalAxis valueAxis = level ? VerticalAxis::Right : VerticalAxis::Left;
    ForBothVisits(chart, &VisitSeries::resistance, [&](ChartSeries &s) {
        s.SetTitle(resistanceTitle);
        s.SetAxis(valueAxis);
    });
    ForBothVisits(chart, &VisitSeries::resistance2, [&](ChartSeries &s) {
        s.SetTitle(resistance2Title);
        s.SetAxis(valueAxis);
    });
    ForBothVisits(chart, &VisitSeries::resistance3, [&](ChartSeries &s) {
        if (level) {
            s.SetTitle(TrainingInfoText(QStringLiteral("_LEVEL")));
            s.SetAxis(VerticalAxis::Left);
        }
        // Speed machines have no third value, so its line is switched off and also taken out of
        // the legend, where it would be an entry without a line.
        s.SetActive(level);
        s.SetInLegend(level);
    });
    const QString leftTitle = level ? TrainingInfoText(QStringLiteral("_LEVEL"))
                                    : kiosk::SpeedElevationAxisTitle(activity.GetSettings() != nullptr
                                                                         ? activity.GetSettings()->GetSpeedUnits()
                                                                         : QString());
    chart.EditLeftAxis([&](kiosk::ChartAxis &axis) { axis.title = leftTitle; });
    chart.EditRightAxis([&](kiosk::ChartAxis &axis) { axis.title = level ? kiosk::HeartRpmWattAxisTitle() : bpm; });
    if (level)
        chart.EditBottomAxis(
            [](kiosk::ChartAxis &axis) { axis.title = kiosk::LoggedUserText(QStringLiteral("lblTime_Quiro")); });
}

// Adds one visit's samples to its four lines and returns the right axis maximum they need. The
// caller combines the results of both visits and sets that axis; the bottom axis is widened here
// directly.
int TLastWorkOutForm::AddCardioProgressSamples(int machineId, CardioProgressVisit visit, QList<resultPOMS> samples)
{
    kiosk::ChartModel &chart = ui->Chart4->Model();
    const VisitSeries &names = SeriesOfVisit(visit);
    const MachineGroup group = kiosk::MachineGroupOf(machineId);
    // Either visit can hide the chart this way. ShowCardioProgress shows it again at the start of
    // the next exercise.
    if (group == MachineGroup::NoChart)
        ui->Chart4->hide();
    const bool drawn = group == MachineGroup::SpeedElevation || group == MachineGroup::LevelRpmWatt;
    ChartSeries &resistance = NamedSeries(chart, names.resistance);
    ChartSeries &resistance2 = NamedSeries(chart, names.resistance2);
    ChartSeries &resistance3 = NamedSeries(chart, names.resistance3);
    ChartSeries &heartRate = NamedSeries(chart, names.heartRate);
    kiosk::RightAxisMaximum right;
    // Starting from the current limits keeps the range set by the duration, or by the visit drawn
    // before, as the least that is shown.
    double start = chart.BottomAxis().minimum;
    double end = chart.BottomAxis().maximum;
    for (const resultPOMS &sample : samples) {
        const double t = sample.time;
        if (drawn) {
            const bool speed = group == MachineGroup::SpeedElevation;
            // The sample's fields change meaning with the machine. On speed machines the first
            // holds speed and the second elevation; otherwise they hold level and RPM, so the
            // level goes to the third line and RPM to the first.
            resistance.Add(t, speed ? sample.speed_or_level : sample.elevation_or_steps_or_rpm,
                           kiosk::SampleTimeLabel(sample.time));
            resistance2.Add(t, speed ? sample.elevation_or_steps_or_rpm : sample.watt);
            if (!speed)
                resistance3.Add(t, sample.speed_or_level);
            heartRate.Add(t, sample.hr);
        }
        // The maximum and the time range are taken from all samples, even when the group draws no
        // lines.
        right.Take(sample);
        // With an axis from 1 to 600, samples at 0 and 630 widen it to 0 to 630; samples inside
        // the range leave it as it is.
        start = std::min(start, t);
        end = std::max(end, t);
    }
    chart.EditBottomAxis([&](kiosk::ChartAxis &axis) {
        axis.minimum = start;
        axis.maximum = end;
    });
    return right.Value();
}

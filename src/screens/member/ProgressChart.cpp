#include "ProgressChart.h"

#include "model/webPerson.h"
#include "platform/ChartModel.h"
#include "platform/Format.h"

namespace kiosk {

namespace {

struct AreaDesign
{
    const char *name;
    LineLook look;
};

// Drawn in this order: the target area lies over the performed one, so the
// performed figure shows on its own only where it rises above the target.
// The under and target series stay empty; they keep their places in the order.
const AreaDesign kAreas[] = {
    {"SeriesOverP", {0x27D7B0, 1, false, false, 25, 0, VerticalAxis::Left, true}},
    {"SeriesUnderP", {0xB16800, 1, false, false, 0, std::nullopt, VerticalAxis::Left, false}},
    {"SeriesFullP", {0xFF9F9F, 1, false, false, 75, std::nullopt, VerticalAxis::Left, true}},
    {"SeriesTarget", {TColorFromRgb(0, 255, 0), 1, false, false, 20, std::nullopt, VerticalAxis::Left, false}},
};

constexpr int kEmptySpanDays = 4;
constexpr int kHeadroom = 10;

// The label of a visit's point: its month (Year) or year (All) where that
// changes from the previous labelled point.
class PointLabels
{
public:
    PointLabels(ProgressPeriod period, const Regional &regional) : period(period), regional(regional) {}

    QString Next(DateTime login)
    {
        const DateTime::Fields day = login.Decode();
        const bool yearOnly = period == ProgressPeriod::All;
        if (labelled && day.year == year && (yearOnly || day.month == month))
            return {};
        labelled = true;
        year = day.year;
        month = day.month;
        return yearOnly ? QString::number(year) : FormatDateTime(u"M/yy", login, regional);
    }

private:
    ProgressPeriod period;
    const Regional &regional;
    bool labelled = false;
    int year = 0;
    int month = 0;
};

}

void SetUpProgressChart(ChartModel &chart)
{
    for (const AreaDesign &design : kAreas)
        chart.AddSeries(QString::fromLatin1(design.name), SeriesKind::Area).SetLook(design.look);
    chart.SetBackColour(TColorFromRgb(0xF7, 0xF7, 0xF7));
    chart.SetLegendVisible(false);
    chart.EditBottomAxis([](ChartAxis &axis) {
        axis.automaticMinimum = axis.automaticMaximum = false;
        axis.minimum = 1;
        axis.maximum = 365;
        axis.increment = 1;
    });
    chart.EditLeftAxis([](ChartAxis &axis) {
        axis.automaticMinimum = axis.automaticMaximum = false;
        axis.minimum = 0;
        axis.maximum = 200;
        axis.increment = 10;
    });
}

void BuildProgressChart(ChartModel &chart, const webPerson &member, ProgressPeriod period, int programId,
                        const Regional &regional)
{
    for (const AreaDesign &design : kAreas)
        chart.AddSeries(QString::fromLatin1(design.name), SeriesKind::Area).Clear();
    // The year runs newest first, all visits oldest first; the chart walks from the oldest.
    std::vector<const webVisit *> visits = period == ProgressPeriod::Year ? member.GetStrengthVisitsLastYear(programId)
                                                                         : member.GetStrengthVisits(programId);
    if (visits.empty())
        return;
    if (period == ProgressPeriod::Year)
        std::reverse(visits.begin(), visits.end());
    const DateTime newest = visits.back()->GetLogin();
    const qint64 span = DateTime::DaysBetween(visits.front()->GetLogin(), newest);
    chart.EditBottomAxis([span](ChartAxis &axis) {
        axis.minimum = 0;
        axis.maximum = double(span == 0 ? kEmptySpanDays : span);
    });
    ChartSeries &target = *chart.Series(QStringLiteral("SeriesFullP"));
    ChartSeries &performed = *chart.Series(QStringLiteral("SeriesOverP"));
    PointLabels labels(period, regional);
    qint64 highest = 0;
    for (const webVisit *visit : visits) {
        const qint64 planned = visit->GetPlannedLoadIndex();
        const qint64 done = visit->GetPerformedLoadIndex();
        highest = std::max({highest, planned, done});
        const double x = double(span - DateTime::DaysBetween(newest, visit->GetLogin()));
        const QString label = labels.Next(visit->GetLogin());
        target.Add(x, double(planned), label);
        performed.Add(x, double(done), label);
    }
    chart.EditLeftAxis([highest](ChartAxis &axis) { axis.maximum = double(highest + kHeadroom); });
}

}

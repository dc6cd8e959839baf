/*
 * Compares the load of three body regions between a member's first and last visit: a pair of bars
 * per region, arrows and a percentage, and one overall progress figure. ShowBodyRegionCharts walks
 * the table built by Regions once, and on the way collects the highest bar and both gram totals.
 * The overall figure and the shared axis height depend on all three regions, so they are set only
 * after that pass.
 */
#include "TLastWorkOutForm.h"

#include "catalogue/Catalogues.h"
#include "model/Units.h"
#include "model/webPerson.h"
#include "platform/Format.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QtGlobal>
#include <algorithm>
#include <array>

namespace {

constexpr kiosk::TColor kLastVisitBar = kiosk::TColorFromRgb(166, 202, 240);

// One body region's controls: upper (1), middle (2), lower (3).
struct Region
{
    const char *code;
    kiosk::ChartView *chart;
    const char *series;
    QLabel *percent;
    QLabel *up;
    QLabel *down;
};

std::array<Region, 3> Regions(Ui::LastWorkOutForm &ui)
{
    return {{
        {"U", ui.chartUpperBody, "SeriesUpperLast", ui.lblUpperPercent, ui.imgUpperArrowUp, ui.imgUpperArrowDown},
        {"M", ui.chartMidBody, "SeriesMidLast", ui.lblMidPercent, ui.imgMidArrowUp, ui.imgMidArrowDown},
        {"L", ui.chartLowerBody, "SeriesLowerLast", ui.lblLowerPercent, ui.imgLowerArrowUp, ui.imgLowerArrowDown},
    }};
}

// Takes 64 bits because the totals of three int loads may exceed an int; the value is narrowed
// before the conversion.
float InKioskUnit(qint64 grams)
{
    return ConvertWeightFromGrams(kiosk::SaturatedInt(double(grams)), 0, gWeightUnit);
}

}

// The region number is 1-based, and any value other than 1 or 2 selects the lower body. Both loads
// must be above zero for an arrow to show: 20000 to 25000 shows up, 25000 to 20000 shows down,
// while 0 to 25000 or two equal loads show neither.
void TLastWorkOutForm::ShowRegionArrows(int firstLoad, int lastLoad, int region)
{
    const std::size_t index = region == 1 || region == 2 ? std::size_t(region - 1) : 2;
    const std::array<Region, 3> regions = Regions(*ui);
    const Region &controls = regions[index];
    controls.up->setVisible(0 < firstLoad && firstLoad < lastLoad);
    controls.down->setVisible(firstLoad > lastLoad && lastLoad > 0);
}

void TLastWorkOutForm::ShowBodyRegionCharts()
{
    if (Member == nullptr || Member->GetFirstVisit() == nullptr)
        return;
    try {
        ui->lblProgressPercent->clear();
        const QString firstDate = kiosk::FormatDateTime(u"ddddd", Member->GetFirstVisit()->GetLogin());
        const QString lastDate = kiosk::FormatDateTime(u"ddddd", Member->GetLastVisit()->GetLogin());
        const std::array<Region, 3> regions = Regions(*ui);
        float highest = 0;
        qint64 totalFirst = 0;
        qint64 totalLast = 0;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            const Region &region = regions[i];
            const int first = Member->GetFirstVisitRegionLoad(region.code, GetBodyRegionOfActivity);
            const int last = Member->GetLastVisitRegionLoad(region.code, GetBodyRegionOfActivity);
            ShowRegionArrows(first, last, int(i) + 1);
            kiosk::ChartSeries &bars = *region.chart->Model().Series(QString::fromLatin1(region.series));
            const float firstShown = InKioskUnit(first);
            const float lastShown = InKioskUnit(last);
            // Positions 1 and 3 leave slot 2 empty as a gap between the two bars.
            bars.Add(1, firstShown, firstDate, kFirstVisitBar);
            bars.Add(3, lastShown, lastDate, kLastVisitBar);
            // Without a first load there is no base for a percentage, so 0% is shown whatever the
            // last load is.
            region.percent->setText(first == 0 ? QStringLiteral("0%")
                                               : QString::fromLatin1(GetChangePercentText(float(first), float(last))));
            highest = std::max({highest, firstShown, lastShown});
            totalFirst += first;
            totalLast += last;
        }
        const float firstTotal = InKioskUnit(totalFirst);
        const float lastTotal = InKioskUnit(totalLast);
        // Reset first, so the "N/A" and "-" cases leave 0 behind.
        ProgressPercent = 0;
        if (!gLoad) {
            ui->lblProgressPercent->setText(QStringLiteral("N/A"));
        } else if (firstTotal == 0 || lastTotal == 0) {
            ui->lblProgressPercent->setText(QStringLiteral("-"));
        } else {
            // Relative to the first visit: totals of 200 and 250 give 25, a drop to 150 gives -25.
            // The branch above keeps the divisor from being zero.
            const double change = (double(lastTotal) - double(firstTotal)) / double(firstTotal) * 100;
            ui->lblProgressPercent->setText(kiosk::FixedText(change, 0) + QStringLiteral(" %"));
            ProgressPercent = kiosk::SaturatedInt(change);
        }
        // One maximum for all three charts keeps their bars comparable by height; a highest bar of
        // 80 ends each axis at 90.
        for (const Region &region : regions)
            region.chart->Model().EditLeftAxis([&](kiosk::ChartAxis &axis) { axis.maximum = highest + 10; });
    } catch (const std::exception &failure) {
        // The page keeps what was set so far; reported, so that a page that
        // fails on some member's data is seen.
        qWarning("The body region page failed: %s", failure.what());
    }
}

/*
 * Fills the sets grid for a strength activity, one row per planned set, with performed and planned
 * figures side by side as "performed/planned". Results are matched to the plan by position: a set
 * without a result shows a dash for its performed half, and results beyond the plan are not shown.
 * Each row also stores the flag that the cell painter turns into a colour. The columns are fitted
 * last, when the cells already hold their text.
 */
#include "TLastWorkOutForm.h"

#include "model/webPerson.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 4> kColumnWidths{113, 181, 137, 157};
// Counts the heading too, so at most nine sets fit the initial height.
constexpr int kVisibleRows = 10;

// Unlike the body composition view, an empty unit reads as pounds here.
QString LoadHeader(const QString &unit)
{
    return unit == u"kg" || unit == u"hg" ? QStringLiteral("kg") : QStringLiteral("lb");
}

QString Pair(const QString &performed, const QString &planned)
{
    return performed + QLatin1Char('/') + planned;
}

}

void TLastWorkOutForm::ShowStrengthSets(webTrProgActivity *activity)
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
    const webTrprogSettings *settings = activity->GetSettings();
    const int planned = settings != nullptr ? int(settings->GetSets().size()) : 0;
    grid.SetRowCount(planned + 1);
    grid.resize(grid.width(), std::min(grid.RowCount(), kVisibleRows) * (grid.DefaultRowHeight() + 1));
    grid.SetCell(0, 0, kiosk::TrainingInfoText(QStringLiteral("_SETS")));
    // Stays only when no set is planned; otherwise the loop rewrites this heading with the unit of
    // the activity's own settings.
    grid.SetCell(1, 0, LoadHeader(gWeightUnit));
    grid.SetCell(2, 0, kiosk::TrainingInfoText(QStringLiteral("_REPETITIONS")));
    grid.SetCell(3, 0, kiosk::TrainingInfoText(QStringLiteral("_TARGETHR")));
    const webVisit *firstVisit = Member != nullptr ? Member->GetFirstVisit() : nullptr;
    for (int r = 1; r <= planned; ++r) {
        const QString unit = settings->GetUnits();
        const webTrprogSet &plan = *settings->GetSets()[std::size_t(r - 1)];
        grid.SetCell(0, r, QString::number(r));
        grid.SetCell(1, 0, LoadHeader(unit));
        // With three planned sets and two results, row 3 has index 2, which is not below 2, so it
        // counts as not done and result stays null.
        const bool done = std::size_t(r - 1) < settings->GetResults().size();
        const QString missing = QStringLiteral("-");
        const webTrprogSet *result = done ? settings->GetResults()[std::size_t(r - 1)].get() : nullptr;
        grid.SetCell(1, r, Pair(done ? result->GetLoadText(unit) : missing, plan.GetLoadText(unit)));
        grid.SetCell(2, r, Pair(done ? QString::number(result->GetReps()) : missing, QString::number(plan.GetReps())));
        grid.SetCell(3, r, Pair(done ? QString::number(result->GetHR()) : missing, QString::number(plan.GetHR())));
        // Without a first visit there is nothing to grow from.
        if (firstVisit != nullptr) {
            // Takes the set number counted from 1, whereas CompareSetResult below takes the index
            // from 0. An empty growth text adds no brackets to the load cell.
            const QString growth = Member->GetFirstVisitLoadText(activity->GetActivity(), r, plan.GetLoad(),
                                                                 settings->GetPrec(), unit);
            if (!growth.isEmpty())
                grid.SetCell(1, r, grid.Cells(1, r) + QStringLiteral(" (") + growth + QLatin1Char(')'));
        }
        grid.SetObject(0, r, settings->CompareSetResult(r - 1));
    }
    grid.SetColCount(int(kColumnWidths.size()));
    // Only the width changes here; the height set from the row count above is kept.
    int width = 0;
    for (std::size_t c = 0; c < kColumnWidths.size(); ++c)
        width += grid.FitColWidth(int(c), kColumnWidths[c]);
    grid.resize(width, grid.height());
}

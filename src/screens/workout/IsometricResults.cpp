/*
 * Builds the two-column table of an isometric exercise in the shared result grid, one row per
 * measurement under its lever arm, and sizes the grid to fit. The grid is kept one row longer than
 * its content while it is filled and measured, and that row is dropped before the height is
 * summed. The activity must not be null.
 */
#include "TLastWorkOutForm.h"

#include "model/webTrProgActivity.h"
#include "ui_TLastWorkOutForm.h"

namespace {

constexpr int kMinimumIsometricColumn = 100;

}

void TLastWorkOutForm::ShowIsometricResults(webTrProgActivity *activity)
{
    kiosk::StringGrid &grid = *ui->StringGridSets;
    const webTrprogSettings *settings = activity->GetSettings();
    QList<IsometricPerformances> records;
    if (settings != nullptr)
        records = settings->GetIsometricPerformances();
    // Nothing recorded reads as one element without measurements, so the
    // previous exercise's table does not stay beside this one.
    if (records.isEmpty())
        records.append(IsometricPerformances{});

    // Heading plus spare row. Three measurements grow this to five rows, and the final cut leaves
    // four.
    grid.SetRowCount(2);
    grid.SetCell(0, 0, kiosk::TrainingInfoText(QStringLiteral("_LEVERARMS")));
    grid.SetCell(1, 0, kiosk::TrainingInfoText(QStringLiteral("_MEASUREMENTS")));
    int next = 1;
    const auto addRow = [&](const QString &name, const QString &value, int tag) {
        grid.SetRowCount(grid.RowCount() + 1);
        grid.SetCell(0, next, name);
        grid.SetCell(1, next, value);
        grid.SetObject(0, next, tag);
        ++next;
    };
    for (const IsometricPerformances &record : records) {
        // Integer division drops the remainder: 12999 is shown as 12.
        for (int measurement : record.measurements)
            addRow(record.arm_position_name, QString::number(measurement / 1000), 2);
        if (record.measurements.isEmpty())
            addRow(QStringLiteral("-"), QStringLiteral("-"), 0);
    }
    // The spare row measures as empty, whatever an earlier view left in it.
    grid.SetCell(0, next, {});
    grid.SetCell(1, next, {});
    grid.SetColCount(2);
    int width = 0;
    for (int c = 0; c < 2; ++c)
        width += grid.FitColWidth(c, kMinimumIsometricColumn + kiosk::StringGrid::kCellPadding);
    grid.SetRowCount(grid.RowCount() - 1);
    int height = 0;
    for (int r = 0; r < grid.RowCount(); ++r)
        height += grid.RowHeights(r) + 1;
    grid.resize(width, height);
}

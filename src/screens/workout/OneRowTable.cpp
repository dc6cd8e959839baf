/*
 * Writes headings and one row of values into a grid, then sets the grid's width to the sum of its
 * fitted columns.
 */
#include "OneRowTable.h"

#include "platform/widgets/StringGrid.h"

namespace kiosk {

void FillOneRowTable(StringGrid &grid, const QStringList &headers, const QStringList &values, int flagIndex)
{
    grid.SetRowCount(2);
    grid.SetColCount(int(headers.size()));
    int width = 0;
    for (int c = 0; c < int(headers.size()); ++c) {
        grid.SetCell(c, 0, headers[c]);
        // value() gives an empty string past the end, so a list shorter than the headers leaves
        // blank cells.
        grid.SetCell(c, 1, values.value(c));
        width += grid.FitColWidth(c, 0);
    }
    grid.SetObject(0, 1, flagIndex);
    grid.resize(width, grid.height());
}

}

#pragma once

#include <QStringList>

namespace kiosk {

class StringGrid;

// The totals tables of the result views: a header row over one data row, each
// column as wide as its header or its value, whichever is wider, + the grid's
// cell padding, the grid as wide as its columns. `flagIndex` colours the data row.
// The height is the caller's: the views count their rows apart.
void FillOneRowTable(StringGrid &grid, const QStringList &headers, const QStringList &values, int flagIndex);

}

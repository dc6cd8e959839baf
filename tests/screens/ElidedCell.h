#pragma once

#include "platform/widgets/StringGrid.h"

namespace screentest {

// Whether the grid draws the cell as it draws its text's start ending in "…"
// within the cell: a cell that clips a longer text draws no ellipsis, and one
// whose text fits has nothing to elide.
bool DrawsElided(kiosk::StringGrid &grid, int col, int row);

}

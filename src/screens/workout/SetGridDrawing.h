#pragma once

#include "platform/Colours.h"

#include <QtGlobal>
#include <array>

namespace kiosk {

// The result grids' colours: the grid's own, its header's and its text's, and
// the four result colours of the settings (not performed, under, full, over).
struct SetGridColours
{
    TColor grid = clWindow;
    TColor fixed = clHotLight;
    TColor font = clWindowText;
    std::array<TColor, 4> results{};
};

// What a cell of the result grids is painted with.
struct CellLook
{
    TColor brush = clWhite;
    TColor text = clBlack;

    bool operator==(const CellLook &) const = default;
};

struct SetGridCell
{
    int col = 0;
    int row = 0;
    bool fixed = false;
    bool empty = false;
    // The result flag of the row (the object of its first cell): 0 .. 3 a
    // result colour, anything else the plain row background.
    qint64 flag = 0;
};

CellLook SetGridCellLook(const SetGridCell &cell, const SetGridColours &colours);

// The four result colours as the settings hold them.
std::array<TColor, 4> ResultColoursFromSettings();

}

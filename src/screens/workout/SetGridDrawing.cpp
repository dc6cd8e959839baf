/*
 * Chooses and paints the look of the cells in the two result grids. Both draw handlers hand over
 * to PaintSetGridCell, which collects the colours, asks SetGridCellLook for a brush and a text
 * colour, and then paints background, focus frame and text in that order. The views steer the
 * colour through the flag they store in column 0 of a row.
 */
#include "SetGridDrawing.h"

#include "TLastWorkOutForm.h"
#include "settings/Globals.h"
#include "ui_TLastWorkOutForm.h"

#include <QPainter>

namespace kiosk {

namespace {

// Columns past this one are notes beside the results, never coloured.
constexpr int kLastFlaggedColumn = 8;

// Rows 0 and 1 take the grid's own colour; from there even rows are light and odd rows white, so
// row 2 is light and row 3 white.
TColor RowBackground(int row, TColor grid)
{
    if (row <= 1)
        return grid;
    return row % 2 == 0 ? clLightRow : clWhite;
}

TColor ToTColor(const QColor &colour)
{
    return TColorFromRgb(colour.red(), colour.green(), colour.blue());
}

void PaintSetGridCell(StringGrid &grid, QPainter &painter, int col, int row, const QRect &rect,
                      StringGrid::DrawState state)
{
    const QString text = grid.Cells(col, row);
    const SetGridColours colours{grid.Color(), grid.FixedColor(), ToTColor(grid.palette().color(QPalette::WindowText)),
                                 ResultColoursFromSettings()};
    const bool fixed = (state & StringGrid::Fixed) != 0;
    // The flag is read from column 0 whichever column is painted, so one flag colours the whole
    // row.
    const CellLook look = SetGridCellLook({col, row, fixed, text.isEmpty(), grid.Objects(0, row)}, colours);
    // For a fixed cell the grid paints its own background, and only the text colour of the look is
    // used.
    if (fixed)
        grid.PaintFixedBackground(painter, rect);
    else
        painter.fillRect(rect, ToQColor(look.brush));
    if (state & StringGrid::Focused) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // shrunk by one to stay within the cell.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.setPen(ToQColor(look.text));
    StringGrid::PaintCentredText(painter, rect, text);
}

}

CellLook SetGridCellLook(const SetGridCell &cell, const SetGridColours &colours)
{
    // A heading row left alone in its grid is no longer fixed; it keeps the
    // heading's colour, since white text on the (white) grid would not show.
    if (cell.fixed || cell.row == 0)
        return {colours.fixed, clWhite};
    const CellLook plain{RowBackground(cell.row, colours.grid), colours.font};
    // An empty cell stays plain even in a flagged row. Column 8 can still be coloured, column 9
    // cannot. The range check also guards the array index below.
    if (cell.empty || cell.col > kLastFlaggedColumn || cell.flag < 0 || cell.flag > 3)
        return plain;
    return {colours.results[std::size_t(cell.flag)], cell.flag == 0 ? colours.font : clWhite};
}

std::array<TColor, 4> ResultColoursFromSettings()
{
    // The position is the flag number, so this order must stay in step with the flags 0 to 3 that
    // the views store.
    return {gNotPerformedColor, gUnderPerformedColor, gFullPerformedColor, gOverPerformedColor};
}

}

void TLastWorkOutForm::StringGridSetsDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                              const QRect &rect, kiosk::StringGrid::DrawState state)
{
    kiosk::PaintSetGridCell(grid, painter, col, row, rect, state);
}

void TLastWorkOutForm::StringGridScifitDrawCell(kiosk::StringGrid &grid, QPainter &painter, int col, int row,
                                                const QRect &rect, kiosk::StringGrid::DrawState state)
{
    kiosk::PaintSetGridCell(grid, painter, col, row, rect, state);
}

void TLastWorkOutForm::StringGridSetsMouseDown(Qt::MouseButton, QPoint pos)
{
    MoveNubToTappedRow(*ui->StringGridSets, SetsScroller, pos);
}

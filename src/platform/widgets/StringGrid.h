#pragma once

#include "platform/Colours.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

namespace kiosk {

QColor ToQColor(TColor colour);

// The table of the screens: rows and columns of text cells, each cell with an
// integer object (a tag or an id) beside its text, one-pixel grid lines (a row
// takes its height + 1 pixel), no border and no scroll bars: the screens scroll
// it with TopRow from their touch scrollers. The fixed rows on top stay in place.
// Cells and objects outlive count changes, so a cell shows again when the
// counts grow back over it.
class StringGrid : public QWidget
{
    Q_OBJECT
public:
    enum DrawStateFlag { Selected = 1, Focused = 2, Fixed = 4 };
    using DrawState = int;
    enum Option { DrawFocusSelected = 1, RowSelect = 2 };
    // Gradient: fixed cells and the selection run from white at the top to
    // the gradient's end colour at the bottom, in the text colour of the
    // other cells.
    enum class DrawingStyle { Plain, Gradient };

    using DrawCellHandler = std::function<void(StringGrid &grid, QPainter &painter, int col, int row,
                                               const QRect &rect, DrawState state)>;
    using SelectCellHandler = std::function<void(int col, int row, bool &canSelect)>;
    using MouseDownHandler = std::function<void(Qt::MouseButton button, QPoint pos)>;

    explicit StringGrid(QWidget *parent = nullptr);

    int ColCount() const { return colCount; }
    void SetColCount(int count);
    int RowCount() const { return rowCount; }
    void SetRowCount(int count);
    // The fixed rows asked for; with no more rows than that none is fixed,
    // until the row count grows again.
    int FixedRows() const { return fixedRows; }
    void SetFixedRows(int count);
    int FixedRowsInEffect() const;

    // Each resets every row height or column width.
    int DefaultRowHeight() const { return defaultRowHeight; }
    void SetDefaultRowHeight(int height);
    int DefaultColWidth() const { return defaultColWidth; }
    void SetDefaultColWidth(int width);
    int RowHeights(int row) const;
    void SetRowHeight(int row, int height);
    int ColWidths(int col) const;
    void SetColWidth(int col, int width);

    // Rows as tall as the lines of their texts as the grid's font draws them
    // (a fallback script's lines are taller) below `textTop` pixels, the
    // offset at which the cells' text starts, and the data rows as tall as the
    // texts `later` too; never lower than they are. Data rows keep one height.
    // A fixed row's text starts `headingTop` pixels below the row's top, one
    // more than `textTop` unless given (its frame's pixel), and ends above
    // the frame's lower pixel.
    void FitRowsToText(int textTop, const QStringList &later = {}, std::optional<int> headingTop = std::nullopt);
    // The height the heading row's texts need, their lines `headingTop`
    // pixels below the row's top (1 for centred texts: the frame's pixel) and
    // above its frame's lower pixel; the default row height at least.
    int HeadingHeight(int headingTop) const;
    // The heading row's height, the grid growing or shrinking with it so
    // that the rows below keep the room they had.
    void SetHeadingRowHeight(int rowHeight);

    QString Cells(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    qint64 Objects(int col, int row) const;
    void SetObject(int col, int row, qint64 value);

    // The current row. Setting another row within the counts below the fixed
    // rows asks the select-cell handler first and scrolls the row into view.
    int Row() const { return row; }
    void SetRow(int value);
    int Col() const { return col; }
    // The current column, asked and scrolled into view like the row; the
    // current row stays.
    void SetCol(int value);
    int TopRow() const { return topRow; }
    void SetTopRow(int value);
    // The first column shown at the left edge: wide grids scroll sideways.
    int LeftCol() const { return leftCol; }
    void SetLeftCol(int value);
    // The cell under a point of the grid; -1, -1 outside every cell.
    void MouseToCell(QPoint pos, int &col, int &row) const;
    QRect CellRect(int col, int row) const;

    int Options() const { return options; }
    void SetOptions(int value);
    TColor Color() const { return color; }
    void SetColor(TColor value);
    TColor FixedColor() const { return fixedColor; }
    void SetFixedColor(TColor value);
    void SetDrawingStyle(DrawingStyle style, TColor gradientEnd = clSkyBlue);

    void SetOnDrawCell(DrawCellHandler handler) { onDrawCell = std::move(handler); }
    void SetOnSelectCell(SelectCellHandler handler) { onSelectCell = std::move(handler); }
    void SetOnMouseDown(MouseDownHandler handler) { onMouseDown = std::move(handler); }

    // The two text measures of the screens in the grid's font: the width of
    // the single-line bounding rectangle, and the plain advance.
    int TextExtentWidth(const QString &text) const;
    int TextWidth(const QString &text) const;
    // Sets a column as wide as `atLeast` or as its widest cell (in either
    // measure) + `padding`, whichever is more, so that no value in it is cut;
    // returns the width.
    static constexpr int kCellPadding = 20;
    int FitColWidth(int col, int atLeast, int padding = kCellPadding);

    // The shared look of owner-drawn grids.
    // A fixed cell: the fixed colour, a one-pixel raised frame; returns the
    // rectangle inside the frame.
    QRect PaintFixedBackground(QPainter &painter, const QRect &rect) const;
    // A selected cell in the highlight colour.
    void PaintSelectedBackground(QPainter &painter, const QRect &rect) const;
    // A fixed or selected cell of the gradient drawing style.
    void PaintGradientBackground(QPainter &painter, const QRect &rect) const;
    // A data row: odd rows white, even rows light blue; row 1 in the grid's
    // colour. A heading row left alone in the grid, no longer fixed, in the
    // fixed colour with white text.
    void PaintRowBackground(QPainter &painter, const QRect &rect, int row) const;
    // A cell's background by its state: fixed, selected or its data row's,
    // with the pen set for its text; returns the rectangle for the text. Grids
    // that show no selection leave Selected out of the state.
    QRect PaintCellBackground(QPainter &painter, const QRect &rect, int row, DrawState state) const;
    // Text clipped to the cell, the top of its line (as tall as the fonts
    // that draw it) at the offset, or lower to centre it in a taller cell.
    static void PaintClippedText(QPainter &painter, const QRect &cell, QPoint offset, const QString &text);
    // The same, ending in an ellipsis where the text is longer than the cell.
    static void PaintElidedText(QPainter &painter, const QRect &cell, QPoint offset, const QString &text);
    // Centred in the cell, ending in an ellipsis where it is wider.
    static void PaintCentredText(QPainter &painter, const QRect &cell, const QString &text);

    // The last row whose whole height shows below the fixed rows.
    int LastFullyVisibleRow() const;
    int LastFullyVisibleCol() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static quint64 Key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
    // The height of the tallest text of a row as the grid's font draws it.
    int TallestText(int row) const;
    void DefaultDrawCell(QPainter &painter, int col, int row, const QRect &rect, DrawState state);
    void PaintCell(QPainter &painter, int col, int row, const QRect &rect);
    void ScrollIntoView(int c, int r);
    // Row and column edges: the offset of a row below the fixed rows from the top.
    int RowTop(int row) const;
    int ColLeft(int col) const;
    bool SelectCell(int col, int row);

    struct Cell
    {
        QString text;
        qint64 object = 0;
    };

    int colCount = 5;
    int rowCount = 5;
    int fixedRows = 1;
    int defaultRowHeight = 24;
    int defaultColWidth = 64;
    QHash<int, int> rowHeights;
    QHash<int, int> colWidths;
    QHash<quint64, Cell> cells;
    int row = 1;
    int col = 0;
    int topRow = 1;
    int leftCol = 0;
    int options = DrawFocusSelected | RowSelect;
    TColor color = clWindow;
    TColor fixedColor = clBtnFace;
    DrawingStyle drawingStyle = DrawingStyle::Plain;
    TColor gradientEnd = clSkyBlue;
    DrawCellHandler onDrawCell;
    SelectCellHandler onSelectCell;
    MouseDownHandler onMouseDown;
};

// A list and a grid beside it start on one top; their heading bars end level:
// each heading as tall as the taller of the two needs, the list's text
// `listHeadingTop` pixels down, the grid's centred. The grid grows with its
// heading. Without a grid beside it (null), the list's heading takes its own.
void LevelHeadings(StringGrid &list, int listHeadingTop, StringGrid *beside);

}

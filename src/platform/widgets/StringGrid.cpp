/*
 * Keeps, scrolls and paints a table of text cells that the widget draws itself. Cell texts and
 * objects sit in a hash keyed by column and row, apart from the counts and sizes. Painting, hit
 * testing and scrolling share one layout, which starts at topRow and leftCol and gives each row
 * and column an extra pixel for its line. Mouse presses and the SetRow and SetCol calls meet in
 * SelectCell, where a handler can refuse. The fitting methods measure the texts present, so they
 * belong after the cells are filled.
 */
#include "StringGrid.h"

#include "TextFit.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace kiosk {

namespace {

// Grid lines of a plain (unthemed) grid.
constexpr TColor kLineColour = clSilver;
// The frame a fixed cell draws inside its rectangle, on each side.
constexpr int kFixedFrame = 1;

// The last of the rows or columns from first on, laid out from start with a
// grid line after each, that ends within limit; first itself when none does.
template <class Extent>
int LastEndingWithin(int first, int count, int start, int limit, Extent extent)
{
    // The line after an entry is added once the entry has passed the test, so a row whose own line
    // falls outside still counts. With rows of 24 from row 1, start 25 and limit 100, the ends are
    // 49, 74, 99 and 124, so the result is 3.
    int last = first;
    int end = start;
    for (int i = first; i < count; ++i) {
        end += extent(i);
        if (end > limit)
            break;
        last = i;
        end += 1;
    }
    return last;
}

}

QColor ToQColor(TColor colour)
{
    const Rgb rgb = ColourToRgb(colour);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

StringGrid::StringGrid(QWidget *parent) : QWidget(parent)
{
    // Qt no longer erases the widget before a paint, so paintEvent has to fill the area outside
    // the cells too.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int StringGrid::FixedRowsInEffect() const
{
    // At least one row stays unfixed: with fixedRows 1, five rows give 1 and a single row gives 0.
    // The std::clamp calls that use this as lower bound need it to be no more than rowCount - 1.
    return rowCount > fixedRows ? fixedRows : std::max(0, rowCount - 1);
}

void StringGrid::SetColCount(int count)
{
    colCount = std::max(1, count);
    col = std::min(col, colCount - 1);
    leftCol = std::min(leftCol, colCount - 1);
    update();
}

void StringGrid::SetRowCount(int count)
{
    rowCount = std::max(1, count);
    // Read after rowCount has changed, because it depends on it. The current row moves without
    // asking the select-cell handler: with one fixed row, shrinking to a single row puts row and
    // topRow on 0, and growing back lifts both to 1.
    const int fixed = FixedRowsInEffect();
    row = std::clamp(row, fixed, rowCount - 1);
    topRow = std::clamp(topRow, fixed, rowCount - 1);
    update();
}

void StringGrid::SetFixedRows(int count)
{
    fixedRows = std::max(0, count);
    // Runs the clamps again so that row and topRow are not left inside newly fixed rows.
    SetRowCount(rowCount);
}

void StringGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight = height;
    rowHeights.clear();
    update();
}

void StringGrid::SetDefaultColWidth(int width)
{
    defaultColWidth = width;
    colWidths.clear();
    update();
}

int StringGrid::RowHeights(int r) const
{
    return rowHeights.value(r, defaultRowHeight);
}

void StringGrid::SetRowHeight(int r, int height)
{
    rowHeights.insert(r, height);
    update();
}

int StringGrid::ColWidths(int c) const
{
    return colWidths.value(c, defaultColWidth);
}

void StringGrid::SetColWidth(int c, int width)
{
    colWidths.insert(c, width);
    update();
}

QString StringGrid::Cells(int c, int r) const
{
    return cells.value(Key(c, r)).text;
}

void StringGrid::SetCell(int c, int r, const QString &text)
{
    cells[Key(c, r)].text = text;
    update();
}

qint64 StringGrid::Objects(int c, int r) const
{
    return cells.value(Key(c, r)).object;
}

void StringGrid::SetObject(int c, int r, qint64 value)
{
    cells[Key(c, r)].object = value;
}

bool StringGrid::SelectCell(int c, int r)
{
    bool canSelect = true;
    // The handler runs before anything changes, so Col() and Row() still give the old cell, and a
    // refusal leaves selection and scrolling as they were.
    if (onSelectCell)
        onSelectCell(c, r, canSelect);
    if (!canSelect)
        return false;
    col = c;
    row = r;
    ScrollIntoView(c, r);
    update();
    return true;
}

void StringGrid::SetCol(int value)
{
    if (value == col || value < 0 || value >= colCount)
        return;
    SelectCell(value, row);
}

void StringGrid::SetLeftCol(int value)
{
    const int clamped = std::clamp(value, 0, colCount - 1);
    if (clamped != leftCol) {
        leftCol = clamped;
        update();
    }
}

void StringGrid::SetRow(int value)
{
    if (value == row || value < FixedRowsInEffect() || value >= rowCount)
        return;
    SelectCell(col, value);
}

void StringGrid::SetTopRow(int value)
{
    // The lower bound keeps fixed rows out of the scrolled range; the upper one lets the last row
    // stand directly below them.
    const int clamped = std::clamp(value, FixedRowsInEffect(), rowCount - 1);
    if (clamped != topRow) {
        topRow = clamped;
        update();
    }
}

int StringGrid::RowTop(int r) const
{
    const int fixed = FixedRowsInEffect();
    int y = 0;
    for (int i = 0; i < std::min(r, fixed); ++i)
        y += RowHeights(i) + 1;
    if (r < fixed)
        return y;
    // Rows scrolled off above topRow skip this loop and get the same top as topRow, so callers
    // have to leave them out. With heights of 24, one fixed row and topRow 3, row 4 starts at 25 +
    // 25 = 50, and row 2 reports 25.
    for (int i = topRow; i < r; ++i)
        y += RowHeights(i) + 1;
    return y;
}

int StringGrid::ColLeft(int c) const
{
    int x = 0;
    for (int i = leftCol; i < c; ++i)
        x += ColWidths(i) + 1;
    // Columns scrolled off get negative edges: with widths of 64 and leftCol 2, column 0 starts at
    // -130. Passing colCount gives the edge after the last column and its line, which paintEvent
    // uses.
    for (int i = c; i < leftCol; ++i)
        x -= ColWidths(i) + 1;
    return x;
}

int StringGrid::LastFullyVisibleRow() const
{
    return LastEndingWithin(topRow, rowCount, RowTop(topRow), height(), [this](int r) { return RowHeights(r); });
}

int StringGrid::LastFullyVisibleCol() const
{
    return LastEndingWithin(leftCol, colCount, 0, width(), [this](int c) { return ColWidths(c); });
}

void StringGrid::ScrollIntoView(int c, int r)
{
    if (c < leftCol)
        leftCol = c;
    while (c > LastFullyVisibleCol() && leftCol < c)
        ++leftCol;
    if (r < FixedRowsInEffect())
        return;
    if (r < topRow) {
        SetTopRow(r);
        return;
    }
    // Stops at r itself when the row is taller than the room. With height 100, rows of 24 and one
    // fixed row, going from topRow 1 to row 5 ends at topRow 3.
    while (r > LastFullyVisibleRow() && topRow < r)
        ++topRow;
}

QRect StringGrid::CellRect(int c, int r) const
{
    return QRect(ColLeft(c), RowTop(r), ColWidths(c), RowHeights(r));
}

void StringGrid::MouseToCell(QPoint pos, int &c, int &r) const
{
    c = -1;
    r = -1;
    // x must grow by the width of column i before i moves on. The line after a column belongs to
    // it: at width 64, x 64 hits column 0 and x 65 column 1.
    for (int i = leftCol, x = 0; i < colCount && pos.x() >= x; x += ColWidths(i) + 1, ++i)
        if (pos.x() < x + ColWidths(i) + 1)
            c = i;
    const int fixed = FixedRowsInEffect();
    for (int i = 0; i < rowCount; ++i) {
        if (i >= fixed && i < topRow)
            continue;
        const int top = RowTop(i);
        if (top > height())
            break;
        if (pos.y() >= top && pos.y() < top + RowHeights(i) + 1)
            r = i;
    }
    if (c < 0 || r < 0)
        c = r = -1;
}

void StringGrid::SetOptions(int value)
{
    options = value;
    update();
}

void StringGrid::SetColor(TColor value)
{
    color = value;
    update();
}

void StringGrid::SetFixedColor(TColor value)
{
    fixedColor = value;
    update();
}

void StringGrid::SetDrawingStyle(DrawingStyle style, TColor end)
{
    drawingStyle = style;
    gradientEnd = end;
    update();
}

int StringGrid::TextExtentWidth(const QString &text) const
{
    return QFontMetrics(font()).boundingRect(QRect(), Qt::TextSingleLine, text).width();
}

int StringGrid::TextWidth(const QString &text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}

int StringGrid::FitColWidth(int col, int atLeast, int padding)
{
    int widest = 0;
    // Fixed rows are included, so headings count. Padding is added to the text but not to the
    // minimum: a widest text of 70 with padding 20 gives 90 when atLeast is 80, and 100 when it is
    // 100.
    for (int r = 0; r < rowCount; ++r)
        widest = std::max({widest, TextExtentWidth(Cells(col, r)), TextWidth(Cells(col, r))});
    const int width = std::max(atLeast, widest + padding);
    SetColWidth(col, width);
    return width;
}

QRect StringGrid::PaintFixedBackground(QPainter &painter, const QRect &rect) const
{
    painter.fillRect(rect, ToQColor(fixedColor));
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn second, the shadow takes the two corner pixels it shares with the highlight. Its pen
    // stays set, so callers choose their own before drawing text.
    painter.setPen(ToQColor(clBtnShadow));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    return rect.adjusted(kFixedFrame, kFixedFrame, -kFixedFrame, -kFixedFrame);
}

void StringGrid::PaintSelectedBackground(QPainter &painter, const QRect &rect) const
{
    painter.fillRect(rect, ToQColor(clHighlight));
    painter.setPen(ToQColor(clHighlightText));
}

void StringGrid::PaintGradientBackground(QPainter &painter, const QRect &rect) const
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, ToQColor(gradientEnd));
    painter.fillRect(rect, gradient);
    painter.setPen(palette().color(QPalette::WindowText));
}

void StringGrid::PaintRowBackground(QPainter &painter, const QRect &rect, int r) const
{
    TColor background = r % 2 == 0 ? clLightRow : clWhite;
    if (r <= 1)
        background = color;
    // A heading row that lost its fixed state (the grid was left with one row)
    // keeps the heading's colour: its white text on the grid's own colour,
    // white itself in the kiosk's grids, would not show.
    if (r == 0 && fixedRows > 0)
        background = fixedColor;
    painter.fillRect(rect, ToQColor(background));
    painter.setPen(r == 0 ? QColor(Qt::white) : palette().color(QPalette::WindowText));
}

QRect StringGrid::PaintCellBackground(QPainter &painter, const QRect &rect, int r, DrawState state) const
{
    if (state & Fixed) {
        const QRect inside = PaintFixedBackground(painter, rect);
        painter.setPen(Qt::white);
        return inside;
    }
    if (state & Selected)
        PaintSelectedBackground(painter, rect);
    else
        PaintRowBackground(painter, rect, r);
    return rect;
}

void StringGrid::PaintClippedText(QPainter &painter, const QRect &cell, QPoint offset, const QString &text)
{
    painter.save();
    painter.setClipRect(cell);
    // The line is as tall as the fonts that draw it: the marks a fallback
    // script sets above the grid font's ascent (Thai's tone marks) stay below
    // the offset's top too. In a row grown for a taller script the line is
    // centred, so that the baselines of the row's cells stay level.
    const LineExtent line = DrawnLine(text, painter.font());
    // With an offset of 2, a line of 20 in a cell 40 high is centred at 10; a line of 22 in a cell
    // 24 high would start at 1, so the offset wins.
    const int top = std::max(offset.y(), (cell.height() - line.Height()) / 2);
    painter.drawText(cell.topLeft() + QPoint(offset.x(), top + line.ascent), text);
    painter.restore();
}

int StringGrid::TallestText(int r) const
{
    // The font a style sheet gives comes with the polish.
    ensurePolished();
    int tallest = 0;
    for (int c = 0; c < colCount; ++c)
        tallest = std::max(tallest, DrawnHeight(Cells(c, r), font()));
    return tallest;
}

void StringGrid::FitRowsToText(int textTop, const QStringList &later, std::optional<int> headingTop)
{
    ensurePolished();
    const int fixed = FixedRowsInEffect();
    const int fixedTop = headingTop.value_or(textTop + kFixedFrame);
    int dataRows = defaultRowHeight;
    for (const QString &text : later)
        dataRows = std::max(dataRows, DrawnHeight(text, font()) + textTop);
    // Fixed rows are sized one by one, while the height shared by the data rows is known only
    // after the last is measured, hence the second loop. With default height 24, textTop 2 and
    // texts 30 high, data rows become 32 and a fixed row 3 + 30 + 1 = 34.
    for (int r = 0; r < rowCount; ++r) {
        if (r < fixed)
            SetRowHeight(r, std::max(RowHeights(r), fixedTop + TallestText(r) + kFixedFrame));
        else
            dataRows = std::max(dataRows, TallestText(r) + textTop);
    }
    for (int r = fixed; r < rowCount; ++r)
        SetRowHeight(r, std::max(RowHeights(r), dataRows));
}

int StringGrid::HeadingHeight(int headingTop) const
{
    // Leaves the current height of row 0 out, so a heading can shrink again when its texts do.
    return std::max(defaultRowHeight, headingTop + TallestText(0) + kFixedFrame);
}

void StringGrid::SetHeadingRowHeight(int rowHeight)
{
    // Taken before the new height is stored, or the difference would be 0. Going from 24 to 34
    // makes the widget 10 pixels taller.
    const int grown = rowHeight - RowHeights(0);
    SetRowHeight(0, rowHeight);
    resize(width(), height() + grown);
}

void LevelHeadings(StringGrid &list, int listHeadingTop, StringGrid *beside)
{
    // Both needs are measured before either grid changes. If the list needs 30 and the other grid
    // 34, both headings become 34; the list keeps its outer height, so its data rows lose that
    // room.
    int height = list.HeadingHeight(listHeadingTop);
    if (beside != nullptr)
        height = std::max(height, beside->HeadingHeight(kFixedFrame));
    list.SetRowHeight(0, height);
    if (beside != nullptr)
        beside->SetHeadingRowHeight(height);
}

void StringGrid::PaintElidedText(QPainter &painter, const QRect &cell, QPoint offset, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    PaintClippedText(painter, cell, offset, ElidedText(text, metrics, cell.width() - offset.x()));
}

void StringGrid::PaintCentredText(QPainter &painter, const QRect &cell, const QString &text)
{
    painter.save();
    painter.setClipRect(cell);
    // Centred, a wider text would lose both its ends without a sign; an
    // elided one keeps off the cell's edges.
    constexpr int kElidedMargin = 4;
    const QFontMetrics metrics(painter.font());
    // A text that fits may use the whole width, an elided one 8 pixels less: in a cell of 100, an
    // advance of 98 is shown whole, while one of 101 is elided to fit 92.
    const QString shown = metrics.horizontalAdvance(text) <= cell.width()
                              ? text
                              : ElidedText(text, metrics, cell.width() - 2 * kElidedMargin);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void StringGrid::DefaultDrawCell(QPainter &painter, int c, int r, const QRect &rect, DrawState state)
{
    QRect textRect = rect;
    // The gradient has no frame, so its text keeps the full rectangle; in the plain style a fixed
    // cell's text moves in by the frame's pixel, which FitRowsToText allows for by default.
    if (drawingStyle == DrawingStyle::Gradient && (state & (Fixed | Selected))) {
        PaintGradientBackground(painter, rect);
    } else if (state & Fixed) {
        textRect = PaintFixedBackground(painter, rect);
        painter.setPen(Qt::white);
    } else if (state & Selected) {
        PaintSelectedBackground(painter, rect);
    } else {
        painter.fillRect(rect, ToQColor(color));
        painter.setPen(palette().color(QPalette::WindowText));
    }
    PaintClippedText(painter, textRect, QPoint(2, 2), Cells(c, r));
}

void StringGrid::PaintCell(QPainter &painter, int c, int r, const QRect &rect)
{
    DrawState state = 0;
    if (r < FixedRowsInEffect()) {
        state |= Fixed;
    } else if (r == row && ((options & RowSelect) || c == col)) {
        const bool focused = hasFocus() && c == col;
        if (focused)
            state |= Focused;
        // Without DrawFocusSelected, the focused cell gets Focused alone and DefaultDrawCell
        // paints it like an unselected one, while RowSelect still marks the rest of its row.
        if (!focused || (options & DrawFocusSelected))
            state |= Selected;
    }
    painter.save();
    painter.setFont(font());
    if (onDrawCell)
        onDrawCell(*this, painter, c, r, rect, state);
    else
        DefaultDrawCell(painter, c, r, rect, state);
    painter.restore();
}

void StringGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole area gets the line colour first; each cell then leaves one pixel free to its right
    // and below, and that shows as the grid line.
    painter.fillRect(rect(), ToQColor(kLineColour));
    const int fixed = FixedRowsInEffect();
    for (int r = 0; r < rowCount; ++r) {
        if (r >= fixed && r < topRow)
            continue;
        const int top = RowTop(r);
        if (top >= height())
            break;
        for (int c = leftCol; c < colCount; ++c) {
            const QRect cell(ColLeft(c), top, ColWidths(c), RowHeights(r));
            if (cell.left() >= width())
                break;
            PaintCell(painter, c, r, cell);
        }
    }
    // Below the last row and right of the last column: the grid's colour.
    const int bottom = rowCount > 0 ? RowTop(rowCount - 1) + RowHeights(rowCount - 1) + 1 : 0;
    const int right = ColLeft(colCount);
    if (bottom < height())
        painter.fillRect(QRect(0, bottom, width(), height() - bottom), ToQColor(color));
    if (right < width())
        painter.fillRect(QRect(right, 0, width() - right, height()), ToQColor(color));
}

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        int c = -1;
        int r = -1;
        MouseToCell(pos, c, r);
        // With RowSelect the column stays as it was, so a press elsewhere in the current row does
        // not ask the select-cell handler again.
        const int target = (options & RowSelect) ? col : c;
        if (r >= FixedRowsInEffect() && (r != row || target != col))
            SelectCell(target, r);
    }
    // Runs for any button, also outside the cells, and after the selection, so the handler sees
    // the new Row() unless the change was refused.
    if (onMouseDown)
        onMouseDown(event->button(), pos);
}

}

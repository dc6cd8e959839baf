/*
 * Drives StringGrid through its setters and simulated mouse presses, and checks what it stores,
 * selects, scrolls to and paints. The fixture's handlers write selection requests and mouse
 * presses into one list, so a test can check their order as well as their number. The flag
 * allowSelect is the answer the selection handler gives, and a test clears it to have a move
 * refused. Row 0 is a fixed heading row as long as the grid has more than one row. The expected
 * scroll positions follow from the sizes set here, plus one pixel of grid line after a row or
 * column.
 */
#include "platform/widgets/StringGrid.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

using kiosk::StringGrid;

// A grid laid out like the exercise list, recording its events in order.
class StringGridTest : public testing::Test
{
protected:
    StringGridTest()
    {
        grid.resize(357, 351);
        grid.SetColCount(1);
        grid.SetRowCount(31);
        grid.SetDefaultRowHeight(34);
        grid.SetColWidth(0, 351);
        // The request is recorded before it is answered, so a refused one shows up in the list
        // too.
        grid.SetOnSelectCell([this](int col, int row, bool &canSelect) {
            events.push_back(QStringLiteral("select %1,%2").arg(col).arg(row));
            canSelect = allowSelect;
        });
        grid.SetOnMouseDown([this](Qt::MouseButton, QPoint) { events.push_back(QStringLiteral("down")); });
    }

    StringGrid grid;
    std::vector<QString> events;
    bool allowSelect = true;
};

TEST_F(StringGridTest, CellsAndObjectsOutliveCountChanges)
{
    grid.SetColCount(5);
    grid.SetCell(4, 2, QStringLiteral("kept"));
    grid.SetObject(4, 2, 77);
    // Column 4 now lies outside the grid, but its text and object must be kept for when the
    // columns come back.
    grid.SetColCount(2);
    grid.SetColCount(5);
    EXPECT_EQ(grid.Cells(4, 2), QStringLiteral("kept"));
    EXPECT_EQ(grid.Objects(4, 2), 77);
}

TEST_F(StringGridTest, OneRowDropsTheFixedRowUntilRowsComeBack)
{
    // A single row cannot be both heading and current row, so the fixed row is suspended and row 0
    // becomes current. With five rows it returns, and the current row moves on to 1.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.FixedRowsInEffect(), 0);
    EXPECT_EQ(grid.Row(), 0);
    grid.SetRowCount(5);
    EXPECT_EQ(grid.FixedRowsInEffect(), 1);
    EXPECT_EQ(grid.Row(), 1);
}

TEST_F(StringGridTest, RowSetterAsksOnceAndRefusals)
{
    grid.SetRow(3);
    // Row 3 is already current, so the handler is not asked again.
    grid.SetRow(3);
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("select 0,3")});
    // Row 0 is the heading and 31 is one past the last row. Such rows are turned down without
    // asking the handler.
    for (int outside : {0, 31, -1})
        grid.SetRow(outside);
    EXPECT_EQ(events.size(), 1u);
    allowSelect = false;
    grid.SetRow(5);
    EXPECT_EQ(grid.Row(), 3);
    // Row 3 no longer exists, so the current row falls back to 1, the last one. This move is not
    // put to the handler: it would refuse, and the list still holds just the two requests from
    // SetRow.
    grid.SetRowCount(2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(StringGridTest, PressSelectsBeforeMouseDownButNotOnHeaderOrBelow)
{
    // Each press is released: a button left down stays down for every later
    // test of the program.
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.CellRect(0, 3).center());
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("select 0,3"), QStringLiteral("down")}));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.CellRect(0, 3).center());
    events.clear();
    grid.SetRowCount(4);
    // Four rows of 34 pixels and their lines end at 4 * 35 = 140, so the point at y 340 is below
    // the last row. Neither press may ask for a selection, but both still reach the mouse handler.
    for (const QPoint at : {grid.CellRect(0, 0).center(), QPoint(10, 340)}) {
        QTest::mousePress(&grid, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("down"), QStringLiteral("down")}));
}

TEST_F(StringGridTest, DefaultHeightResetsRowsAndSelectedRowScrollsIntoView)
{
    grid.SetRowHeight(2, 50);
    // A new default height also replaces the height that row 2 was given by itself.
    grid.SetDefaultRowHeight(45);
    EXPECT_EQ(grid.RowHeights(2), 45);
    grid.SetDefaultRowHeight(34);
    grid.SetRow(20);
    EXPECT_EQ(grid.LastFullyVisibleRow(), 20);
    // The grid is 351 pixels high. The heading takes 35 and rows 12 to 20 take 9 * 35 = 315, 350
    // together; a tenth row would not fit, so 12 is the topmost row that still shows row 20 whole.
    EXPECT_EQ(grid.TopRow(), 12);
}

// Columns scroll as rows do, without fixed ones: a column that ends on the
// grid's edge is fully visible, one pixel more and it is not.
TEST_F(StringGridTest, SelectedColumnScrollsIntoViewAndOneEndingOnTheEdgeCounts)
{
    grid.SetColCount(5);
    for (int c = 0; c < 5; ++c)
        grid.SetColWidth(c, 100);
    grid.SetColWidth(2, 155); // 100 + 1 + 100 + 1 + 155 = 357, the grid's width
    EXPECT_EQ(grid.LastFullyVisibleCol(), 2);
    grid.SetColWidth(2, 156);
    EXPECT_EQ(grid.LastFullyVisibleCol(), 1);
    // Columns 2 to 4 would need 156 + 1 + 100 + 1 + 100 = 358 pixels, one more than the grid has,
    // so the view starts at column 3.
    grid.SetCol(4);
    EXPECT_EQ(grid.LeftCol(), 3);
    EXPECT_EQ(grid.LastFullyVisibleCol(), 4);
}

TEST_F(StringGridTest, AHeadingRowLeftAloneStillShowsAsAHeading)
{
    grid.SetColor(kiosk::clBtnHighlight);
    grid.SetFixedColor(kiosk::clHotLight);
    grid.SetRowCount(1);
    const struct
    {
        int fixedRows;
        kiosk::TColor background;
    } cases[] = {{1, kiosk::clHotLight}, {0, kiosk::clBtnHighlight}};
    for (const auto &c : cases) {
        // With one row no fixed row is in effect, so the colour has to follow the count set here:
        // 1 paints the heading's colour, 0 the grid's own.
        grid.SetFixedRows(c.fixedRows);
        QImage cell(20, 10, QImage::Format_RGB32);
        QPainter painter(&cell);
        grid.PaintRowBackground(painter, cell.rect(), 0);
        EXPECT_EQ(cell.pixelColor(10, 5), kiosk::ToQColor(c.background)) << c.fixedRows;
        EXPECT_EQ(painter.pen().color(), QColor(Qt::white)) << c.fixedRows;
    }
}

// The interest-tag lists: the selection and the headings are drawn as a
// white-to-sky-blue gradient; other rows keep the grid's colour.
TEST_F(StringGridTest, GradientStyleShadesTheSelectionAndTheHeadings)
{
    grid.SetColor(kiosk::clWindow);
    grid.SetFixedColor(kiosk::clHotLight);
    // This makes row 2 the selection; row 0 is the heading and row 3 is neither, which gives the
    // three kinds of row in the cases below.
    grid.SetRow(2);
    const QColor white(Qt::white);
    const QColor skyBlue = kiosk::ToQColor(kiosk::clSkyBlue);
    const QColor window = kiosk::ToQColor(kiosk::clWindow);
    const struct
    {
        StringGrid::DrawingStyle style;
        int row;
        QColor top;
        QColor bottom;
    } cases[] = {
        {StringGrid::DrawingStyle::Gradient, 0, white, skyBlue},
        {StringGrid::DrawingStyle::Gradient, 2, white, skyBlue},
        {StringGrid::DrawingStyle::Gradient, 3, window, window},
        {StringGrid::DrawingStyle::Plain, 2, kiosk::ToQColor(kiosk::clHighlight), kiosk::ToQColor(kiosk::clHighlight)},
    };
    for (const auto &c : cases) {
        grid.SetDrawingStyle(c.style, kiosk::clSkyBlue);
        QImage image(grid.size(), QImage::Format_RGB32);
        grid.render(&image);
        const QRect cell = grid.CellRect(0, c.row);
        // Left of any text, one pixel inside the top and bottom edges.
        const auto near = [](QColor a, QColor b) {
            // The differences of the three channels are added up and may reach 12, because a pixel
            // just inside the edge is already a little way along the gradient.
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12;
        };
        const QColor top = image.pixelColor(cell.left() + 1, cell.top() + 1);
        const QColor bottom = image.pixelColor(cell.left() + 1, cell.bottom() - 1);
        EXPECT_TRUE(near(top, c.top)) << c.row << " top " << top.name().toStdString();
        EXPECT_TRUE(near(bottom, c.bottom)) << c.row << " bottom " << bottom.name().toStdString();
    }
}

// A day grid: thirty 230-pixel columns, five on screen, cells chosen one by one.
TEST_F(StringGridTest, WideGridScrollsSidewaysToTheCurrentColumn)
{
    grid.resize(1161, 351);
    grid.SetOptions(StringGrid::DrawFocusSelected);
    grid.SetColCount(30);
    grid.SetDefaultColWidth(230);
    grid.SetCol(7);
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("select 7,1")});
    // A column takes 231 pixels with its line, and five take 1155 of the 1161. Columns 3 to 7 are
    // therefore on screen, and column 7 starts after four others, at 924.
    EXPECT_EQ(grid.LeftCol(), 3) << "the column comes in at the right edge";
    EXPECT_EQ(grid.CellRect(7, 1).left(), 4 * 231);
    int col = -1;
    int row = -1;
    // Both numbers start at -1, so the check passes only if MouseToCell writes them, and with the
    // sideways scroll taken into account.
    grid.MouseToCell(grid.CellRect(5, 2).center(), col, row);
    EXPECT_EQ(std::pair(col, row), std::pair(5, 2));
    grid.SetCol(1);
    // Column 1 was to the left of the view, so it comes in at the left edge, without scrolling
    // further than needed.
    EXPECT_EQ(grid.LeftCol(), 1);
    // Columns count from 0, so 30 is one past the last. Both values leave the current column as it
    // was.
    for (int outside : {30, -1})
        grid.SetCol(outside);
    EXPECT_EQ(grid.Col(), 1);

    // Without row select a press on another cell of the current row selects it.
    events.clear();
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.CellRect(3, 1).center());
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("select 3,1"), QStringLiteral("down")}));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.CellRect(3, 1).center());
    EXPECT_EQ(grid.Col(), 3);
}

TEST_F(StringGridTest, TextMeasuresFollowTheFont)
{
    QFont font = grid.font();
    font.setPixelSize(24);
    grid.setFont(font);
    const QString text = QStringLiteral("Repetitions");
    // The two measures are different: the first is how far the text moves the pen on, the second
    // the width of the rectangle around it. Both have to use the font set above, not the one the
    // grid started with.
    EXPECT_EQ(grid.TextWidth(text), QFontMetrics(font).horizontalAdvance(text));
    EXPECT_EQ(grid.TextExtentWidth(text), QFontMetrics(font).boundingRect(QRect(), Qt::TextSingleLine, text).width());
}

}

/*
 * Checks how cells of the sets grid are coloured, first as a pure function from cell and palette
 * to brush and text, then on pixels grabbed from the form's own grid. The last test taps rows and
 * follows the scroller's nub. The table test hands its palette in as an argument, whereas the form
 * tests depend on global result colours, which the fixture sets before each test body and zeroes
 * afterwards.
 */
#include "WorkoutTestSupport.h"

#include "screens/workout/SetGridDrawing.h"
#include "settings/Globals.h"
#include "shell/TScroller.h"
#include "ui_TLastWorkOutForm.h"
#include "ui_TScroller.h"

#include <QImage>
#include <QTest>

namespace workouttest {
namespace {

using kiosk::CellLook;
using kiosk::SetGridCell;
using kiosk::TColorFromRgb;

constexpr kiosk::TColor kGrid = TColorFromRgb(240, 240, 240);
constexpr kiosk::TColor kFont = TColorFromRgb(10, 20, 30);
constexpr kiosk::TColor kNot = TColorFromRgb(200, 200, 200);
// A TColor keeps red in its lowest byte, so 255 is pure red, and the grab test expects QColor(255,
// 0, 0) for it.
constexpr kiosk::TColor kRed = 255;
constexpr kiosk::TColor kFull = TColorFromRgb(0, 160, 0);
constexpr kiosk::TColor kOver = TColorFromRgb(0, 0, 200);

TEST(SetGridCellLookTest, RowsTakeTheirResultColour)
{
    // The result colours stand in flag order: 0 picks kNot, 1 kRed, 2 kFull, 3 kOver. Flags 4 and
    // -1 lie outside and pick none. Text turns white on 1 to 3 but keeps kFont on 0.
    const kiosk::SetGridColours colours{kGrid, kiosk::clHotLight, kFont, {kNot, kRed, kFull, kOver}};
    const struct
    {
        SetGridCell cell;
        CellLook look;
    } cases[] = {
        {{0, 1, false, false, 1}, {kRed, kiosk::clWhite}},
        {{3, 2, false, false, 2}, {kFull, kiosk::clWhite}},
        {{8, 3, false, false, 3}, {kOver, kiosk::clWhite}},
        {{1, 1, false, false, 0}, {kNot, kFont}},
        // No result colour: the alternating rows.
        {{0, 1, false, false, 4}, {kGrid, kFont}},
        {{0, 2, false, false, 4}, {kiosk::clLightRow, kFont}},
        {{0, 3, false, false, 4}, {kiosk::clWhite, kFont}},
        {{0, 4, false, false, -1}, {kiosk::clLightRow, kFont}},
        // An empty cell or a note column keeps the row's background.
        {{1, 3, false, true, 1}, {kiosk::clWhite, kFont}},
        {{9, 2, false, false, 1}, {kiosk::clLightRow, kFont}},
        {{0, 0, true, false, 1}, {kiosk::clHotLight, kiosk::clWhite}},
        // A heading row left alone (no longer fixed) still reads as a heading.
        {{0, 0, false, false, 1}, {kiosk::clHotLight, kiosk::clWhite}},
    };
    for (const auto &c : cases) {
        const CellLook look = kiosk::SetGridCellLook(c.cell, colours);
        EXPECT_EQ(look.brush, c.look.brush) << c.cell.col << "," << c.cell.row << " flag " << c.cell.flag;
        EXPECT_EQ(look.text, c.look.text) << c.cell.col << "," << c.cell.row << " flag " << c.cell.flag;
    }
}

class SetGridDrawingTest : public WorkoutTest
{
protected:
    // The four colours differ, so a flag mapped to the wrong one fails, and they are in place
    // before a test body calls Form().
    SetGridDrawingTest()
    {
        gNotPerformedColor = kNot;
        gUnderPerformedColor = kRed;
        gFullPerformedColor = kFull;
        gOverPerformedColor = kOver;
    }
    // The globals outlive the fixture; without the reset these colours would leak into later tests
    // of the same process.
    ~SetGridDrawingTest() override
    {
        gNotPerformedColor = gUnderPerformedColor = gFullPerformedColor = gOverPerformedColor = 0;
    }
    void GiveBodyComposition()
    {
        // The activity goes in before the visit is handed over, because last is moved from at the
        // end.
        auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
        last->GetActivities().push_back(Exercise(38, QStringLiteral("Scale"), QStringLiteral("F")));
        GiveVisits(std::move(last), true);
    }
};

TEST_F(SetGridDrawingTest, AGrabShowsEveryFlagsColour)
{
    Form();
    kiosk::StringGrid &grid = *Ui().StringGridSets;
    grid.SetRowCount(5);
    grid.SetColCount(2);
    grid.resize(400, 5 * 35);
    // Row 0 must look like a heading despite its flag. Row 1 is red in column 0 but plain in its
    // empty column 1. Row 4 has no result colour and falls back to the shade of an even row.
    const int flags[] = {0, 1, 0, 3, 4};
    for (int r = 0; r < 5; ++r) {
        grid.SetCell(0, r, QStringLiteral("Row %1").arg(r));
        grid.SetCell(1, r, r == 1 ? QString() : QStringLiteral("x"));
        // The flag is stored in column 0 alone yet colours the whole row: cell (1, 3) is expected
        // in kOver.
        grid.SetObject(0, r, flags[r]);
    }
    const QImage shot = grid.grab().toImage();
    // A corner of each cell, away from its text and the grid lines.
    const auto colourAt = [&](int col, int row) {
        const QRect cell = grid.CellRect(col, row);
        return shot.pixelColor(cell.left() + 3, cell.top() + 3);
    };
    EXPECT_EQ(colourAt(0, 0), kiosk::ToQColor(kiosk::clHotLight));
    EXPECT_EQ(colourAt(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(1, 1), kiosk::ToQColor(grid.Color()));
    EXPECT_EQ(colourAt(0, 2), kiosk::ToQColor(kNot));
    EXPECT_EQ(colourAt(1, 3), kiosk::ToQColor(kOver));
    EXPECT_EQ(colourAt(1, 4), QColor(209, 236, 255));
}

TEST_F(SetGridDrawingTest, ATapMovesTheNubWithoutScrolling)
{
    GiveBodyComposition();
    Form();
    form->show();
    kiosk::StringGrid &grid = *Ui().StringGridSets;
    // No scroller yet: nothing to move.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(0, 3).center());

    bool canSelect = true;
    form->StringGrid1SelectCell(0, 1, canSelect);
    TScroller *scroller = form->GetSetsScroller();
    ASSERT_NE(scroller, nullptr);
    // A second scroller of the same geometry and maximum supplies the expected pixel, so no nub
    // coordinate is hard-coded. Row 0 is the heading, so tapping row 3 means position 3 - 1 = 2.
    TScroller reference;
    reference.setGeometry(scroller->geometry());
    reference.SetMax(15);
    reference.SetPosition(2);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(0, 3).center());
    EXPECT_EQ(scroller->ui->imgNub->y(), reference.ui->imgNub->y());
    EXPECT_EQ(grid.TopRow(), 1);

    // The heading has no position of its own, so a tap on it must leave the nub where the tap on
    // row 3 put it.
    const int nub = scroller->ui->imgNub->y();
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.CellRect(0, 0).center());
    EXPECT_EQ(scroller->ui->imgNub->y(), nub);
}

}
}

/*
 * Tests the scroller that turns the place of a draggable nub into a scroll position. Mouse and
 * touch input move the nub and report positions through the callback, which the fixture collects
 * in reports; SetPosition moves the nub without a report. The nub is 96 high on a track of 339,
 * which leaves 243 pixels of travel, and a drag reports top * max / 243, rounded down. Tests that
 * do not call SetMax work with a maximum of 10.
 */
#include "common/ui/FormsTestSupport.h"

#include "shell/TScroller.h"
#include "ui_TScroller.h"

#include <QPointingDevice>
#include <QTest>

namespace {

// The scroller as a screen holds it: in a host panel beside a list, top 1.
class ScrollerTest : public formstest::FormsTest
{
protected:
    ScrollerTest()
    {
        host.setGeometry(100, 100, 30, 400);
        scroller->move(0, 1);
        scroller->SetOnScroll([this](int position) { reports << position; });
        host.show();
    }

    QWidget *nub() const { return scroller->ui->imgNub; }
    int nubTop() const { return nub()->y(); }
    // The nub holds the mouse while pressed, so moves reach it wherever they are.
    QPoint onNub(int y) const { return nub()->mapFrom(scroller, QPoint(15, y)); }
    // Takes the nub at its middle, so a later move to y puts its top at y - 48, within the limits.
    void press() { QTest::mousePress(nub(), Qt::LeftButton, {}, QPoint(15, 48)); }
    void moveTo(int y) { QTest::mouseMove(nub(), onNub(y)); }
    void release(int y) { QTest::mouseRelease(nub(), Qt::LeftButton, {}, onNub(y)); }
    // Presses the nub, moves the finger to the scroller's client y and lifts it.
    void dragTo(int y)
    {
        press();
        moveTo(y);
        release(y);
    }

    QWidget host;
    // Owned by host as its Qt parent, so it is not deleted here; host has to be declared first.
    TScroller *scroller = new TScroller(&host);
    QList<int> reports;
};

TEST_F(ScrollerTest, FormAsDesigned)
{
    EXPECT_EQ(scroller->size(), QSize(32, 339));
    EXPECT_EQ(scroller->ui->imgTrack->geometry(), QRect(12, 1, 6, 339));
    EXPECT_EQ(nub()->geometry(), QRect(0, 0, 30, 96));
    EXPECT_TRUE(scroller->isVisible());
    formstest::saveScreenshot(QStringLiteral("scroller"), {&host});
}

// A maximum, the y the finger moves to, and the nub top and position expected from that.
struct Drag
{
    int max;
    int y;
    int top;
    int position;
};

class ScrollerDrag : public ScrollerTest, public testing::WithParamInterface<Drag>
{
};

// Exactly one report is expected, so pressing and lifting the finger must stay silent. With a
// maximum of 0 the nub still follows the finger, but the position is 0.
TEST_P(ScrollerDrag, ReportsTheNubPlace)
{
    scroller->SetMax(GetParam().max);
    dragTo(GetParam().y);
    EXPECT_EQ(nubTop(), GetParam().top);
    EXPECT_EQ(reports, QList<int>{GetParam().position});
}

// The nub's top runs from 0 to 243; the finger holds its middle (48 below the top).
INSTANTIATE_TEST_SUITE_P(Places, ScrollerDrag,
                         testing::Values(Drag{10, 168, 120, 4}, // 4.93 truncated
                                         Drag{10, 48, 0, 0}, Drag{10, -50, 0, 0}, Drag{10, 291, 243, 10},
                                         Drag{10, 1000, 243, 10}, Drag{3, 168, 120, 1}, Drag{0, 168, 120, 0}));

// At y 100 the top is 52 and 520 / 243 gives 2; at y 200 it is 152 and 1520 / 243 gives 6. The
// repeated move is reported again although nothing changed.
TEST_F(ScrollerTest, EveryMoveWhileDraggingIsReported)
{
    press();
    for (int y : {100, 100, 200})
        moveTo(y);
    release(200);
    EXPECT_EQ(reports, (QList<int>{2, 2, 6}));
}

TEST_F(ScrollerTest, MovingWithoutAPressDoesNothing)
{
    moveTo(48);
    moveTo(200);
    EXPECT_EQ(nubTop(), 0);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ScrollerTest, SetPositionMovesTheNubSilently)
{
    // The expected tops grow by 29 per position until the end of the track: 8 gives 232, while 9
    // would give 261 and is held at 243. This is not the reverse of dragging, where a top of 232
    // reports 9.
    const std::pair<int, int> cases[] = {{0, 0}, {3, 87}, {8, 232}, {9, 243}, {10, 243}, {25, 243}};
    for (const auto &[position, top] : cases) {
        scroller->SetPosition(position);
        EXPECT_EQ(nubTop(), top) << position;
    }
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ScrollerTest, NothingToScrollKeepsTheNubAtTheTop)
{
    scroller->SetMax(0);
    scroller->SetPosition(5);
    EXPECT_EQ(nubTop(), 0);

    scroller->SetMax(10);
    // The track is now as high as the nub, which leaves no travel. A drag then keeps the nub at
    // the top and reports 0, whatever the maximum.
    scroller->ui->imgTrack->resize(6, 96);
    scroller->SetPosition(5);
    EXPECT_EQ(nubTop(), 0);
    dragTo(168);
    EXPECT_EQ(nubTop(), 0);
    EXPECT_EQ(reports, QList<int>{0});
}

TEST_F(ScrollerTest, TouchDragsTheNub)
{
    QPointingDevice *device = QTest::createTouchDevice();
    // Each statement sends its own event, because the temporary sequence is delivered when it is
    // destroyed at the end of the line.
    QTest::touchEvent(scroller, device).press(0, QPoint(15, 48));
    QTest::touchEvent(scroller, device).move(0, QPoint(15, 168));
    QTest::touchEvent(scroller, device).release(0, QPoint(15, 168));
    EXPECT_EQ(nubTop(), 120);
    EXPECT_EQ(reports, QList<int>{4});
    // Lifted: further touches off the nub do not drag.
    QTest::touchEvent(scroller, device).press(0, QPoint(15, 300));
    QTest::touchEvent(scroller, device).move(0, QPoint(15, 320));
    QTest::touchEvent(scroller, device).release(0, QPoint(15, 320));
    EXPECT_EQ(reports, QList<int>{4});
}

}

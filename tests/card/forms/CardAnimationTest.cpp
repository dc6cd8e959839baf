/*
 * Feeds states to the card controller and checks what the progress window makes of them:
 * visibility, bar value, backdrop and timers. The fixture builds the controller, then the
 * animation on top of it, and takes the form from the animation. Tests look at the form right
 * after SetState, so it has to follow within that call; only the timers need the event loop.
 */
#include "common/ui/FormsTestSupport.h"
#include "common/FakePcsc.h"
#include "common/Waits.h"

#include "card/CardControl.h"
#include "card/forms/CardAnimation.h"
#include "card/forms/TSCAnimationForm.h"
#include "platform/widgets/Backdrop.h"
#include "ui_TSCAnimationForm.h"

#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <optional>

using namespace kiosk;
using namespace std::chrono_literals;

namespace {

// The controller with no reader: after its first two reports its thread
// waits an hour to reconnect, so only the test's states reach the form.
class CardAnimationTest : public formstest::FormsTest
{
protected:
    CardAnimationTest()
    {
        control.emplace(CardControl::Setup{{}, {}, 1h});
        animation = new CardAnimation(*control);
        form = &animation->form();
        // The controller's own reports must be over before a test sets its first state, or a late
        // one would mix with it. EXPECT is used because a constructor cannot hold a gtest ASSERT.
        EXPECT_TRUE(QTest::qWaitFor([&] { return control->GetSubState() == 6; }, kiosktest::kEventTimeoutMs));
    }

    int progress() const { return form->ui->ProgressBar->value(); }

    // Declared before control: members are destroyed in reverse order, so the fake outlives the
    // controller that uses it.
    kiosktest::FakePcsc pcsc;
    std::optional<CardControl> control;
    CardAnimation *animation = nullptr;
    TSCAnimationForm *form = nullptr;
};

}

TEST_F(CardAnimationTest, WriteMovesTheBarAndEndsFull)
{
    control->SetState(4, 0);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(progress(), 20);
    EXPECT_TRUE(form->Timer2.enabled());
    auto *backdrop = form->backdrop();
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_FALSE(backdrop->isEnabled());

    form->ui->ProgressBar->setValue(50);
    formstest::saveScreenshot(QStringLiteral("card-write-50"), {form});

    // A 1 ms interval fills the bar quickly. The further tick awaited after 100 shows that the bar
    // neither starts over nor closes the window by itself.
    form->Timer2.setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress() == 100; }, kiosktest::kEventTimeoutMs));
    ASSERT_TRUE(kiosktest::PassedATickOf(form->Timer2));
    EXPECT_EQ(progress(), 100);
    EXPECT_TRUE(form->isVisible());

    control->SetState(7, 0);
    EXPECT_EQ(progress(), 100);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(backdrop->isVisible());
    EXPECT_FALSE(form->Timer2.enabled());

    // The next operation reuses the backdrop.
    control->SetState(5, 0);
    EXPECT_EQ(progress(), 10);
    // The same pointer as before, so no second backdrop was made.
    EXPECT_EQ(form->backdrop(), backdrop);
}

TEST_F(CardAnimationTest, OutcomesCloseAndOthersLeaveItAlone)
{
    struct Case
    {
        int state;
        int subState;
        bool visibleAfter;
    };
    const Case cases[] = {
        {1, 0, false}, {10, 0, false}, {13, 0, false}, {17, 0, false},
        {4, 6, true}, {3, 0, true}, {16, 0, true},
    };
    for (const Case &c : cases) {
        // State 5 opens the window anew for each row, so what is seen afterwards comes from the
        // row's state alone.
        control->SetState(5, 0);
        ASSERT_TRUE(form->isVisible());
        control->SetState(c.state, c.subState);
        EXPECT_EQ(form->isVisible(), c.visibleAfter) << c.state << "/" << c.subState;
        EXPECT_EQ(form->Timer2.enabled(), c.visibleAfter) << c.state << "/" << c.subState;
    }
}

TEST_F(CardAnimationTest, FailedWriteClosesAtOnceWithoutALaterClose)
{
    control->SetState(4, 0);
    control->SetState(8, 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Timer1.enabled());
    // Shown again straight away, it stays: no close was left pending.
    form->Timer1.setInterval(1);
    // With Timer1 at 1 ms, a close left over from the failed write would strike during the wait
    // below.
    control->SetState(5, 0);
    ASSERT_TRUE(kiosktest::PassedATickOf(form->Timer1));
    EXPECT_TRUE(form->isVisible());
}

// The window is shaped to its panel, so the panel is what must sit in the
// middle of the screen, with even margins around the card picture and bar.
TEST_F(CardAnimationTest, PanelIsCentredOnTheScreenAroundItsContent)
{
    // The mask is in the form's own coordinates, so the form's position is added before comparing
    // with the screen. One pixel is allowed because QRect::center rounds: a span from 0 to 9 has
    // its centre at 4.
    const QRect panel = form->mask().boundingRect();
    const QPoint offCentre = form->pos() + panel.center() - form->screen()->geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 1) << offCentre.x() << ", " << offCentre.y();

    // The picture's own size is taken, not the label's, which may be larger than what is drawn.
    const QRect content =
        QRect(form->ui->Image1->pos(), form->ui->Image1->pixmap().size()).united(form->ui->ProgressBar->geometry());
    ASSERT_TRUE(panel.contains(content));
    EXPECT_LE(std::abs((content.left() - panel.left()) - (panel.right() - content.right())), 2);
    EXPECT_LE(std::abs((content.top() - panel.top()) - (panel.bottom() - content.bottom())), 2);
}

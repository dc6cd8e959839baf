/*
 * Checks the waiting message form: its countdown closes it and calls the owner's timeout callback,
 * while the other ways of closing it stop the countdown without that call. The fixture counts the
 * callbacks in a counter the tests read after the form is hidden. Its scale shortens the
 * countdown, and derived fixtures choose a longer one where a test has to act while the form is
 * still up.
 */
#include "common/ui/FormsTestSupport.h"

#include "common/Waits.h"
#include "platform/widgets/Backdrop.h"
#include "shell/TDataAnimFrm.h"
#include "ui_TDataAnimFrm.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using formstest::waitHidden;

class DataAnimFrmTest : public formstest::FormsTest
{
protected:
    // The scale multiplies the form's times: at 0.001 the 30 s countdown comes to about 30 ms.
    explicit DataAnimFrmTest(double scale = 0.001) : FormsTest(scale)
    {
        form->SetOnTimeout([this] { ++timeouts; });
    }

    // Declared before the form, whose initializer already uses this pointer.
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    TDataAnimFrm *form = new TDataAnimFrm(owner.get());
    int timeouts = 0;
};

TEST_F(DataAnimFrmTest, CountdownClosesAndCallsTheOwner)
{
    EXPECT_EQ(form->Timer1.interval(), kiosk::KioskForm::Countdown(30000));
    form->ShowWithText(QStringLiteral("Please wait..."), true);
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->ui->Label3->text(), QStringLiteral("Please wait..."));
    auto *backdrop = form->findChild<kiosk::Backdrop *>();
    ASSERT_TRUE(backdrop);
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_FALSE(backdrop->isEnabled());
    formstest::saveScreenshot(QStringLiteral("data-anim"), {owner.get(), form});

    ASSERT_TRUE(waitHidden(form));
    EXPECT_EQ(timeouts, 1);
    EXPECT_FALSE(backdrop->isVisible());
}

struct Closing
{
    const char *name;
    std::function<void(TDataAnimFrm &)> close;
};

class DataAnimFrmClosing : public DataAnimFrmTest, public testing::WithParamInterface<Closing>
{
};

TEST_P(DataAnimFrmClosing, DoesNotCallTheOwner)
{
    form->ShowWithText(QStringLiteral("Please wait..."), true);
    GetParam().close(*form);
    EXPECT_FALSE(form->isVisible());
    // A timer left running would still reach the timeout callback after the form was closed.
    EXPECT_FALSE(form->Timer1.enabled());
    EXPECT_EQ(timeouts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DataAnimFrmClosing,
    testing::Values(Closing{"X", [](TDataAnimFrm &f) { QTest::mouseClick(f.ui->Label2, Qt::LeftButton); }},
                    Closing{"Enter", [](TDataAnimFrm &f) { QTest::keyClick(&f, Qt::Key_Return); }},
                    Closing{"Owner", [](TDataAnimFrm &f) { f.Close(); }}),
    [](const auto &info) { return std::string(info.param.name); });

// The countdown at its full 30 s: a shortened one could close the form while a
// busy machine delivers the tap, and the test would blame the tap.
class DataAnimFrmTap : public DataAnimFrmTest
{
protected:
    DataAnimFrmTap() : DataAnimFrmTest(1.0) {}
};

TEST_F(DataAnimFrmTap, TapOnTheBackdropDoesNothing)
{
    // The button lies under the backdrop and covers the tapped point (10, 10), so a tap that got
    // through would be counted.
    owner->setGeometry(0, 0, 1920, 1080);
    auto *under = new QPushButton(owner.get());
    under->setGeometry(0, 0, 100, 100);
    owner->show();
    const QSignalSpy underTaps(under, &QPushButton::clicked);
    form->ShowWithText(QStringLiteral("Please wait..."), true);
    auto *backdrop = form->findChild<kiosk::Backdrop *>();
    ASSERT_TRUE(backdrop);
    const QSignalSpy backdropTaps(backdrop, &kiosk::Backdrop::clicked);
    EXPECT_FALSE(backdrop->isEnabled());
    // Sent to the window and not to a widget, so that Qt itself picks the receiver at that point;
    // a click aimed at the button would bypass the backdrop.
    QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(backdropTaps.count(), 0);
    EXPECT_EQ(underTaps.count(), 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(DataAnimFrmTest, BackdropIsCreatedOnceAndKept)
{
    form->ShowWithText(QStringLiteral("one"), true);
    // Kept to compare after the second showing: the same pointer and a count of one prove that
    // closing hides the backdrop and showing reuses it.
    auto *first = form->findChild<kiosk::Backdrop *>();
    form->Close();
    form->ShowWithText(QStringLiteral("two"), true);
    EXPECT_EQ(form->findChildren<kiosk::Backdrop *>().size(), 1);
    EXPECT_EQ(form->findChild<kiosk::Backdrop *>(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(DataAnimFrmTest, WithoutBackdropNoneIsShown)
{
    form->ShowWithText(QStringLiteral("one"), false);
    EXPECT_FALSE(form->findChild<kiosk::Backdrop *>());
}

// At the default scale the countdown would be over before the 100 ms this test lets pass.
class DataAnimFrmCountdown : public DataAnimFrmTest
{
protected:
    // 30 s last 600 ms.
    DataAnimFrmCountdown() : DataAnimFrmTest(0.02) {}
};

TEST_F(DataAnimFrmCountdown, ShowingAgainOnlyReplacesTheText)
{
    form->ShowWithText(QStringLiteral("Please wait..."), true);
    ASSERT_TRUE(kiosktest::RanFor(form->Timer1, 100));
    // After 100 of the 600 ms at most about 500 remain. A second showing that restarted the
    // countdown would bring it back to about 600 and fail the comparison below.
    const int remaining = form->Timer1.remainingTime();
    form->ShowWithText(QStringLiteral("Saving..."), true);
    EXPECT_EQ(form->ui->Label3->text(), QStringLiteral("Saving..."));
    EXPECT_LE(form->Timer1.remainingTime(), remaining);
    ASSERT_TRUE(waitHidden(form));
    EXPECT_EQ(timeouts, 1);
}

}

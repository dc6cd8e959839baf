/*
 * Exercises the kiosk's message form: a yes/no question, timed notices, a lock against taps and
 * Enter, modal messages over a backdrop, and the notice interface that reaches the form through
 * the global ErrorFrm pointer. A test gets a fresh form over a full-size screen, shows it, taps or
 * types, then reads back visibility, countdown and result. Since a modal show blocks, its steps
 * are queued with runSoon beforehand and run in the modal event loop. The fixture's scale shrinks
 * the countdowns, so waiting for one takes milliseconds.
 */
#include "common/ui/FormsTestSupport.h"

#include "common/Waits.h"
#include "platform/widgets/Backdrop.h"
#include "shell/ErrorFrmNotice.h"
#include "shell/TErrorFrm.h"
#include "ui_TErrorFrm.h"
#include "common/NamedCase.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using formstest::runSoon;
using formstest::saveScreenshot;
using formstest::waitHidden;

// Opacity of a new form, out of 255. The notices below raise it to 255 for good, so a test that
// expects this value needs a form no notice has used.
constexpr int kCreatedAlpha = 200;

// The click goes straight to the widget, whatever lies above it, at a point in the widget's own
// coordinates.
void tap(QWidget *widget, QPoint at = QPoint(10, 10))
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

class ErrorFrmTest : public formstest::FormsTest
{
protected:
    // The default scale turns a 30 s countdown into 30 ms. A test whose form must outlast its
    // steps needs a larger one.
    explicit ErrorFrmTest(double scale = 0.001) : FormsTest(scale), form(std::make_unique<TErrorFrm>())
    {
        // Expected geometries rest on this size: an 830 x 365 form centred on it starts at (1920 -
        // 830) / 2 = 545 and (1080 - 365) / 2 = 357, rounded down.
        screen.setGeometry(0, 0, 1920, 1080);
        screen.show();
    }

    Ui::ErrorFrm &ui() const { return *form->ui; }
    // Null both without a backdrop and with a hidden one: a closed backdrop can remain the form's
    // child until its deferred deletion runs.
    kiosk::Backdrop *visibleBackdrop() const
    {
        auto *backdrop = form->findChild<kiosk::Backdrop *>();
        return backdrop && backdrop->isVisible() ? backdrop : nullptr;
    }
    void screenshot(const QString &name) { saveScreenshot(name, {&screen, form.get()}); }
    // A tap on the screen beneath the form, as the window system delivers it.
    void tapScreen(QPoint at) { QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, at); }

    // The screen the messages show over.
    QWidget screen{nullptr, Qt::Window | Qt::FramelessWindowHint};
    std::unique_ptr<TErrorFrm> form;
};

// ---------------------------------------------------------------- question

struct Answer : kiosktest::NamedCase
{
    std::function<void(TErrorFrm &)> act;
    // What ShowModal returns: 1 for yes, 2 for no, which a tap elsewhere, Enter and the
    // countdown's end also give.
    int result;
};

// The last case does nothing and leaves the answer to the 20 s countdown, 20 ms at the default
// scale.
const Answer kAnswers[] = {
    {"YesPicture", [](TErrorFrm &f) { tap(f.ui->Image1, f.ui->Image1->rect().center()); }, 1},
    {"NoPicture", [](TErrorFrm &f) { tap(f.ui->Image2, f.ui->Image2->rect().center()); }, 2},
    {"TapOnText", [](TErrorFrm &f) { tap(f.ui->Label1); }, 2},
    {"TapOnPanel", [](TErrorFrm &f) { tap(f.ui->imgBack); }, 2},
    {"Enter", [](TErrorFrm &f) { QTest::keyClick(&f, Qt::Key_Return); }, 2},
    {"Countdown", [](TErrorFrm &) {}, 2},
};

class ErrorFrmQuestion : public ErrorFrmTest, public testing::WithParamInterface<Answer>
{
};

TEST_P(ErrorFrmQuestion, OnlyTheYesPictureAnswersYes)
{
    form->PrepareQuestion(QStringLiteral("Do you want to end your visit?"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Timer1.interval(), kiosk::KioskForm::Countdown(20000));
    EXPECT_FALSE(visibleBackdrop());
    // Must be queued before ShowModal, which does not return until the question is answered.
    runSoon([this] {
        EXPECT_TRUE(ui().Image1->isVisible());
        EXPECT_TRUE(ui().Image2->isVisible());
        if (GetParam().result == 1)
            screenshot(QStringLiteral("error-question"));
        GetParam().act(*form);
    });
    EXPECT_EQ(form->ShowModal(), GetParam().result);
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, ErrorFrmQuestion, testing::ValuesIn(kAnswers),
                         kiosktest::CaseName{});

// ---------------------------------------------------------------- non-modal notices

struct Notice : kiosktest::NamedCase
{
    std::function<void(TErrorFrm &, const QString &)> show;
    int countdownMs;
    // Long text gets a taller label that starts higher: 30 to 300, where the other operations use
    // 96 to 313.
    int labelTop;
    int labelHeight;
};

const Notice kNotices[] = {
    {"ShowMessageText", [](TErrorFrm &f, const QString &t) { f.ShowMessageText(t); }, 30000, 96, 217},
    {"ShowMessageWithOk", [](TErrorFrm &f, const QString &t) { f.ShowMessageWithOk(t, true); }, 30000, 96, 217},
    {"ShowInfoText", [](TErrorFrm &f, const QString &t) { f.ShowInfoText(t); }, 4000, 96, 217},
    {"ShowLongText", [](TErrorFrm &f, const QString &t) { f.ShowLongText(t); }, 10000, 30, 270},
};

class ErrorFrmNotice : public ErrorFrmTest, public testing::WithParamInterface<Notice>
{
};

TEST_P(ErrorFrmNotice, ShowsWithoutBackdropAndClosesOnATap)
{
    const Notice &notice = GetParam();
    EXPECT_EQ(form->AlphaBlend(), kCreatedAlpha);
    notice.show(*form, QStringLiteral("Your training program was written to the card. Have a good workout!"));
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->Timer1.interval(), kiosk::KioskForm::Countdown(notice.countdownMs));
    EXPECT_TRUE(form->Timer1.enabled());
    EXPECT_EQ(ui().Label1->geometry(), QRect(48, notice.labelTop, 737, notice.labelHeight));
    EXPECT_EQ(form->AlphaBlend(), 255);
    EXPECT_FALSE(visibleBackdrop());
    EXPECT_EQ(form->geometry(), QRect(545, 357, 830, 365));
    screenshot(QStringLiteral("error-") + QLatin1String(notice.name));

    tap(ui().Label1);
    EXPECT_FALSE(form->isVisible());
    // A countdown left running could close the next message early, as a show of the same length
    // does not restart it.
    EXPECT_FALSE(form->Timer1.enabled());
}

TEST_P(ErrorFrmNotice, ClosesByItsCountdown)
{
    GetParam().show(*form, QStringLiteral("Closing soon"));
    EXPECT_TRUE(waitHidden(form.get()));
}

INSTANTIATE_TEST_SUITE_P(Operations, ErrorFrmNotice, testing::ValuesIn(kNotices),
                         kiosktest::CaseName{});

TEST_F(ErrorFrmTest, EnterClosesAnUnlockedMessage)
{
    form->ShowMessageText(QStringLiteral("Message sent"));
    QTest::keyClick(form.get(), Qt::Key_Enter);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ErrorFrmTest, PicturesPersistUntilAnOperationChangesThem)
{
    form->ShowMessageWithOk(QStringLiteral("first"), true);
    form->Close();
    // Passing false does not hide the picture the first call turned on, while ShowLongText does:
    // what a message shows depends on those before it.
    form->ShowMessageWithOk(QStringLiteral("second"), false);
    EXPECT_TRUE(ui().imgOk->isVisible());
    form->ShowLongText(QStringLiteral("long"));
    EXPECT_FALSE(ui().imgOk->isVisible());
}

TEST_F(ErrorFrmTest, OkPictureClosesAndHidesItself)
{
    form->ShowMessageWithOk(QStringLiteral("Card assigned"), true);
    tap(ui().imgOk, ui().imgOk->rect().center());
    EXPECT_FALSE(form->isVisible());
    // With the form closed, isVisible would be false for its children anyway; isHidden tells that
    // the picture itself was turned off.
    EXPECT_TRUE(ui().imgOk->isHidden());
}

// ---------------------------------------------------------------- the lock

// Taps through the window system run the event loop: the countdown keeps its
// full length so that only the taps could close the form.
class ErrorFrmUnscaledTest : public ErrorFrmTest
{
protected:
    ErrorFrmUnscaledTest() : ErrorFrmTest(1.0) {}
};

TEST_F(ErrorFrmUnscaledTest, LockedMessageIgnoresTapsAndEnterButNotItsCaller)
{
    form->ShowLockedMessage(QStringLiteral("Please wait..."), false, false);
    ASSERT_TRUE(form->isVisible());
    kiosk::Backdrop *backdrop = visibleBackdrop();
    ASSERT_TRUE(backdrop);
    ASSERT_EQ(backdrop->layers().size(), 1);
    // The backdrop object is the form's child, but its layer belongs to the screen, which lets it
    // cover the whole window beneath a smaller form.
    EXPECT_EQ(backdrop->layers().constFirst()->parentWidget(), &screen);
    EXPECT_EQ(backdrop->layers().constFirst()->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(form->AlphaBlend(), kCreatedAlpha);
    EXPECT_EQ(form->Timer1.interval(), kiosk::KioskForm::Countdown(30000));
    EXPECT_FALSE(ui().Image1->isVisible());
    EXPECT_FALSE(ui().Image2->isVisible());
    screenshot(QStringLiteral("error-locked"));

    tap(ui().Label1);
    tap(ui().imgBack);
    // The form starts at x = 545, so this point lies outside it, on the backdrop.
    tapScreen(QPoint(100, 100));
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());

    // The lock concerns input alone: Close called from code still works and takes the backdrop
    // along.
    form->Close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(visibleBackdrop());
}

TEST_F(ErrorFrmTest, LockedMessageClosesByItsCountdown)
{
    // The lock does not hold off the countdown, so a message its caller leaves open still goes
    // away after 30 s, here 30 ms.
    form->ShowLockedMessageKeepImage1(QStringLiteral("Saving..."), false, false);
    EXPECT_TRUE(waitHidden(form.get()));
    EXPECT_FALSE(visibleBackdrop());
}

TEST_F(ErrorFrmTest, LockedMessageClosesByAVisibleOkPicture)
{
    form->ShowMessageWithOk(QStringLiteral("first"), true);
    form->Close();
    // The locked show leaves the OK picture on, and a tap on it gets through the lock that stops
    // Label1 and imgBack.
    form->ShowLockedMessage(QStringLiteral("locked"), false, false);
    ASSERT_TRUE(ui().imgOk->isVisible());
    tap(ui().imgOk, ui().imgOk->rect().center());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ErrorFrmTest, LockedModalMessageBlocksUntilClosed)
{
    runSoon([this] {
        EXPECT_TRUE(form->IsShownModally());
        tap(ui().Label1);
        EXPECT_TRUE(form->isVisible());
        form->Close();
    });
    // The last argument makes the call modal: it blocks here until the queued callback closes the
    // form.
    form->ShowLockedMessage(QStringLiteral("locked"), false, true);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->IsShownModally());
}

// Closes the form itself at the end, as a modal show would otherwise block until its countdown ran
// out.
void expectLockedThenClose(TErrorFrm &form)
{
    EXPECT_TRUE(form.isVisible());
    tap(form.ui->Label1);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    form.Close();
}

struct LaterShow : kiosktest::NamedCase
{
    std::function<void(TErrorFrm &)> show;
    bool modal;
};

TEST_F(ErrorFrmTest, LockLastsUntilMessageTextClearsIt)
{
    // Shows that leave the lock as they find it. Even the question, which otherwise answers 2 on
    // Enter or a tap, ignores both while locked.
    const LaterShow stillLocked[] = {
        {"ShowInfoText", [](TErrorFrm &f) { f.ShowInfoText(QStringLiteral("info")); }, false},
        {"ShowLongText", [](TErrorFrm &f) { f.ShowLongText(QStringLiteral("long")); }, false},
        {"ShowModalMessage",
         [](TErrorFrm &f) { f.ShowModalMessage(QStringLiteral("modal"), QStringLiteral("Error"), QStringLiteral("OK"), 1, 0); },
         true},
        {"question", [](TErrorFrm &f) { f.PrepareQuestion(QStringLiteral("question")); f.ShowModal(); }, true},
    };
    // Set once, the lock outlives this Close and those in the loop, until ShowMessageText clears
    // it.
    form->ShowLockedMessage(QStringLiteral("locked"), false, false);
    form->Close();
    for (const LaterShow &later : stillLocked) {
        SCOPED_TRACE(later.name);
        if (later.modal) {
            runSoon([this] { expectLockedThenClose(*form); });
            later.show(*form);
        } else {
            later.show(*form);
            expectLockedThenClose(*form);
        }
        EXPECT_FALSE(form->isVisible());
    }
    form->ShowMessageText(QStringLiteral("unlocked"));
    tap(ui().Label1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ErrorFrmTest, MessageWithOkClearsTheLock)
{
    form->ShowLockedMessage(QStringLiteral("locked"), false, false);
    form->ShowMessageWithOk(QStringLiteral("done"), false);
    tap(ui().Label1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ErrorFrmTest, LockedShowOnAVisibleFormKeepsItsText)
{
    form->PrepareQuestion(QStringLiteral("question"));
    form->ShowInfoText(QStringLiteral("first"));
    ASSERT_TRUE(ui().Image1->isVisible());
    // On a form already up, the look stays (text, Image1, no backdrop), yet the countdown goes
    // from 4 s to 30 s and taps stop working.
    form->ShowLockedMessageKeepImage1(QStringLiteral("second"), false, false);
    EXPECT_EQ(ui().Label1->text(), QStringLiteral("first"));
    EXPECT_TRUE(ui().Image1->isVisible());
    EXPECT_FALSE(ui().Image2->isVisible());
    EXPECT_EQ(form->Timer1.interval(), kiosk::KioskForm::Countdown(30000));
    EXPECT_FALSE(visibleBackdrop());
    tap(ui().Label1);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ErrorFrmTest, AlphaBlendingOnceOffStaysOff)
{
    form->ShowInfoText(QStringLiteral("info"));
    form->Close();
    form->ShowLockedMessage(QStringLiteral("locked"), false, false);
    // On a new form the same call leaves 200. The notice before it turned blending off, and
    // closing does not bring it back.
    EXPECT_EQ(form->AlphaBlend(), 255);
    EXPECT_TRUE(visibleBackdrop());
}

// ---------------------------------------------------------------- modal message

TEST_F(ErrorFrmTest, ModalMessageOverBackdropClosesByCountdown)
{
    QString shownText;
    runSoon([this, &shownText] {
        shownText = ui().Label1->text();
        EXPECT_TRUE(visibleBackdrop());
        EXPECT_TRUE(form->IsShownModally());
        screenshot(QStringLiteral("error-modal"));
    });
    form->ShowModalMessage(QStringLiteral("No card reader connected."), QStringLiteral("Error"),
                           QStringLiteral("OK"), 1, 0);
    EXPECT_EQ(shownText, QStringLiteral("No card reader connected."));
    EXPECT_FALSE(form->isVisible());
    // Deferred deletions wait for an event loop, which the test does not enter again, so they are
    // sent by hand before looking for a leftover backdrop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form->findChild<kiosk::Backdrop *>());
}

TEST_F(ErrorFrmUnscaledTest, BackdropTapClosesAnUnlockedModalMessageAndReachesNothingUnderIt)
{
    auto *under = new QPushButton(&screen);
    // Spans 50 to 149 both ways, so the tap at (100, 100) would hit the button if the backdrop let
    // it through.
    under->setGeometry(50, 50, 100, 100);
    under->show();
    const QSignalSpy underTaps(under, &QPushButton::clicked);
    bool closedByTheTap = false;
    runSoon([this, &closedByTheTap] {
        tapScreen(QPoint(100, 100));
        // Read inside the callback: once the call returns, the form is hidden whatever ended it,
        // and the tap could not be told from the countdown.
        closedByTheTap = !form->isVisible();
    });
    form->ShowModalMessage(QStringLiteral("Booked"), QString(), QString(), 1, 0);
    EXPECT_TRUE(closedByTheTap);
    EXPECT_EQ(underTaps.count(), 0);
}

TEST_F(ErrorFrmTest, ModalMessageOnAVisibleFormShowsModally)
{
    form->ShowMessageText(QStringLiteral("Loading catalogues"));
    bool modalWhileShown = false;
    runSoon([this, &modalWhileShown] {
        modalWhileShown = form->isVisible() && form->IsShownModally();
    });
    // Must block although the form is already visible. If it returned at once, the callback would
    // not have run and modalWhileShown would still be false.
    form->ShowModalMessage(QStringLiteral("Write failed"), QString(), QString(), 1, 0);
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ErrorFrmTest, ModalMessageDuringAModalMessageEndsBoth)
{
    int innerResult = 0;
    // Runs in the first call's event loop, so the second call nests in it and has to return before
    // the first one can.
    runSoon([this, &innerResult] {
        form->ShowModalMessage(QStringLiteral("second"), QString(), QString(), 1, 0);
        innerResult = 1;
    });
    form->ShowModalMessage(QStringLiteral("first"), QString(), QString(), 1, 0);
    EXPECT_EQ(innerResult, 1);
    EXPECT_FALSE(form->isVisible());
}

// ---------------------------------------------------------------- countdown restarts

class ErrorFrmCountdown : public ErrorFrmTest
{
protected:
    // 30 s last 600 ms, 4 s last 80 ms.
    ErrorFrmCountdown() : ErrorFrmTest(0.02) {}
};

TEST_F(ErrorFrmCountdown, SameLengthKeepsTheCountdownRunning)
{
    form->ShowMessageText(QStringLiteral("first"));
    ASSERT_TRUE(kiosktest::RanFor(form->Timer1, 100));
    // About 500 of the 600 ms. A restart by the second message would bring it back to about 600
    // and fail the comparison below.
    const int remaining = form->Timer1.remainingTime();
    form->ShowMessageText(QStringLiteral("second"));
    EXPECT_EQ(ui().Label1->text(), QStringLiteral("second"));
    EXPECT_LE(form->Timer1.remainingTime(), remaining);
    EXPECT_TRUE(waitHidden(form.get()));
}

TEST_F(ErrorFrmCountdown, NewLengthRestartsTheCountdown)
{
    form->ShowMessageText(QStringLiteral("first"));
    ASSERT_TRUE(kiosktest::RanFor(form->Timer1, 100));
    // Some 500 ms of the first countdown remain. The new one is 4000 x 0.02 = 80 ms, so the limit
    // of 200 tells a restart from the old run.
    form->ShowInfoText(QStringLiteral("second"));
    EXPECT_EQ(form->Timer1.interval(), 80);
    // Far below what the first countdown had left (a coarse timer may add a
    // few milliseconds to the new one).
    EXPECT_GE(form->Timer1.remainingTime(), 0);
    EXPECT_LT(form->Timer1.remainingTime(), 200);
    EXPECT_TRUE(waitHidden(form.get()));
}

}

// ---------------------------------------------------------------- core notices

namespace {

TEST_F(ErrorFrmTest, CoreNoticesReachTheSharedForm)
{
    // Installed by address from this stack, so it must be unset before the test returns. ErrorFrm
    // likewise borrows the fixture's form and is cleared before that is destroyed.
    kiosk::ErrorFrmNotice notice;
    kiosk::Notice::Set(&notice);
    ErrorFrm = form.get();
    kiosk::Notice::Get().ShowMessageText(QStringLiteral("Preparing, please wait..."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ui().Label1->text(), QStringLiteral("Preparing, please wait..."));
    EXPECT_EQ(form->Timer1.interval(), kiosk::KioskForm::Countdown(30000));
    kiosk::Notice::Get().Close();
    EXPECT_FALSE(form->isVisible());

    bool shownModally = false;
    runSoon([this, &shownModally] {
        shownModally = form->IsShownModally() && visibleBackdrop() && ui().Label1->text() == QLatin1String("No reader");
    });
    kiosk::Notice::Get().ShowModalMessage(QStringLiteral("No reader"));
    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(form->isVisible());

    ErrorFrm = nullptr;
    // With no form to show on, the call must simply do nothing: the check is that the test gets
    // past it.
    kiosk::Notice::Get().ShowMessageText(QStringLiteral("nowhere"));
    kiosk::Notice::Set(nullptr);
}

}

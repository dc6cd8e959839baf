/*
 * Checks that the home screen closes and logs the member out once gTimeOut has passed without
 * input. ShowHome gives a test a fresh login and form; RunUntil then either waits for that form to
 * close or feeds it one kind of input meanwhile. Two tables hold the inputs that must restart the
 * countdown and those that must not, and further tests cover a time-out of zero or less and a form
 * that is already closed.
 */
#include "HomeTestSupport.h"

#include "comm/CommunicationCtrl.h"
#include "platform/WindowMessage.h"
#include "shell/TFormShow_Controller.h"
#include "settings/Globals.h"
#include "ui_TFormShow_Controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <functional>

namespace {

// With countdowns at a thousandth, a TimeOut of 150 s lasts 150 ms; input
// comes every 10 ms, far more often than that.
constexpr int kTimeOut = 150;

class InactivityLogoutTest : public hometest::HomeTest
{
protected:
    TFormShow_Controller &ShowHome()
    {
        // Drops the form of the round before, so that the loops over the tables can start each
        // case anew.
        home.reset();
        LogInJane();
        auto &form = Make();
        form.show();
        return form;
    }

    // Feeds one input every few milliseconds for the given time, or until the
    // home screen has closed; true when it was still open at the end.
    bool StillOpenWhileFeeding(const std::function<void()> &input, int ms)
    {
        // RunUntil tells whether its condition came true in time. The condition here is that the
        // screen has closed, hence the negation.
        return !hometest::RunUntil([this] { return !home->isVisible(); }, ms, input);
    }

    bool LoggedOutWithin(int ms)
    {
        return hometest::RunUntil([this] { return !home->isVisible(); }, ms);
    }

    void Idle(int ms)
    {
        // The condition never comes true, so the wait lasts the full time.
        hometest::RunUntil([] { return false; }, ms);
    }

    // Runs before each test, so a time-out changed by one test does not reach the next.
    void SetUp() override { gTimeOut = kTimeOut; }
};

TEST_F(InactivityLogoutTest, LogsTheMemberOutAfterTheIdleTime)
{
    ShowHome();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(LoggedOutWithin(5000));
    // The clock starts only after ShowHome, when the countdown may already be running, so 140 ms
    // are enough.
    EXPECT_GE(clock.elapsed(), kTimeOut - 10);
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
}

TEST_F(InactivityLogoutTest, NoTimeOutMeansNoLogout)
{
    for (const int timeOut : {0, -5}) {
        gTimeOut = timeOut;
        auto &form = ShowHome();
        // Waits 450 ms, three times what would have logged her out with the usual setting.
        Idle(3 * kTimeOut);
        EXPECT_TRUE(form.isVisible()) << timeOut;
        EXPECT_FALSE(form.TimerLogOut.enabled()) << timeOut;
    }
}

TEST_F(InactivityLogoutTest, RealInputKeepsTheMemberLoggedIn)
{
    const QPointer<QPointingDevice> touchScreen = QTest::createTouchDevice();
    int step = 0;
    const struct
    {
        const char *name;
        std::function<void()> input;
    } inputs[] = {
        {"mouse move", [&] { QTest::mouseMove(home.get(), QPoint(100 + (++step % 50), 300)); }},
        {"key press", [&] { QTest::keyPress(home.get(), Qt::Key_A); }},
        {"right button press", [&] { QTest::mousePress(home->ui->Image2, Qt::RightButton); }},
        {"wheel",
         [&] {
             // An angle delta of 120 is one notch of a common wheel, as Qt counts in eighths of a
             // degree.
             QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(home.get(), &wheel);
         }},
        {"touch",
         [&] {
             // A touch sequence is sent when its temporary object dies, so press and release
             // arrive as two events.
             QTest::touchEvent(home.get(), touchScreen).press(0, QPoint(400, 400));
             QTest::touchEvent(home.get(), touchScreen).release(0, QPoint(400, 400));
         }},
        {"RFID card", [&] { kiosk::postMessage(home.get(), kiosk::WM_APP + 400, 0, 9); }},
        {"reader information", [&] { kiosk::postMessage(home.get(), WM_KIOSK_READER_INFO, 0, 0); }},
    };
    for (const auto &in : inputs) {
        ShowHome();
        // Feeds for 900 ms; an input that failed to restart the countdown would let the screen
        // close after about 150.
        EXPECT_TRUE(StillOpenWhileFeeding(in.input, 6 * kTimeOut)) << in.name;
        // The full time counts again from the last input.
        EXPECT_TRUE(LoggedOutWithin(5000)) << in.name;
    }
}

TEST_F(InactivityLogoutTest, AnswersCardStatesAndReleasesDoNotDelayTheLogout)
{
    const struct
    {
        const char *name;
        std::function<void()> input;
    } inputs[] = {
        {"server answers", [&] { kiosk::postMessage(home.get(), WM_KIOSK_WEB_RESULT, 0, 0); }},
        {"card states", [&] { kiosk::postMessage(home.get(), kiosk::WM_APP + 440, 0, 1); }},
        {"button releases", [&] { QTest::mouseRelease(home->ui->Image2, Qt::LeftButton); }},
        {"key releases", [&] { QTest::keyRelease(home.get(), Qt::Key_A); }},
    };
    for (const auto &in : inputs) {
        ShowHome();
        // The input goes on for up to 1500 ms, and the screen has to close in spite of it.
        EXPECT_FALSE(StillOpenWhileFeeding(in.input, 10 * kTimeOut)) << in.name;
    }
}

TEST_F(InactivityLogoutTest, AClosedHomeScreenStopsWatching)
{
    auto &form = ShowHome();
    form.Close();
    QTest::mouseMove(&form, QPoint(10, 10));
    Idle(2 * kTimeOut);
    EXPECT_FALSE(form.TimerLogOut.enabled());
    // Closing the form is not a logout: the person stays, and the mouse move must not start the
    // timer again.
    EXPECT_NE(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
}

}

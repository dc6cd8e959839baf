#include "common/ui/HomeTestSupport.h"

#include "comm/CommunicationCtrl.h"
#include "common/Waits.h"
#include "platform/WindowMessageIds.h"
#include "shell/TFormShow_Controller.h"
#include "settings/Globals.h"
#include "ui_TFormShow_Controller.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <functional>

namespace {

// With countdowns at a thousandth, a TimeOut of 150 s lasts 150 ms.
constexpr int kTimeOut = 150;

class InactivityLogoutTest : public hometest::HomeTest
{
protected:
    TFormShow_Controller &ShowHome()
    {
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
        return !hometest::RunUntil([this] { return !home->isVisible(); }, ms, input);
    }

    bool LoggedOutWithin(int ms)
    {
        return hometest::RunUntil([this] { return !home->isVisible(); }, ms);
    }

    // Runs the event loop until the application has gone idle a few times,
    // which is when the countdown would start.
    void GoIdle()
    {
        int idleMoments = 0;
        const QMetaObject::Connection counting = QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++idleMoments; });
        EXPECT_TRUE(hometest::RunUntil([&] { return idleMoments >= 3; }, kiosktest::kEventTimeoutMs));
        QObject::disconnect(counting);
    }

    void SetUp() override { gTimeOut = kTimeOut; }
};

TEST_F(InactivityLogoutTest, LogsTheMemberOutAfterTheIdleTime)
{
    ShowHome();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(LoggedOutWithin(kiosktest::kEventTimeoutMs));
    EXPECT_GE(clock.elapsed(), kTimeOut - 10);
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
}

TEST_F(InactivityLogoutTest, NoTimeOutMeansNoLogout)
{
    for (const int timeOut : {0, -5}) {
        gTimeOut = timeOut;
        auto &form = ShowHome();
        GoIdle();
        EXPECT_TRUE(form.isVisible()) << timeOut;
        EXPECT_FALSE(form.TimerLogOut.enabled()) << timeOut;
    }
}

// Input stops the countdown the moment it arrives, and the next idle moment
// starts it afresh; a busy machine cannot blur either step.
TEST_F(InactivityLogoutTest, RealInputKeepsTheMemberLoggedIn)
{
    gTimeOut = 100000; // long enough that only the input under test moves the countdown
    const QPointer<QPointingDevice> touchScreen = QTest::createTouchDevice();
    const struct
    {
        const char *name;
        std::function<void()> input;
    } inputs[] = {
        {"mouse move", [&] { hometest::MoveMouse(home.get(), QPoint(120, 300)); }},
        {"key press", [&] { QTest::keyPress(home.get(), Qt::Key_A); }},
        // Released at once: a button left down would stay down for every
        // later test of the program, and a later tap would reach nothing.
        {"right button press",
         [&] {
             QTest::mousePress(home->ui->Image2, Qt::RightButton);
             QTest::mouseRelease(home->ui->Image2, Qt::RightButton);
         }},
        {"wheel",
         [&] {
             QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(home.get(), &wheel);
         }},
        {"touch",
         [&] {
             QTest::touchEvent(home.get(), touchScreen).press(0, QPoint(400, 400));
             QTest::touchEvent(home.get(), touchScreen).release(0, QPoint(400, 400));
         }},
        {"RFID card", [&] { hometest::Send(home.get(), WM_KIOSK_RFID, 0, 9); }},
        {"reader information", [&] { hometest::Send(home.get(), WM_KIOSK_READER_INFO, 0, 0); }},
    };
    for (const auto &in : inputs) {
        ShowHome();
        ASSERT_TRUE(hometest::RunUntil([this] { return home->TimerLogOut.enabled(); }, kiosktest::kEventTimeoutMs))
            << in.name;
        in.input();
        EXPECT_FALSE(home->TimerLogOut.enabled()) << in.name;
        // Enabled again, a stopped timer counts the full time from the start.
        ASSERT_TRUE(hometest::RunUntil([this] { return home->TimerLogOut.enabled(); }, kiosktest::kEventTimeoutMs))
            << in.name;
        EXPECT_TRUE(home->isVisible()) << in.name;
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
        {"card states", [&] { kiosk::postMessage(home.get(), WM_KIOSK_CARD, 0, 1); }},
        // A missing or unplugged RFID reader reports its state every second.
        {"RFID reader missing", [&] { kiosk::sendMessage(home.get(), WM_KIOSK_RFID, 6, 16); }},
        {"RFID reader not answering", [&] { kiosk::postMessage(home.get(), WM_KIOSK_RFID, 6, 3); }},
        {"RFID states without a card", [&] { kiosk::sendMessage(home.get(), WM_KIOSK_RFID, 0, 1); }},
        {"button releases", [&] { QTest::mouseRelease(home->ui->Image2, Qt::LeftButton); }},
        {"key releases", [&] { QTest::keyRelease(home.get(), Qt::Key_A); }},
    };
    for (const auto &in : inputs) {
        ShowHome();
        EXPECT_FALSE(StillOpenWhileFeeding(in.input, kiosktest::kEventTimeoutMs)) << in.name;
    }
}

TEST_F(InactivityLogoutTest, AClosedHomeScreenStopsWatching)
{
    auto &form = ShowHome();
    form.Close();
    hometest::MoveMouse(&form, QPoint(10, 10));
    GoIdle();
    EXPECT_FALSE(form.TimerLogOut.enabled());
    EXPECT_NE(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
}

}

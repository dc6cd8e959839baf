#include "common/ui/FormsTestSupport.h"
#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "common/Waits.h"
#include "platform/WindowMessage.h"
#include "platform/WindowMessageIds.h"
#include "settings/Globals.h"
#include "shell/IdleCountdown.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPointingDevice>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <memory>

using hometest::RunUntil;
using kiosk::IdleCountdown;
using kiosktest::kEventTimeoutMs;

namespace {

// With countdowns at a thousandth, a TimeOut of 150 s lasts 150 ms.
constexpr int kCountedTimeOut = 150;
// Long enough that only the input under test moves the count.
constexpr int kUncountedTimeOut = 100000;

struct WaitInput
{
    const char *name;
    std::function<void(QWidget &)> send;
};

class IdleCountdownTest : public formstest::FormsTest
{
protected:
    IdleCountdownTest()
    {
        window.resize(400, 400);
        window.show();
        gTimeOut = kCountedTimeOut;
    }
    ~IdleCountdownTest() override { gTimeOut = 0; }

    bool Counting() const { return countdown.enabled(); }

    // Runs the event loop until a marker twice the count's length fires: a
    // count that was running has run out by then.
    void PassATimeOut()
    {
        QTimer marker;
        marker.setSingleShot(true);
        marker.start(2 * countdown.interval());
        EXPECT_TRUE(RunUntil([&] { return !marker.isActive(); }, kEventTimeoutMs));
    }

    // Runs the event loop until the application has gone idle a few times,
    // which is when a count would start.
    void GoIdle()
    {
        int idleMoments = 0;
        const QMetaObject::Connection counting = QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++idleMoments; });
        EXPECT_TRUE(RunUntil([&] { return idleMoments >= 3; }, kEventTimeoutMs));
        QObject::disconnect(counting);
    }

    QWidget window;
    int runOuts = 0;
    IdleCountdown countdown{[this] { ++runOuts; }};
};

TEST_F(IdleCountdownTest, RunsOutOnceAfterTheIdleTimeAndThenWatchesNoMore)
{
    QElapsedTimer clock;
    clock.start();
    countdown.Start();
    ASSERT_TRUE(RunUntil([this] { return runOuts > 0; }, kEventTimeoutMs));
    EXPECT_GE(clock.elapsed(), kCountedTimeOut - 10);
    EXPECT_EQ(countdown.interval(), kCountedTimeOut);

    PassATimeOut();
    EXPECT_EQ(runOuts, 1);
    EXPECT_FALSE(Counting());

    // The next start counts anew, for the TimeOut the settings give then.
    gTimeOut = 2 * kCountedTimeOut;
    countdown.Start();
    ASSERT_TRUE(RunUntil([this] { return runOuts > 1; }, kEventTimeoutMs));
    EXPECT_EQ(countdown.interval(), 2 * kCountedTimeOut);
}

TEST_F(IdleCountdownTest, NoTimeOutNeverCounts)
{
    for (const int timeOut : {0, -5}) {
        gTimeOut = timeOut;
        countdown.Start();
        GoIdle();
        EXPECT_FALSE(Counting()) << timeOut;
    }
    EXPECT_EQ(runOuts, 0);
}

// A touch or a key at any window, a card reader's message and an RFID card
// read show the member still there: the count stops the moment one arrives,
// and the next idle moment starts it in full.
TEST_F(IdleCountdownTest, PresenceStopsTheCountUntilTheNextIdleMoment)
{
    gTimeOut = kUncountedTimeOut;
    const QPointer<QPointingDevice> touchScreen = QTest::createTouchDevice();
    const WaitInput inputs[] = {
        {"touch",
         [&](QWidget &w) {
             QTest::touchEvent(&w, touchScreen).press(0, QPoint(200, 200));
             QTest::touchEvent(&w, touchScreen).release(0, QPoint(200, 200));
         }},
        // Each press is released at once: a button or key left down stays
        // down for every later test of the program, and a later tap would
        // reach nothing.
        {"key press",
         [](QWidget &w) {
             QTest::keyPress(&w, Qt::Key_A);
             QTest::keyRelease(&w, Qt::Key_A);
         }},
        {"left button press",
         [](QWidget &w) {
             QTest::mousePress(&w, Qt::LeftButton);
             QTest::mouseRelease(&w, Qt::LeftButton);
         }},
        {"right button press",
         [](QWidget &w) {
             QTest::mousePress(&w, Qt::RightButton);
             QTest::mouseRelease(&w, Qt::RightButton);
         }},
        {"mouse move", [](QWidget &w) { hometest::MoveMouse(&w, QPoint(120, 300)); }},
        {"wheel",
         [](QWidget &w) {
             QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(&w, &wheel);
         }},
        {"card reader message", [](QWidget &w) { hometest::Send(&w, WM_KIOSK_READER_INFO, 0, 0); }},
        {"RFID card read", [](QWidget &w) { hometest::Send(&w, WM_KIOSK_RFID, 0, kiosk::CardState::kNumberRead); }},
    };
    countdown.Start();
    for (const WaitInput &in : inputs) {
        ASSERT_TRUE(RunUntil([this] { return Counting(); }, kEventTimeoutMs)) << in.name;
        in.send(window);
        EXPECT_FALSE(Counting()) << in.name;
    }
    ASSERT_TRUE(RunUntil([this] { return Counting(); }, kEventTimeoutMs));
    EXPECT_EQ(runOuts, 0);
}

// What comes by itself (server answers, a reader's state while no card is
// read) and the end of an input already counted do not hold the member.
TEST_F(IdleCountdownTest, WhatComesByItselfLetsTheCountRunOut)
{
    const WaitInput inputs[] = {
        {"server answer", [](QWidget &w) { kiosk::postMessage(&w, WM_KIOSK_WEB_RESULT, 0, 0); }},
        {"contact card state", [](QWidget &w) { kiosk::postMessage(&w, WM_KIOSK_CARD, 0, kiosk::CardState::kNoCard); }},
        {"RFID reader missing", [](QWidget &w) { hometest::Send(&w, WM_KIOSK_RFID, 6, 16); }},
        {"RFID reader not answering", [](QWidget &w) { kiosk::postMessage(&w, WM_KIOSK_RFID, 6, 3); }},
        {"RFID state without a card", [](QWidget &w) { hometest::Send(&w, WM_KIOSK_RFID, 0, kiosk::CardState::kNoCard); }},
        {"RFID number with a substate", [](QWidget &w) { hometest::Send(&w, WM_KIOSK_RFID, 6, kiosk::CardState::kNumberRead); }},
        {"button release", [](QWidget &w) { QTest::mouseRelease(&w, Qt::LeftButton); }},
        {"key release", [](QWidget &w) { QTest::keyRelease(&w, Qt::Key_A); }},
    };
    for (const WaitInput &in : inputs) {
        const int before = runOuts;
        countdown.Start();
        EXPECT_TRUE(RunUntil([&] { return runOuts > before; }, kEventTimeoutMs, [&] { in.send(window); })) << in.name;
    }
}

// A wait that ended (its screen closed, its member gone) stops its count: a
// count under way never runs out, and input or idle moments start none.
TEST_F(IdleCountdownTest, AStoppedCountdownNeverRunsOut)
{
    countdown.Start();
    ASSERT_TRUE(RunUntil([this] { return Counting(); }, kEventTimeoutMs));
    countdown.Stop();
    EXPECT_FALSE(Counting());
    hometest::Send(&window, WM_KIOSK_READER_INFO, 0, 0);
    GoIdle();
    PassATimeOut();
    EXPECT_FALSE(Counting());
    EXPECT_EQ(runOuts, 0);
}

// The owner of a wait may end it, and with it the countdown, from the run-out.
TEST_F(IdleCountdownTest, TheRunOutMayDestroyTheCountdown)
{
    std::unique_ptr<IdleCountdown> owned;
    bool ranOut = false;
    owned = std::make_unique<IdleCountdown>([&] {
        owned.reset();
        ranOut = true;
    });
    owned->Start();
    ASSERT_TRUE(RunUntil([&] { return ranOut; }, kEventTimeoutMs));
    EXPECT_EQ(owned, nullptr);
}

}

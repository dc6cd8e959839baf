#include "platform/VclTimer.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using kiosk::VclTimer;

namespace {

// Counts the ticks of a timer and notes when the first one came.
struct Ticks
{
    explicit Ticks(VclTimer &timer)
    {
        clock.start();
        timer.setOnTimer([this] {
            if (++count == 1)
                firstAfterMs = clock.elapsed();
        });
    }
    void restartClock() { clock.restart(); }

    QElapsedTimer clock;
    int count = 0;
    qint64 firstAfterMs = -1;
};

TEST(VclTimer, FiresEveryIntervalWhileEnabled)
{
    VclTimer timer(nullptr, 20);
    Ticks ticks(timer);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count >= 3; }, 2000));
    timer.setEnabled(false);
    const int stoppedAt = ticks.count;
    QTest::qWait(60);
    EXPECT_EQ(ticks.count, stoppedAt);
}

TEST(VclTimer, StartsOnlyWhenEnabledWithAnInterval)
{
    VclTimer disabled(nullptr, 10, false);
    VclTimer zero(nullptr, 0, true);
    Ticks disabledTicks(disabled), zeroTicks(zero);
    QTest::qWait(50);
    EXPECT_EQ(disabledTicks.count, 0);
    EXPECT_EQ(zeroTicks.count, 0);

    zero.setInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return zeroTicks.count > 0; }, 2000));
    zero.setInterval(0);
    const int stoppedAt = zeroTicks.count;
    QTest::qWait(40);
    EXPECT_EQ(zeroTicks.count, stoppedAt);
}

TEST(VclTimer, EnablingAnEnabledTimerDoesNotRestartIt)
{
    VclTimer timer(nullptr, 150);
    Ticks ticks(timer);
    QTest::qWait(100);
    timer.setEnabled(true);
    timer.setInterval(150); // the same interval is no change either
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count > 0; }, 2000));
    EXPECT_LT(ticks.firstAfterMs, 240); // a restart would have made it 250
}

TEST(VclTimer, ANewIntervalRestartsARunningTimer)
{
    VclTimer timer(nullptr, 150);
    Ticks ticks(timer);
    QTest::qWait(100);
    ticks.restartClock();
    timer.setInterval(140);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count > 0; }, 2000));
    EXPECT_GE(ticks.firstAfterMs, 120); // counted from the change, not from the start
}

TEST(VclTimer, TheHandlerMayDestroyItsTimer)
{
    auto timer = std::make_unique<VclTimer>(nullptr, 10);
    bool fired = false;
    timer->setOnTimer([&] {
        timer.reset();
        fired = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
    EXPECT_EQ(timer, nullptr);
}

}

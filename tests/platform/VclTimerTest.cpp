#include "platform/VclTimer.h"

#include "common/Waits.h"

#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using kiosk::VclTimer;
using kiosktest::kEventTimeoutMs;
using kiosktest::RanFor;

namespace {

// A stopped timer cannot tick, so "no more ticks" needs no waiting: a
// remaining time of -1 proves it. A restart shows as a remaining time that grew.

TEST(VclTimer, FiresEveryIntervalWhileEnabled)
{
    VclTimer timer(nullptr, 20);
    int ticks = 0;
    timer.setOnTimer([&] { ++ticks; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, kEventTimeoutMs));
    timer.setEnabled(false);
    EXPECT_EQ(timer.remainingTime(), -1);
}

TEST(VclTimer, StartsOnlyWhenEnabledWithAnInterval)
{
    VclTimer disabled(nullptr, 10, false);
    VclTimer zero(nullptr, 0, true);
    EXPECT_EQ(disabled.remainingTime(), -1);
    EXPECT_EQ(zero.remainingTime(), -1);

    int ticks = 0;
    zero.setOnTimer([&] { ++ticks; });
    zero.setInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, kEventTimeoutMs));
    zero.setInterval(0);
    EXPECT_EQ(zero.remainingTime(), -1);
}

TEST(VclTimer, EnablingAnEnabledTimerDoesNotRestartIt)
{
    VclTimer timer(nullptr, 60000);
    ASSERT_TRUE(RanFor(timer, 50));
    const int before = timer.remainingTime();
    timer.setEnabled(true);
    timer.setInterval(60000); // the same interval is no change either
    EXPECT_LE(timer.remainingTime(), before);
}

TEST(VclTimer, ANewIntervalRestartsARunningTimer)
{
    VclTimer timer(nullptr, 1000);
    ASSERT_TRUE(RanFor(timer, 50));
    timer.setInterval(60000);
    EXPECT_GT(timer.remainingTime(), 59000); // counted from the change, not from the start

    int ticks = 0;
    timer.setOnTimer([&] { ++ticks; });
    timer.setInterval(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, kEventTimeoutMs));
}

TEST(VclTimer, TheHandlerMayDestroyItsTimer)
{
    auto timer = std::make_unique<VclTimer>(nullptr, 10);
    bool fired = false;
    timer->setOnTimer([&] {
        timer.reset();
        fired = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired; }, kEventTimeoutMs));
    EXPECT_EQ(timer, nullptr);
}

}

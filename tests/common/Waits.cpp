#include "Waits.h"

#include "platform/VclTimer.h"

#include <QTest>
#include <QTimer>

namespace kiosktest {

bool RanFor(const kiosk::VclTimer &timer, int ms)
{
    return QTest::qWaitFor(
        [&] {
            // With an interval of 1000 and ms of 300, the wait ends once 0 to 700 remain; a
            // negative remaining time never counts.
            const int remaining = timer.remainingTime();
            return remaining >= 0 && remaining <= timer.interval() - ms;
        },
        kEventTimeoutMs);
}

bool PassedATickOf(const kiosk::VclTimer &timer)
{
    QTimer marker;
    marker.setSingleShot(true);
    // A precise timer does not fire early, as a coarse one may.
    marker.setTimerType(Qt::PreciseTimer);
    marker.start(2 * timer.interval());
    return QTest::qWaitFor([&marker] { return !marker.isActive(); }, kEventTimeoutMs);
}

}

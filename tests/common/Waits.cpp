#include "Waits.h"

#include "platform/VclTimer.h"

#include <QTest>

namespace kiosktest {

bool RanFor(const kiosk::VclTimer &timer, int ms)
{
    return QTest::qWaitFor(
        [&] {
            const int remaining = timer.remainingTime();
            return remaining >= 0 && remaining <= timer.interval() - ms;
        },
        kEventTimeoutMs);
}

}

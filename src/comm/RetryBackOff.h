#pragma once

#include <QtGlobal>
#include <algorithm>

namespace kiosk {

// When something the server has not taken yet (card results, a card release)
// is tried again: 30 s after the first failure, the wait doubling with each
// failure up to 30 min, so an outage of hours costs a few requests an hour.
// Times are milliseconds of the caller's clock.
struct RetryBackOff
{
    static constexpr qint64 kFirstWaitMs = 30 * 1000;
    static constexpr qint64 kLongestWaitMs = 30 * 60 * 1000;

    int failures = 0;
    qint64 nextTry = 0; // 0: due at once

    // The requests of one try fail together: a failure while the wait is
    // already set grows it no further, or three failed results of one read
    // would wait 2 min instead of 30 s. One after StartOver begins anew.
    void PutOff(qint64 now)
    {
        if (nextTry > now && failures > 0)
            return;
        failures = std::min(failures + 1, 16);
        nextTry = now + std::min(kFirstWaitMs << (failures - 1), kLongestWaitMs);
    }
    // What failed got an answer since: the next failure is a first one, and
    // its wait the first wait. Until then a wait already set runs out as
    // set, so what failed is not tried again at once.
    void StartOver() { failures = 0; }
    bool IsDue(qint64 now) const { return nextTry <= now; }
    qint64 DueIn(qint64 now) const { return std::max<qint64>(nextTry - now, 0); }
};

}

#pragma once

#include "platform/DateTime.h"

namespace kiosktest {

// Fixes DateTime::Now() for one test and lets the clock run again afterwards.
class ScopedFixedNow
{
public:
    explicit ScopedFixedNow(kiosk::DateTime now) { kiosk::DateTime::SetFixedNow(now); }
    ~ScopedFixedNow() { kiosk::DateTime::SetFixedNow(std::nullopt); }
    ScopedFixedNow(const ScopedFixedNow &) = delete;
    ScopedFixedNow &operator=(const ScopedFixedNow &) = delete;
};

// A local moment, for tests that know it exists.
inline kiosk::DateTime LocalAt(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return kiosk::DateTime::Encode({y, m, d, h, n, s, ms}).value();
}

}

#pragma once

#include <QByteArray>
#include <ctime>
#include <cstdlib>

namespace kiosktest {

// Runs a test's local-time conversions in another zone and restores the first one.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *zone) : m_previous(qgetenv("TZ")) { Set(zone); }
    ~ScopedTimeZone() { Set(m_previous.constData()); }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    static void Set(const char *zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

    QByteArray m_previous;
};

// The zones the date tests run in: one east of UTC with summer time, one west.
inline constexpr const char *DateTestZones[] = {"Europe/Helsinki", "America/New_York"};

}

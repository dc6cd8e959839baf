#pragma once

#include "platform/Regional.h"

namespace kiosktest {

// Puts regional settings in force for one test and restores the previous ones.
class ScopedRegional
{
public:
    explicit ScopedRegional(const kiosk::Regional &settings) : m_saved(kiosk::Regional::Current())
    {
        kiosk::Regional::SetCurrent(settings);
    }
    ~ScopedRegional() { kiosk::Regional::SetCurrent(m_saved); }
    ScopedRegional(const ScopedRegional &) = delete;
    ScopedRegional &operator=(const ScopedRegional &) = delete;

private:
    kiosk::Regional m_saved;
};

// Settings as a Finnish desktop has them: comma decimals, "." in dates and times.
inline kiosk::Regional FinnishRegional()
{
    kiosk::Regional r;
    r.decimalSeparator = u',';
    r.dateSeparator = u'.';
    r.timeSeparator = u'.';
    r.shortDateFormat = QStringLiteral("d.m.yyyy");
    r.shortTimeFormat = QStringLiteral("h.nn");
    r.longTimeFormat = QStringLiteral("h.nn.ss");
    return r;
}

}

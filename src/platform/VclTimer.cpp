/*
 * Wraps a QTimer so that a changed setting is stored first and then put into force by one shared
 * method.
 */
#include "VclTimer.h"

namespace kiosk {

VclTimer::VclTimer(QObject *parent, int intervalMs, bool enabled)
    : QObject(parent), m_enabled(enabled), m_interval(intervalMs)
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A copy, because the handler may destroy this timer (closing its form).
        if (const auto handler = m_onTimer)
            handler();
    });
    apply();
}

void VclTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    apply();
}

void VclTimer::setInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    apply();
}

void VclTimer::apply()
{
    // Stopping first covers disabling and intervals of 0 or less; otherwise the full interval
    // counts anew.
    m_timer.stop();
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
}

}

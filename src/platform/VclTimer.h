#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace kiosk {

// A timer with the rules the screens count on: enabling an enabled timer does
// not restart it, while setting a new interval on a running timer does;
// OnTimer fires every Interval ms while enabled. An interval of 0 stops it.
class VclTimer : public QObject
{
    Q_OBJECT
public:
    explicit VclTimer(QObject *parent = nullptr, int intervalMs = 1000, bool enabled = true);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    int interval() const { return m_interval; }
    void setInterval(int ms);
    // Milliseconds until the next tick; -1 while stopped.
    int remainingTime() const { return m_timer.remainingTime(); }
    void setOnTimer(std::function<void()> handler) { m_onTimer = std::move(handler); }

private:
    void apply();

    QTimer m_timer;
    bool m_enabled;
    int m_interval;
    std::function<void()> m_onTimer;
};

}

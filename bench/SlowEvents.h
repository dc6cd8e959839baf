#pragma once

// With KIOSK_BENCH_SLOW_EVENT_MS set, the application reports on stderr every
// event whose delivery held the GUI thread at least that long, with the time it
// began (ms on the monotonic clock): what a stall is made of. A delivery that
// holds others (a nested loop, a paint) is listed after them, indented less.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaEnum>
#include <cstdio>
#include <cstdlib>

namespace kioskbench {

// The threshold in ns; 0 when not asked for.
inline qint64 SlowEventThresholdNs()
{
    const char *ms = std::getenv("KIOSK_BENCH_SLOW_EVENT_MS");
    return ms != nullptr ? qint64(std::atof(ms) * 1e6) : 0;
}

class SlowEventsApplication : public QApplication
{
public:
    SlowEventsApplication(int &argc, char **argv) : QApplication(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_thresholdNs <= 0)
            return QApplication::notify(receiver, event);
        // The event, and the receiver too (a deferred delete), may be gone after the delivery.
        const int type = event->type();
        const char *className = receiver->metaObject()->className();
        const QString objectName = receiver->objectName();
        QElapsedTimer clock;
        clock.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 spent = clock.nsecsElapsed();
        if (spent >= m_thresholdNs) {
            const char *name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            std::fprintf(stderr, "slow event at %lld %*s%.1f ms %s %s \"%s\"\n", clock.msecsSinceReference(),
                         m_depth * 2, "", double(spent) / 1e6, name != nullptr ? name : "user",
                         className, qPrintable(objectName));
        }
        return handled;
    }

private:
    const qint64 m_thresholdNs = SlowEventThresholdNs();
    int m_depth = 0;
};

}

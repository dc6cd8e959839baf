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
#include <ctime>

namespace kioskbench {

// CPU time of the calling thread so far, in ms.
inline double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The monotonic clock in ms, the clock of the times reported here and of `perf record -k CLOCK_MONOTONIC`.
inline double MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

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
        const double cpuAtStart = ThreadCpuMs();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 spent = clock.nsecsElapsed();
        if (spent >= m_thresholdNs) {
            const char *name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
            // Wall time beside CPU time: the rest is waiting (the display server, page faults served slowly).
            std::fprintf(stderr, "slow event at %.1f %*s%.1f ms (cpu %.1f) %s %s \"%s\"\n",
                         MonotonicMs() - double(spent) / 1e6, m_depth * 2, "", double(spent) / 1e6,
                         ThreadCpuMs() - cpuAtStart, name != nullptr ? name : "user", className,
                         qPrintable(objectName));
        }
        return handled;
    }

private:
    const qint64 m_thresholdNs = SlowEventThresholdNs();
    int m_depth = 0;
};

}

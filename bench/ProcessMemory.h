#pragma once

#include <QFile>

namespace kioskbench {

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when unreadable.
inline double ProcessStatusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = field + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

inline double ResidentKiB()
{
    return ProcessStatusKiB("VmRSS");
}

// The highest resident size of the process so far.
inline double PeakResidentKiB()
{
    return ProcessStatusKiB("VmHWM");
}

}

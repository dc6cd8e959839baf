#pragma once

#include <QProcess>

namespace kiosktest {

// Stops a service a test started, by its process id: asked first, killed
// when it does not end.
inline void StopChild(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(5000);
}

}

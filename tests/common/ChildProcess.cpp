/*
 * Runs the helper processes a test depends on: starting returns at once, reading the start line
 * waits for readiness, and stopping works on a process in any state.
 */
#include "ChildProcess.h"

#include "Waits.h"

#include <QDeadlineTimer>

namespace kiosktest {

void StartPythonHelper(QProcess &process, const QStringList &arguments)
{
    process.setProgram(QStringLiteral(KIOSK_TEST_PYTHON));
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
}

QByteArray ReadStartLine(QProcess &process)
{
    const QDeadlineTimer deadline(kEventTimeoutMs);
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() != QProcess::NotRunning)
        process.waitForReadyRead(100);
    return process.readLine().trimmed();
}

void StopChild(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // A helper gets ten seconds to end by itself; the wait after the kill collects it.
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(5000);
}

}

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace kiosktest {

// Starts one of the fixtures' Python scripts (the first argument) without
// waiting for it, so that helpers a test needs side by side start together.
void StartPythonHelper(QProcess &process, const QStringList &arguments);

// The first line a helper prints once it serves; empty when it ends or stays
// silent for kEventTimeoutMs.
QByteArray ReadStartLine(QProcess &process);

// Stops a service a test started, by its process id: asked first, killed
// when it does not end.
void StopChild(QProcess &process);

}

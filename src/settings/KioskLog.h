#pragma once

#include <QString>

namespace kiosk {

// Appends the local date and time, then the line as it is (a caller begins
// it with its own space), to "Kiosk.log" in the log's folder (mode 0600);
// nothing while the log has none. Lines name what happened, never member
// data, card contents or secrets. Any thread may write.
void WriteLog(const QString &line);
// One line on standard error and in Kiosk.log (one space after the time),
// where the kiosk's operator looks.
void TellOperator(const QString &line);

// Hands the log its folder: the settings folder while the setting Log is on,
// none (empty) while it is off. Whoever reads the settings hands it on, on
// the GUI thread; the lines read it under the log's own lock, never the
// settings' globals, which the next read replaces under a writing thread.
void SetLogFolder(const QString &folder);

}

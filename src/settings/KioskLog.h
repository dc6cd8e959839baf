#pragma once

#include <QString>

namespace kiosk {

// Appends the local date and time and the line to "Kiosk.log" in the settings
// folder (mode 0600) while the setting Log is on; nothing otherwise. Lines
// name what happened, never member data, card contents or secrets.
void WriteLog(const QString &line);
// One line on standard error and in Kiosk.log, where the kiosk's operator looks.
void TellOperator(const QString &line);

}

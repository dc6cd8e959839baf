#pragma once

#include <QString>
#include <optional>

namespace kiosk::Folders {

// The common documents folder: $KIOSK_COMMON_DOCUMENTS, else the user's XDG data
// folder. Empty optional when neither can be determined. Never created here.
std::optional<QString> commonDocuments();

// The settings folder "VEK/Kiosk Tallowmere Software Settings" under the common
// documents folder (no trailing separator); empty optional when that is unknown.
std::optional<QString> settingsFolder();

// The folder of the executable: Languages/, BackgroundPics/ and the templates.
QString programFolder();
// Replaces the program folder (tests point it at a prepared folder).
void setProgramFolder(const QString &folder);

// Creates a folder and its parents with mode 0700; false on failure.
bool makePrivateFolder(const QString &path);

// Finds a file case-insensitively inside a folder: the exact name when it
// exists, else the first entry whose name matches without regard to case,
// else the exact path (which does not exist).
QString findCaseInsensitive(const QString &folder, const QString &name);

}

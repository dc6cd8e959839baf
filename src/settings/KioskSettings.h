#pragma once

#include <QString>

namespace kiosk {

// The settings file Kiosk.ini: finding it, the default keys written once into a
// file that never received them, and reading every key into the global settings.
namespace KioskSettings {

// Settings folder when it holds Kiosk.ini, else the program folder.
QString ChooseSettingsFolder();

// Sets gSettingsFolder and reads every key of the file into its global setting
// (not the addresses or the language file, which start-up reads itself), then
// hands the log its folder and switch (SetLogFolder).
void Load();

// Writes the default keys into Kiosk.ini in gSettingsFolder; stops at the first
// write that fails.
void WriteDefaults();

}

}

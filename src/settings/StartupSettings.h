#pragma once

#include <QString>

namespace kiosk {

// Creates the settings folder with its activity_images folder and, while it holds
// no Kiosk.ini, copies the templates Kiosk.ini and servers.lst from the program folder.
void PrepareSettingsFolder();

// What start-up reads before any form exists.
struct StartupValues
{
    bool firstStart = false;
    QString addressFound;
};

// Reads FStart (turning it off on the first start), the server addresses and the
// language file name, and loads the translation; sets gAddress, gSecondaryAddress
// and gLanguageFile. Each step is guarded on its own: a read-only Kiosk.ini or a
// broken language file does not keep the others from being read.
StartupValues ReadStartupSettings();

// Loads the language file of gLanguageFile; when that fails and no translation
// was loaded before, falls back to English so that the kiosk still has texts.
void LoadStartupTranslation();

}

#include "TestEnvironment.h"

#include "PrivatePcscdFolder.h"
#include "TestPaths.h"

#include <QByteArray>
#include <clocale>
#include <cstdlib>

namespace kiosktest {

void prepareTestEnvironment()
{
    UsePrivatePcscdFolder();
    const QByteArray platform = "offscreen:configfile=" + offscreenConfigPath();
    setenv("QT_QPA_PLATFORM", platform.constData(), 0);
    setenv("TZ", "Europe/Helsinki", 0);
    setenv("QT_QPA_FONTDIR", "/usr/share/fonts/truetype/liberation2", 0);
}

}

// Leaks inside system libraries that the kiosk cannot free (font and GL caches).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libQt6Gui\nleak:libdbus\nleak:libglib\nleak:libp11-kit\nleak:libgnutls\n";
}

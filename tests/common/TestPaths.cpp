/*
 * Builds the tests' paths from folders compiled in as macros.
 */
#include "TestPaths.h"

namespace kiosktest {

namespace {

QString under(const char *folder, QAnyStringView relative)
{
    QString path = QString::fromUtf8(folder);
    // An empty relative path adds no slash; otherwise "a/b" becomes the folder plus "/a/b".
    if (!relative.isEmpty())
        path += QLatin1Char('/') + relative.toString();
    return path;
}

}

QString fixturePath(QAnyStringView relative)
{
    return under(KIOSK_TEST_FIXTURES, relative);
}

QString builtProgramPath(QAnyStringView relative)
{
    return under(KIOSK_PROGRAM_FOLDER, relative);
}

QByteArray offscreenConfigPath()
{
    return KIOSK_OFFSCREEN_CONFIG;
}

}

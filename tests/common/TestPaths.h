#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>

namespace kiosktest {

// Where the tests find their data. The folders are absolute paths of this checkout, so they are
// compiled into one file only: were they definitions every test compiles with, no test object
// of one checkout could come from the compiler cache filled by another.

// A file or folder under tests/fixtures; the folder itself when relative is empty.
QString fixturePath(QAnyStringView relative = {});
// A file or folder in the build's program folder (language files, pictures, Kiosk.ini).
QString builtProgramPath(QAnyStringView relative = {});
QByteArray offscreenConfigPath();

}

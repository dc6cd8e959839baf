#pragma once

#include <QString>
#include <QStringView>

namespace kiosk {

// The one check for names taken from server text before they name a local file
// or a path segment: the name itself when it is a single segment, else empty
// (empty, ".", "..", a "/" or "\" inside, or a control character).
QString SafeFileName(QStringView name);

// The local file name of a server path: its last "/"-separated segment, checked
// as above ("media/classes/yoga.png" gives "yoga.png").
QString FileNameOfServerPath(QStringView path);

}

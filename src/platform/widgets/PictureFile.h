#pragma once

#include <QPixmap>
#include <QString>

namespace kiosk {

// The file behind a picture path of the screens ("BackgroundPics//Flags//x.png",
// also with backslashes), resolved against the program folder; the file name is
// matched without regard to case.
QString pictureFilePath(const QString &relativePath);

// Loads a picture file; throws kiosk::KioskError naming the path when it cannot
// be read.
QPixmap loadPicture(const QString &relativePath);

}

#pragma once

#include <QPixmap>
#include <QString>
#include <span>

class QLabel;
class QWidget;

namespace kiosk {

// The file behind a picture path of the screens ("BackgroundPics//Flags//x.png",
// also with backslashes), resolved against the program folder; the file name is
// matched without regard to case.
QString pictureFilePath(const QString &relativePath);

// Loads a picture file; throws kiosk::KioskError naming the path when it cannot
// be read.
QPixmap loadPicture(const QString &relativePath);

// Shows a picture file on a label. A label that stretches its picture gets it
// already stretched to its size, smoothly as the label would: the stretched
// copy is kept for the run, so a screen built anew does not stretch a
// full-screen picture again at its first paint. A label whose picture is
// opaque and fills it paints as opaque, also after a later resize or change of
// margins. Throws as loadPicture.
void showPicture(QLabel &label, const QString &relativePath);

// A picture of a form's design: the label, by its object name, and its file.
struct FormPicture
{
    const char *label;
    const char *picture;
};

// Shows each picture on its label of the form, as showPicture. Throws
// kiosk::KioskError when the form has no such label or a picture cannot be read.
void showPictures(QWidget &form, std::span<const FormPicture> pictures);

}

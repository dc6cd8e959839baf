/*
 * Loads a picture by file name from the settings folder, shrinks it when it exceeds the 400-pixel
 * box, and moves the label so the picture sits at mid-height.
 */
#include "MachinePicture.h"

#include "settings/Globals.h"

#include <QLabel>
#include <QPixmap>

namespace kiosk {

namespace {

constexpr int kPictureBox = 400;

}

bool ShowMachinePicture(QLabel &label, const QByteArray &fileName, int boxTop)
{
    const QPixmap picture = fileName.isEmpty() ? QPixmap()
                                               : QPixmap(gSettingsFolder + QStringLiteral("/activity_images/")
                                                         + QString::fromUtf8(fileName));
    if (picture.isNull()) {
        label.clear();
        return false;
    }
    const QPixmap shown = picture.width() > kPictureBox || picture.height() > kPictureBox
                              ? picture.scaled(kPictureBox, kPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : picture;
    label.setPixmap(shown);
    const int height = shown.height();
    // With boxTop 100, a picture 300 high gets top 150, which leaves 50 pixels free above and
    // below it.
    const int top = height < kPictureBox ? boxTop + (kPictureBox - height) / 2 : boxTop;
    label.setGeometry(label.x(), top, kPictureBox, height);
    return true;
}

}

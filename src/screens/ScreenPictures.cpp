/*
 * Puts pictures on labels: a screen's background with its frame, and a machine picture fitted into
 * a fixed box.
 */
#include "ScreenPictures.h"

#include "platform/widgets/PictureFile.h"

#include "settings/Globals.h"

#include <QLabel>
#include <QPixmap>

namespace kiosk {

namespace {

constexpr int kPictureBox = 400;

}

void ShowScreenBackground(QLabel &background, QLabel &box)
{
    showPicture(background, QStringLiteral("BackgroundPics//screen_background.png"));
    showPicture(box, QStringLiteral("BackgroundPics//home_box_1800x930.png"));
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
    // One side over the limit is enough to scale, and proportions are kept: 800 by 600 becomes 400
    // by 300. Smaller pictures are not enlarged.
    const QPixmap shown = picture.width() > kPictureBox || picture.height() > kPictureBox
                              ? picture.scaled(kPictureBox, kPictureBox, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : picture;
    label.setPixmap(shown);
    const int height = shown.height();
    // Reckoned from boxTop, not from the label's present position, so repeated calls do not make
    // the label drift.
    const int top = height < kPictureBox ? boxTop + (kPictureBox - height) / 2 : boxTop;
    label.setGeometry(label.x(), top, kPictureBox, height);
    return true;
}

}

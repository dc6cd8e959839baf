#pragma once

#include <QByteArray>

class QLabel;

namespace kiosk {

// The member screens' own background: the screen's picture and the frame of
// the home screen's content area, where the home screen shows them, so that a
// screen covers whatever screen lies beneath it.
void ShowScreenBackground(QLabel &background, QLabel &box);

// Shows an exercise's machine picture from the settings folder's
// "activity_images" in a 400-pixel box whose top is at `boxTop`: a larger
// picture is shrunk to fit, a lower one is centred in the box's height.
// Without a file name, or when the file cannot be read, the label is emptied
// (no picture beats the previous exercise's machine) and false is returned.
bool ShowMachinePicture(QLabel &label, const QByteArray &fileName, int boxTop);

}

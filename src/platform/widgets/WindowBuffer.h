#pragma once

class QWidget;

namespace kiosk {

// Gives a hidden top-level window its native window and its window buffer now,
// and writes the whole buffer once. Memory fresh from the system is slow to
// touch the first time (a full-screen buffer costs tens of milliseconds on a
// virtual machine); done while nobody waits, the window's first paint no longer
// pays for it while the member watches. Nothing is shown.
void PrepareWindowBuffer(QWidget &window);

// Gives back the native window and the window buffer of a hidden top-level
// window that will not show again but stays allocated for a while (a closed
// home screen until the next login). Taking them down waits for the display;
// done while nobody waits, the next login does not pay for it.
void ReleaseWindowBuffer(QWidget &window);

}

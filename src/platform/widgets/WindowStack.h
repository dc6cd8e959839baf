#pragma once

#include <QList>

class QWidget;

namespace kiosk::WindowStack {

// Starts recording the order in which top-level windows are shown and raised,
// which is the order the window system stacks them in. Calling it again does
// nothing.
void Watch();

// The visible top-level windows, bottom to top: the stay-on-top windows above
// the others, each group in the order recorded; windows shown before the
// recording began lie at the bottom.
QList<QWidget *> VisibleBottomToTop();

// The visible windows the given window lies over, bottom to top; a window not
// yet shown counts as about to come up on top of its group.
QList<QWidget *> Beneath(const QWidget *window);

}

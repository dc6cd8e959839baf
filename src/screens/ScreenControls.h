#pragma once

#include <QColor>
#include <functional>

class QWidget;
class TScroller;

namespace kiosk {

// Fills a panel of a screen with its own colour over the screen's background.
void PaintPanelColour(QWidget &panel, const QColor &colour);

// Shows a list's touch scroller in its host panel, made there on first use
// (the screen owns it through the panel and frees it on close), with the
// list's maximum position and the screen's scroll handler.
void ShowListScroller(TScroller *&scroller, QWidget &host, int max, std::function<void(int)> onScroll);

}

/*
 * Helpers that colour a panel and show a list's scroller.
 */
#include "ScreenControls.h"

#include "shell/TScroller.h"

#include <QPalette>
#include <QWidget>

namespace kiosk {

void PaintPanelColour(QWidget &panel, const QColor &colour)
{
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, colour);
    panel.setPalette(palette);
    // Without this a child widget would not paint its Window colour.
    panel.setAutoFillBackground(true);
}

void ShowListScroller(TScroller *&scroller, QWidget &host, int max, std::function<void(int)> onScroll)
{
    if (scroller == nullptr) {
        scroller = new TScroller(&host);
        scroller->setGeometry(0, 1, host.width(), host.height() - 1);
    }
    // Set on each call, whereas the geometry is fixed when the scroller is made.
    scroller->SetMax(max);
    scroller->SetOnScroll(std::move(onScroll));
    scroller->show();
}

}

#include "WindowBuffer.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

namespace kiosk {

void PrepareWindowBuffer(QWidget &window)
{
    window.winId();
    QBackingStore *store = window.backingStore();
    if (store == nullptr || window.size().isEmpty())
        return;
    // The first paint keeps a buffer of the window's size.
    const QRect area(QPoint(0, 0), window.size());
    store->resize(area.size());
    store->beginPaint(area);
    if (QPaintDevice *buffer = store->paintDevice()) {
        QPainter painter(buffer);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, window.palette().window());
    }
    store->endPaint();
}

}

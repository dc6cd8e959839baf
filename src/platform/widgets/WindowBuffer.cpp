#include "WindowBuffer.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>

namespace kiosk {

namespace {

// QWidget::create() makes this window alone native. winId() would mark it a
// native window, and Qt then turns every control of its owner into a native
// window of its own: each exposed, painted and flushed to the display apart.
struct NativeWindow : QWidget
{
    using QWidget::create;
    using QWidget::destroy;
};

}

void PrepareWindowBuffer(QWidget &window)
{
    (window.*&NativeWindow::create)(0, true, true);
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

void ReleaseWindowBuffer(QWidget &window)
{
    if (window.isVisible() || !window.testAttribute(Qt::WA_WState_Created))
        return;
    (window.*&NativeWindow::destroy)(true, true);
}

}

#include "Backdrop.h"

#include <QMouseEvent>
#include <QPainter>

namespace kiosk {

namespace {
constexpr int kAlpha = 130;
}

Backdrop::Backdrop(QWidget *owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_QuitOnClose, false);
    // The paint covers the whole window, so the full-screen fill of the
    // window's background before it would be wasted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 1920, 1080);
    setWindowOpacity(kAlpha / 255.0);
}

void Backdrop::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void Backdrop::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}

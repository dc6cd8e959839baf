/*
 * Turns left-button mouse events into the label's signals and passes the rest on to QLabel's own
 * handling.
 */
#include "ClickableLabel.h"

#include <QMouseEvent>
#include <QPointer>

namespace kiosk {

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    emit mouseDown(event->position().toPoint());
}

void ClickableLabel::mouseMoveEvent(QMouseEvent *event)
{
    // Qt reports NoButton as a move event's button(), so the held state is read from buttons().
    if (!(event->buttons() & Qt::LeftButton))
        return QLabel::mouseMoveEvent(event);
    emit mouseMove(event->position().toPoint());
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // A handler may close and destroy the form that holds this label.
    const QPointer<ClickableLabel> self(this);
    emit mouseUp(pos);
    // Tests self first, as rect() needs a living label; a release outside gives mouseUp without
    // clicked.
    if (self && rect().contains(pos))
        emit clicked();
}

}

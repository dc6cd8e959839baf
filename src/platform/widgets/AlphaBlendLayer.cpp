#include "AlphaBlendLayer.h"

#include "WindowStack.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>

namespace kiosk {

AlphaBlendLayer::AlphaBlendLayer(QWidget *form, int alpha) : QWidget(form), m_alpha(alpha)
{
    WindowStack::Watch();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(form->rect());
    form->installEventFilter(this);
}

void AlphaBlendLayer::setAlpha(int alpha)
{
    m_alpha = alpha;
    update();
}

void AlphaBlendLayer::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setOpacity((255 - m_alpha) / 255.0);
    painter.drawPixmap(0, 0, Beneath());
}

// What the display shows where the form lies, were the form not there: the
// windows beneath it painted bottom to top, each inside its shape, over the
// black of the bare display.
QPixmap AlphaBlendLayer::Beneath()
{
    QPixmap beneath(size());
    beneath.fill(Qt::black);
    QPainter painter(&beneath);
    const QRect place(mapToGlobal(QPoint(0, 0)), size());
    for (QWidget *window : WindowStack::Beneath(this->window())) {
        const QRect overlap = window->geometry() & place;
        if (overlap.isEmpty())
            continue;
        QRegion source(overlap.translated(-window->geometry().topLeft()));
        if (!window->mask().isEmpty())
            source &= window->mask();
        window->render(&painter, source.boundingRect().topLeft() + window->geometry().topLeft() - place.topLeft(),
                       source);
        Follow(window);
    }
    return beneath;
}

void AlphaBlendLayer::Follow(QWidget *window)
{
    if (m_followed.contains(window))
        return;
    m_followed.removeAll(nullptr);
    m_followed.append(window);
    window->installEventFilter(this);
}

bool AlphaBlendLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::Show)
            raise();
    } else if (event->type() == QEvent::UpdateRequest && isVisible()) {
        // A window beneath is about to repaint: the blend shows its new face.
        update();
    }
    return false;
}

}

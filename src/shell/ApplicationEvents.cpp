#include "ApplicationEvents.h"

#include "platform/WindowMessage.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>

namespace kiosk {

ApplicationEvents::ApplicationEvents(std::vector<unsigned> countedMessages, QObject *parent)
    : QObject(parent), m_countedMessages(std::move(countedMessages))
{
    QCoreApplication::instance()->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
                if (OnIdle)
                    OnIdle();
            });
}

ApplicationEvents::~ApplicationEvents()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ApplicationEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationActivate) {
        if (OnActivate)
            OnActivate();
    } else if (CountsAsActivity(*event) && OnMessage) {
        OnMessage();
    }
    return QObject::eventFilter(watched, event);
}

bool ApplicationEvents::CountsAsActivity(const QEvent &event) const
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<const QMouseEvent &>(event).button();
        return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
    }
    default:
        break;
    }
    if (event.type() != WindowMessageEvent::eventType())
        return false;
    const unsigned msg = static_cast<const WindowMessageEvent &>(event).msg();
    return std::find(m_countedMessages.begin(), m_countedMessages.end(), msg) != m_countedMessages.end();
}

}

/*
 * Turns application-wide events into the callbacks OnActivate, OnMessage and OnIdle, using an
 * event filter on the application object and the dispatcher's aboutToBlock signal. The application
 * object has to exist before this one is built. A callback that is not set is skipped.
 */
#include "ApplicationEvents.h"

#include "platform/WindowMessage.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>

namespace kiosk {

ApplicationEvents::ApplicationEvents(MessageFilter countsAsActivity, QObject *parent)
    : QObject(parent), m_countsMessage(std::move(countsAsActivity))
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
        // Qt may offer one press to the filter several times, for the window and then for widgets,
        // so OnMessage has to bear repeats.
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
    // The type is compared first because the cast is valid only for a WindowMessageEvent. An empty
    // filter would throw here, so the constructor needs a callable one.
    return event.type() == WindowMessageEvent::eventType()
           && m_countsMessage(static_cast<const WindowMessageEvent &>(event));
}

}

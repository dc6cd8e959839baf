#include "WindowMessage.h"

#include "ThreadHandOver.h"

#include <QCoreApplication>

namespace kiosk {

#if defined(__SANITIZE_THREAD__)
namespace {

// Without this, the receiving thread's first look at an event made by a worker
// (and at the answer document it carries) is reported as a race: the poster
// marks the event when it lets go of it and every delivery takes the mark over.
bool TakeOverEvent(void **notifyData)
{
    MarkTakenOver(notifyData[1]);
    return false; // deliver as usual
}

// Registered on the GUI thread as the application starts, before any worker posts.
void WatchEventDeliveries()
{
    QInternal::registerCallback(QInternal::EventNotifyCallback, TakeOverEvent);
}

}

Q_COREAPP_STARTUP_FUNCTION(WatchEventDeliveries)
#endif

WindowMessageEvent::WindowMessageEvent(unsigned msg, WPARAM wParam, LPARAM lParam)
    : QEvent(eventType()), m_msg(msg), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type WindowMessageEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postEvent(QObject *receiver, QEvent *event)
{
    MarkHandedOver(event);
    QCoreApplication::postEvent(receiver, event);
}

void postMessage(QObject *receiver, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    postEvent(receiver, new WindowMessageEvent(msg, wParam, lParam));
}

void sendMessage(QObject *receiver, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    WindowMessageEvent event(msg, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &event);
}

}

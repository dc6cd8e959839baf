#include "WindowMessage.h"

#include <QCoreApplication>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace kiosk {

#if defined(__SANITIZE_THREAD__)
namespace {

// Qt passes a posted event to the receiver's thread under a lock inside its own
// library, which the race checker cannot see unless Qt itself was built for it.
// Without this, the receiving thread's first look at an event made by a worker
// (and at the answer document it carries) is reported as a race. The poster
// marks the event when it lets go of it and every delivery takes the mark over,
// which is exactly the ordering Qt's lock gives.
bool TakeOverEvent(void **notifyData)
{
    __tsan_acquire(notifyData[1]);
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
#if defined(__SANITIZE_THREAD__)
    __tsan_release(event);
#endif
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

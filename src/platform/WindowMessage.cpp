#include "WindowMessage.h"

#include <QCoreApplication>

namespace kiosk {

WindowMessageEvent::WindowMessageEvent(unsigned msg, WPARAM wParam, LPARAM lParam)
    : QEvent(eventType()), m_msg(msg), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type WindowMessageEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postMessage(QObject *receiver, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication::postEvent(receiver, new WindowMessageEvent(msg, wParam, lParam));
}

void sendMessage(QObject *receiver, unsigned msg, WPARAM wParam, LPARAM lParam)
{
    WindowMessageEvent event(msg, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &event);
}

}

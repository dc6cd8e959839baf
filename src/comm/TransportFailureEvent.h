#pragma once

#include "WebResultCodes.h"
#include "platform/WindowMessage.h"

#include <QtGlobal>

namespace kiosk {

// The -65 of a request that got no answer, as the main form receives it
// (lParam the worker's status), naming the login chain that died with it. A
// request whose caller knows it by number never brings one: its failure is
// reported by that number alone, so the kiosk never shows a screen's own
// failure as its lost connection. A forwarded copy (sendMessage) is a plain
// window message again.
class TransportFailureEvent : public WindowMessageEvent
{
public:
    TransportFailureEvent(int status, quint64 chain)
        : WindowMessageEvent(WM_KIOSK_WEB_RESULT, WebResult::TransportFailure, status), m_chain(chain)
    {
    }

    // The failure a window message carries; null for any other message.
    static const TransportFailureEvent *Of(const WindowMessageEvent &message)
    {
        return dynamic_cast<const TransportFailureEvent *>(&message);
    }

    // The login chain that died with the request; 0 when it belonged to none.
    quint64 chain() const { return m_chain; }

private:
    quint64 m_chain;
};

}

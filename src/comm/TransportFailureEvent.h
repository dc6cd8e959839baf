#pragma once

#include "WebResultCodes.h"
#include "platform/WindowMessage.h"

#include <QtGlobal>

namespace kiosk {

// The -65 of a request that got no answer, as the main form receives it
// (lParam the worker's status), naming the request it belongs to: a screen
// waiting for one answer takes only its own request's failure for it. A
// forwarded copy (sendMessage) is a plain window message again.
class TransportFailureEvent : public WindowMessageEvent
{
public:
    TransportFailureEvent(int kind, int status, quint64 chain)
        : WindowMessageEvent(WM_KIOSK_WEB_RESULT, WebResult::TransportFailure, status), m_kind(kind), m_chain(chain)
    {
    }

    // The failure a window message carries; null for any other message.
    static const TransportFailureEvent *Of(const WindowMessageEvent &message)
    {
        return dynamic_cast<const TransportFailureEvent *>(&message);
    }

    int kind() const { return m_kind; }
    // The login chain that died with the request; 0 when it belonged to none.
    quint64 chain() const { return m_chain; }

private:
    int m_kind;
    quint64 m_chain;
};

}

#pragma once

#include "platform/WindowMessage.h"
#include "platform/WindowMessageIds.h"

namespace kiosk {

// The outcome of a request its caller knows by number, as the main form
// receives it: wParam the request's kind, lParam its number, and the server's
// HTTP status (0 when it did not answer), so that the caller tells a refusal
// from a failure worth another try. A forwarded copy (sendMessage) is a plain
// window message again, and nobody's answer.
class NumberedAnswerEvent : public WindowMessageEvent
{
public:
    NumberedAnswerEvent(int kind, int ticket, int httpStatus)
        : WindowMessageEvent(WM_KIOSK_WEB_RESULT, kind, ticket), m_httpStatus(httpStatus)
    {
    }

    // The answer a window message carries; null for any other message.
    static const NumberedAnswerEvent *Of(const WindowMessageEvent &message)
    {
        return dynamic_cast<const NumberedAnswerEvent *>(&message);
    }

    int ticket() const { return int(lParam()); }
    int httpStatus() const { return m_httpStatus; }

private:
    int m_httpStatus;
};

}

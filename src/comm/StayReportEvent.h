#pragma once

#include "StayMark.h"
#include "platform/WindowMessage.h"
#include "platform/WindowMessageIds.h"

namespace kiosk {

// A result the main form receives (wParam the code) that ends a member stay,
// naming the stay: posted, it may be handled after that stay ended and the
// next began, and it must end none but its own. A forwarded copy
// (sendMessage) is a plain window message again, and names no stay.
class StayReportEvent : public WindowMessageEvent
{
public:
    StayReportEvent(int code, LPARAM lParam, StayMark stay)
        : WindowMessageEvent(WM_KIOSK_WEB_RESULT, code, lParam), m_stay(std::move(stay))
    {
    }

    // The stay a message names; a mark of no stay for any other message.
    static StayMark StayOf(const WindowMessageEvent &message)
    {
        const auto *report = dynamic_cast<const StayReportEvent *>(&message);
        return report != nullptr ? report->m_stay : StayMark();
    }

private:
    StayMark m_stay;
};

}

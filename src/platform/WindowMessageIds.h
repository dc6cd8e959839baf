#pragma once

#include "platform/WindowMessage.h"

#include <array>

// Every window message the kiosk posts or sends. They share one id space: a
// receiver that takes two messages of one id could not tell them apart, so
// they are kept together where a clash shows.

// The card readers to the main form: wParam the substate, lParam the state
// (kiosk::CardState, kiosk::CardSubState).
constexpr unsigned WM_KIOSK_RFID = kiosk::WM_APP + 400;
constexpr unsigned WM_KIOSK_CARD = kiosk::WM_APP + 440;

// Reader information from other programs on the desktop to the home screen
// (wParam not 0: the progress tab may open).
constexpr unsigned WM_KIOSK_READER_INFO = kiosk::WM_APP + 500;

// The request controller's result to the forms: wParam the request kind on
// success, its negative on failure, or a kiosk::WebResult code. The card owner
// check reads the other way round (see REQ_CARD_OWNER); lParam carries its
// look-up's number, a card assignment's number with its report, and a
// worker's status with WebResult::TransportFailure.
constexpr unsigned WM_KIOSK_WEB_RESULT = kiosk::WM_APP + 600;

// The workers' completions, posted to the controller's hidden window as
// kiosk::RequestDoneEvent, one id per worker.
constexpr unsigned WM_KIOSK_HISTORY_DONE = kiosk::WM_APP + 601;
constexpr unsigned WM_KIOSK_CARD_USER_DONE = kiosk::WM_APP + 602;
constexpr unsigned WM_KIOSK_PICTURE_DONE = kiosk::WM_APP + 603;
constexpr unsigned WM_KIOSK_CARD_OWNER_DONE = kiosk::WM_APP + 604;
constexpr unsigned WM_KIOSK_UPLOAD_DONE = kiosk::WM_APP + 605;
constexpr unsigned WM_KIOSK_REQUEST_DONE = kiosk::WM_APP + 606;

namespace kiosk {

constexpr std::array kWindowMessageIds{
    WM_KIOSK_RFID,         WM_KIOSK_CARD,           WM_KIOSK_READER_INFO,    WM_KIOSK_WEB_RESULT,
    WM_KIOSK_HISTORY_DONE, WM_KIOSK_CARD_USER_DONE, WM_KIOSK_PICTURE_DONE,   WM_KIOSK_CARD_OWNER_DONE,
    WM_KIOSK_UPLOAD_DONE,  WM_KIOSK_REQUEST_DONE,
};

constexpr bool AllDistinct(const auto &ids)
{
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            if (ids[i] == ids[j])
                return false;
    return true;
}
static_assert(AllDistinct(kWindowMessageIds), "two window messages share an id");

}

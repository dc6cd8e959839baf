#pragma once

#include "platform/WindowMessage.h"

// Result message of the controller to the main form: wParam the request kind
// on success, its negative on failure, or one of the codes below.
constexpr unsigned WM_KIOSK_WEB_RESULT = kiosk::WM_APP + 600;

namespace kiosk::WebResult {

constexpr int LoginChainEnded = 0;
constexpr int LoginRefused = -1;
constexpr int ProgramsNotRead = -2;
// A visit start or a load change was sent to the alternative server: the
// servers may be switched back.
constexpr int VisitStartSent = -5;
// The exchange itself failed (no answer); lParam carries the worker's status.
constexpr int TransportFailure = -65;
// The training templates could not be fetched; the catalogue chain goes on.
constexpr int TemplatesFailed = -678;

}

#pragma once

#include "platform/WindowMessageIds.h"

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

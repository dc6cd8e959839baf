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
// Nothing is known of a card's owner: its look-up (or the release of another
// member's temporary card) got no answer, a failure answer or one that could
// not be read. lParam carries the look-up's number.
constexpr int CardOwnerUnknown = -790;
// The training templates could not be fetched; the catalogue chain goes on.
constexpr int TemplatesFailed = -678;
// The catalogue chain stopped on the equipment list (a failure answer or one
// that could not be read). It is never a login's outcome: only the login
// chain refuses a login.
constexpr int CatalogueFailed = -1065;
// The alternative server's own catalogue round, beside the main group, ended
// with its catalogues in, or failed (the operator was told). Never the main
// round's outcome: that one ends in 120, -120, -678, -65 or -1065.
constexpr int AlternativeRoundEnded = 1120;
constexpr int AlternativeRoundFailed = -1120;

}

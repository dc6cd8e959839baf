#pragma once

#include <chrono>

namespace kiosk {

// A long visit-history page is read in runs of about this long, with the event
// loop let in between, so that touches and paints are never held up by a whole
// page. Short pages, with no more visits than the first run always reads, go
// in one go.
inline constexpr std::chrono::nanoseconds kHistoryRunLength = std::chrono::milliseconds(4);

// At zero every run reads the fewest visits, however fast the machine: what a
// test needs to stop a history between two runs.
void SetHistoryRunLength(std::chrono::nanoseconds length);

}

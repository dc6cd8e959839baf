#pragma once

#include <QtGlobal>
#include <chrono>

namespace kiosk {

// Milliseconds of the kiosk's steady clock, which no setting of the machine's
// wall clock moves: the clock of every wait and of a moment measured against
// a server's clock.
inline qint64 SteadyClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}

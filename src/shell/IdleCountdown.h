#pragma once

#include "ApplicationEvents.h"
#include "platform/VclTimer.h"

#include <QtGlobal>
#include <functional>

namespace kiosk {

// The kiosk's idle time-out, counted by the rule of the home screen's
// inactivity logout: real input stops the count, and the next moment the
// application goes idle starts it again in full. When it runs out it calls
// runOut, once; runOut may destroy the countdown.
class IdleCountdown
{
public:
    IdleCountdown(qint64 timeoutMs, std::function<void()> runOut);
    IdleCountdown(const IdleCountdown &) = delete;
    IdleCountdown &operator=(const IdleCountdown &) = delete;

private:
    std::function<void()> runOut;
    VclTimer timer;
    ApplicationEvents presence;
};

}

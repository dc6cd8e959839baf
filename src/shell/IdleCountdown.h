#pragma once

#include "platform/VclTimer.h"

#include <functional>
#include <memory>

namespace kiosk {

class ApplicationEvents;

// The kiosk's one rule for letting go a member who walked away, for every
// wait that has a member in front of it (the home screen, a card login's
// results going up). A touch, a key, a card reader's message or an RFID card
// read shows that she is still there: it stops the count, and the next moment
// the application goes idle starts it again in full. The count lasts the
// settings' TimeOut seconds as they were when watching started; while TimeOut
// is 0 or less it does not start. When the count runs out, watching stops and
// runOut is called, once, from the event loop; it may destroy the countdown.
class IdleCountdown
{
public:
    explicit IdleCountdown(std::function<void()> runOut);
    ~IdleCountdown();
    IdleCountdown(const IdleCountdown &) = delete;
    IdleCountdown &operator=(const IdleCountdown &) = delete;

    // Watches from now on; a count under way starts again at the next idle
    // moment.
    void Start();
    // Watches no more; a run-out not yet called is not called.
    void Stop();

    // The count as a timer: enabled while it counts. Tests shorten it or
    // start it at once.
    bool enabled() const { return timer.enabled(); }
    void setEnabled(bool on) { timer.setEnabled(on); }
    int interval() const { return timer.interval(); }
    void setInterval(int ms) { timer.setInterval(ms); }

private:
    void RunOut();
    void StopCounting();

    std::function<void()> runOut;
    VclTimer timer;
    std::unique_ptr<ApplicationEvents> presence;
    // Set when the count ran out, until runOut is called; presence or a stop
    // in between cancels it.
    bool ranOut = false;
};

}

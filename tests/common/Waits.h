#pragma once

namespace kiosk {
class VclTimer;
}

namespace kiosktest {

// The upper bound of every wait for an event: far beyond what the event takes
// on a busy machine, so only a fault reaches it.
constexpr int kEventTimeoutMs = 20000;

// The upper bound for a helper process (fixture server, pcscd, card emulator)
// to come up: Python's start and the first certificates took 27 s once on a
// loaded machine.
constexpr int kChildStartTimeoutMs = 60000;

// Waits until the running timer has counted down at least ms of its interval
// (it may have ticked meanwhile); false when it never does.
bool RanFor(const kiosk::VclTimer &timer, int ms);

// Runs the event loop until a marker timer of twice the timer's interval,
// started now, fires. The loop fires timers in the order they fall due, so a
// running timer has ticked by then: a test may assert what the ticks did not
// do, or that a stopped timer left nothing pending, without a fixed wait.
bool PassedATickOf(const kiosk::VclTimer &timer);

}

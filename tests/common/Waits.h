#pragma once

#include <chrono>

namespace kiosk {
class VclTimer;
}

namespace kiosktest {

// The upper bound of every wait for an event: far beyond what the event takes
// on a busy machine, so only a fault reaches it.
constexpr int kEventTimeoutMs = 20000;

// The connect and idle time-out of the exchanges in the tests that talk to a
// fixture server (CommunicationThread::SetTimeout): past every wait for an
// event, so that no passing test meets it, however long a loaded machine makes
// the test's own work while the server holds a request or answers late. A test
// that expects an exchange to time out sets a short one of its own.
constexpr std::chrono::seconds kExchangeTimeout{60};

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

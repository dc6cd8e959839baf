#pragma once

#include "comm/CommunicationThread.h"

#include <chrono>

namespace kiosk {
class VclTimer;
}

namespace kiosktest {

// The time limit ctest gives every test (KIOSK_TEST_TIMEOUT, cmake/KioskHelpers.cmake).
constexpr int kTestCapMs = KIOSK_TEST_TIMEOUT_S * 1000;

// The upper bound of every wait for an event, a helper process's start among
// them. An event may come only after work the test itself caused, which a
// loaded machine stretches without a bound of its own, so no wait ends before
// the test's cap would; it ends ten seconds short of it, so that a wait that
// fails still says what it waited for before ctest kills the test.
constexpr int kEventTimeoutMs = kTestCapMs - 10000;

// The connect and idle time-out of the exchanges in the tests that talk to a
// fixture server (CommunicationThread::SetTimeout): the test's cap, past every
// wait for an event, so that no passing test meets it, however long a loaded
// machine makes the test's own work while the server holds a request or
// answers late; the fixture server holds a request as long. A test that
// expects an exchange to time out shortens it only for that exchange.
constexpr std::chrono::milliseconds kExchangeTimeout{kTestCapMs};

// The exchange time-out while it lives; what was there before comes back when
// it goes, also after a failed ASSERT.
class ScopedExchangeTimeout
{
public:
    explicit ScopedExchangeTimeout(std::chrono::milliseconds timeout = kExchangeTimeout)
        : m_before(CommunicationThread::Timeout())
    {
        CommunicationThread::SetTimeout(timeout);
    }
    ~ScopedExchangeTimeout() { CommunicationThread::SetTimeout(m_before); }
    ScopedExchangeTimeout(const ScopedExchangeTimeout &) = delete;
    ScopedExchangeTimeout &operator=(const ScopedExchangeTimeout &) = delete;

private:
    const std::chrono::milliseconds m_before;
};

// Waits until the running timer has counted down at least ms of its interval
// (it may have ticked meanwhile); false when it never does.
bool RanFor(const kiosk::VclTimer &timer, int ms);

// Runs the event loop until a marker timer of twice the timer's interval,
// started now, fires. The loop fires timers in the order they fall due, so a
// running timer has ticked by then: a test may assert what the ticks did not
// do, or that a stopped timer left nothing pending, without a fixed wait.
bool PassedATickOf(const kiosk::VclTimer &timer);

}

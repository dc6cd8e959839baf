#pragma once

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace kiosk {

// Qt orders some hand-overs between threads with locks inside its own library:
// a posted event reaching its receiver, a thread's end reaching QThread::wait().
// A race checker that sees only our code (Qt is not built for it) cannot see
// those locks and reports what follows them as races. These declare the same
// ordering to it; they do nothing in any other build.

// Everything this thread did so far happens before a later MarkTakenOver(object).
inline void MarkHandedOver([[maybe_unused]] const void *object)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(object));
#endif
}

inline void MarkTakenOver([[maybe_unused]] const void *object)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(object));
#endif
}

// Marks the object handed over when a thread's run() returns, by any path.
class HandOverOnExit
{
public:
    explicit HandOverOnExit(const void *object) : m_object(object) {}
    ~HandOverOnExit() { MarkHandedOver(m_object); }
    HandOverOnExit(const HandOverOnExit &) = delete;
    HandOverOnExit &operator=(const HandOverOnExit &) = delete;

private:
    const void *m_object;
};

}

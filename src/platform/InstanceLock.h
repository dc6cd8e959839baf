#pragma once

#include <QString>

namespace kiosk {

// The single-instance lock: an flock'ed file, so a crashed kiosk leaves no stale lock.
// The lock lives in $XDG_RUNTIME_DIR, else in the common documents folder.
class InstanceLock
{
public:
    // Takes the lock with the given name; isHeld() tells whether it was free.
    explicit InstanceLock(const QString &name);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    bool isHeld() const { return m_fd >= 0; }
    void release();

    static QString lockFolder();

private:
    int m_fd = -1;
};

}

#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace kiosktest {

// An X display of the Xvfb server at 1920 x 1080, without a window manager or
// a compositing manager, as on a typical kiosk. Xvfb picks a free display
// number itself; the server is stopped by its process id on destruction.
class XvfbDisplay
{
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    static bool Installed();
    // ":N" while the server runs; empty when it could not be started.
    QByteArray name() const { return m_name; }
    // Why the server is not running; empty while it runs.
    QString error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QByteArray m_name;
    QString m_error;
};

}

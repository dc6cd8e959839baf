#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>

namespace kiosk {

using WPARAM = std::intptr_t;
using LPARAM = std::intptr_t;

constexpr unsigned WM_APP = 0x8000;

// A window message as a Qt event: its id, wParam and lParam travel unchanged.
class WindowMessageEvent : public QEvent
{
public:
    WindowMessageEvent(unsigned msg, WPARAM wParam, LPARAM lParam);

    static QEvent::Type eventType();

    unsigned msg() const { return m_msg; }
    WPARAM wParam() const { return m_wParam; }
    LPARAM lParam() const { return m_lParam; }

private:
    unsigned m_msg;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Queues an event made on this thread for the receiver's thread, which takes
// it over with everything it carries (safe from any thread).
void postEvent(QObject *receiver, QEvent *event);
// Queues the message for the receiver's thread (safe from any thread).
void postMessage(QObject *receiver, unsigned msg, WPARAM wParam, LPARAM lParam);
// Delivers the message at once on the calling thread (the GUI thread only).
void sendMessage(QObject *receiver, unsigned msg, WPARAM wParam, LPARAM lParam);

}

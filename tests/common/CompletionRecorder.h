#pragma once

#include "Waits.h"
#include "comm/RequestDoneEvent.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <vector>

class QEventLoop;

namespace kiosktest {

// One window message as it arrived, with the worker's payload when it had one.
struct RecordedMessage
{
    unsigned msg = 0;
    kiosk::WPARAM wParam = 0;
    kiosk::LPARAM lParam = 0;
    int kind = 0;
    QString response;
};

// Records window messages: as their receiver (a window the workers post to)
// or, installed as an event filter, on their way to another window.
class CompletionRecorder : public QObject
{
public:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Runs the event loop until count messages have arrived; false on time-out.
    bool waitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds(kEventTimeoutMs));

    std::vector<RecordedMessage> messages;
    // As an event filter, keeps the messages from the window they were sent to
    // (tests of the request operations, without the answer dispatcher).
    bool holdBack = false;

private:
    bool record(QEvent *event);

    QEventLoop *m_waiting = nullptr;
    size_t m_awaited = 0;
};

}

#include "CompletionRecorder.h"

#include <QEventLoop>
#include <QTimer>

namespace kiosktest {

bool CompletionRecorder::record(QEvent *event)
{
    if (event->type() != kiosk::WindowMessageEvent::eventType())
        return false;
    const auto *message = static_cast<kiosk::WindowMessageEvent *>(event);
    RecordedMessage r{message->msg(), message->wParam(), message->lParam(), 0, QString()};
    if (const auto *done = dynamic_cast<const kiosk::RequestDoneEvent *>(message)) {
        r.kind = done->kind();
        r.response = done->response();
    }
    messages.push_back(r);
    if (m_waiting && messages.size() >= m_awaited)
        m_waiting->quit();
    return true;
}

bool CompletionRecorder::event(QEvent *event)
{
    return record(event) || QObject::event(event);
}

bool CompletionRecorder::eventFilter(QObject *, QEvent *event)
{
    return record(event) && holdBack;
}

// Woken by the message itself rather than polling: a poll sleeps between its
// passes, and a long history read in hundreds of zero-timer runs paid that
// sleep once per run, seconds in all on a busy machine.
bool CompletionRecorder::waitFor(size_t count, std::chrono::milliseconds timeout)
{
    if (messages.size() >= count)
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    m_waiting = &loop;
    m_awaited = count;
    loop.exec();
    m_waiting = nullptr;
    return messages.size() >= count;
}

}

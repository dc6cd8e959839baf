#include "CompletionRecorder.h"

#include <QTest>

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

bool CompletionRecorder::waitFor(size_t count, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor([&] { return messages.size() >= count; }, static_cast<int>(timeout.count()));
}

}

#include "CardReaderThread.h"

#include "ReaderControllerInstance.h"
#include "platform/ThreadHandOver.h"
#include "settings/Globals.h"

#include <QCoreApplication>
#include <memory>

namespace kiosk {

namespace {

// A call for the GUI thread, posted as an event of its own rather than through
// invokeMethod: the poster can then mark the event handed over, as a worker's
// window message is, so the race checker sees the call's captures handed over.
class GuiCallEvent : public QEvent
{
public:
    explicit GuiCallEvent(std::function<void()> call)
        : QEvent(CardReaderThread::ReportEventType()), call(std::move(call))
    {
    }

    const std::function<void()> call;
};

}

CardReaderSetup WithConfiguredReader(CardReaderSetup setup)
{
    if (setup.readerName.isEmpty())
        setup.readerName = gReaderName;
    return setup;
}

CardReaderThread::CardReaderThread(std::chrono::milliseconds reconnectWait)
    : m_reconnectWait(reconnectWait)
{
}

CardReaderThread::~CardReaderThread()
{
    Stop();
}

void CardReaderThread::Resume()
{
    if (m_started)
        return;
    m_started = true;
    start(QThread::LowestPriority);
}

void CardReaderThread::Stop()
{
    {
        std::lock_guard lock(m_waitLock);
        m_stopping = true;
    }
    m_wake.notify_all();
    wait();
    MarkTakenOver(this);
}

bool CardReaderThread::Stopping()
{
    std::lock_guard lock(m_waitLock);
    return m_stopping;
}

// The call is queued to this object, which lives on the GUI thread. It is
// dropped when the thread stops first, so stopping never waits for the GUI
// thread that runs it; a call still queued goes with this object.
bool CardReaderThread::RunOnGuiThread(std::function<void()> call)
{
    auto done = std::make_shared<bool>(false);
    auto *event = new GuiCallEvent([this, done, call = std::move(call)] {
        if (Stopping())
            return;
        call();
        {
            std::lock_guard lock(m_waitLock);
            *done = true;
        }
        m_wake.notify_all();
    });
    MarkHandedOver(event);
    QCoreApplication::postEvent(this, event);
    std::unique_lock lock(m_waitLock);
    m_wake.wait(lock, [&] { return *done || m_stopping; });
    return *done;
}

QEvent::Type CardReaderThread::ReportEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool CardReaderThread::event(QEvent *event)
{
    if (event->type() != ReportEventType())
        return QThread::event(event);
    static_cast<GuiCallEvent *>(event)->call();
    return true;
}

bool CardReaderThread::PauseBeforeReconnect()
{
    std::unique_lock lock(m_waitLock);
    m_wake.wait_for(lock, m_reconnectWait, [this] { return m_stopping; });
    return !m_stopping;
}

}

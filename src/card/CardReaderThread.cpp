#include "CardReaderThread.h"

#include "ReaderControllerInstance.h"
#include "platform/ThreadHandOver.h"
#include "settings/Globals.h"

#include <memory>

namespace kiosk {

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
    QMetaObject::invokeMethod(
        this,
        [this, done, call = std::move(call)] {
            if (Stopping())
                return;
            call();
            {
                std::lock_guard lock(m_waitLock);
                *done = true;
            }
            m_wake.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_waitLock);
    m_wake.wait(lock, [&] { return *done || m_stopping; });
    return *done;
}

bool CardReaderThread::PauseBeforeReconnect()
{
    std::unique_lock lock(m_waitLock);
    m_wake.wait_for(lock, m_reconnectWait, [this] { return m_stopping; });
    return !m_stopping;
}

}

#include "ConnectionControlThread.h"

#include "Card.h"
#include "CardControl.h"
#include "CardStatus.h"
#include "OrvinConn.h"

namespace kiosk {

ConnectionControlThread::ConnectionControlThread(const QString &readerName, CardControl &controller,
                                                 std::chrono::milliseconds reconnectWait)
    : m_connection(std::make_unique<OrvinConn>(gCard, gCardImage))
    , m_readerName(readerName)
    , m_controller(controller)
    , m_reconnectWait(reconnectWait)
{
}

ConnectionControlThread::~ConnectionControlThread()
{
    {
        std::lock_guard lock(m_waitLock);
        m_stopping = true;
    }
    m_wake.notify_all();
    wait();
}

void ConnectionControlThread::Resume()
{
    if (m_started)
        return;
    m_started = true;
    start(QThread::LowestPriority);
}

void ConnectionControlThread::run()
{
    while (!Stopping())
        Execute(m_controller.GetCommand());
    m_connection.reset();
}

void ConnectionControlThread::Execute(std::uint8_t command)
{
    OrvinConn &connection = *m_connection;
    switch (command) {
    case CardCommand::kWatch:
        connection.Poll();
        Report(connection.GetStatus());
        break;
    case CardCommand::kWrite:
        ReportAround(CardState::kWriting, [&] {
            if (std::optional<CardImage> image = m_controller.TakeImageToWrite()) {
                std::lock_guard lock(gMutex);
                gCardImage = std::move(*image);
            }
            connection.WriteCard();
        });
        break;
    case CardCommand::kRead:
        ReportAround(CardState::kReadingHeader, [&] { connection.ReadCard(); });
        break;
    case CardCommand::kReportStatus:
        Report(connection.GetStatus());
        break;
    case CardCommand::kConnect:
        if (PauseBeforeReconnect())
            ReportAround(CardState::kInitializing, [&] { connection.Connect(m_readerName); });
        break;
    case CardCommand::kCleanUp:
        ReportAround(CardState::kCleaningUp, [] {});
        break;
    default:
        break;
    }
}

void ConnectionControlThread::ReportAround(int state, const std::function<void()> &operation)
{
    if (!Report(state))
        return;
    operation();
    Report(m_connection->GetStatus());
}

bool ConnectionControlThread::Report(int status)
{
    const int subStatus = m_connection->GetSubStatus();
    return RunOnGuiThread([this, status, subStatus] { m_controller.SetState(status, subStatus); });
}

// The call is queued to this object, which lives on the GUI thread. It is
// dropped when the thread stops first, so the destructor never waits for the
// GUI thread that runs it; a call still queued goes with this object.
bool ConnectionControlThread::RunOnGuiThread(std::function<void()> call)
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

bool ConnectionControlThread::PauseBeforeReconnect()
{
    const int subStatus = m_connection->GetSubStatus();
    const bool noReader = subStatus == CardSubState::kNoDevice || subStatus == CardSubState::kNoDriver;
    std::unique_lock lock(m_waitLock);
    if (noReader)
        m_wake.wait_for(lock, m_reconnectWait, [this] { return m_stopping; });
    return !m_stopping;
}

bool ConnectionControlThread::Stopping()
{
    std::lock_guard lock(m_waitLock);
    return m_stopping;
}

}

/*
 * Runs the contact reader's command loop on a worker thread. Each pass takes one command from the
 * controller, and Execute turns it into calls on the connection. The status goes back through
 * Report, which runs SetState on the GUI thread; ReportAround reports both before and after an
 * operation.
 */
#include "ConnectionControlThread.h"

#include "Card.h"
#include "CardControl.h"
#include "CardStatus.h"
#include "OrvinConn.h"
#include "platform/ThreadHandOver.h"

namespace kiosk {

ConnectionControlThread::ConnectionControlThread(const CardReaderSetup &setup, CardControl &controller)
    : CardReaderThread(setup.reconnectWait)
    , m_connection(std::make_unique<OrvinConn>(gCard, gCardImage))
    , m_readerName(setup.readerName)
    , m_controller(controller)
{
    if (setup.keepRead)
        m_connection->SetReadImageSink(setup.keepRead);
    if (setup.noteCleanUp)
        m_connection->SetCleanUpSink(setup.noteCleanUp);
}

ConnectionControlThread::~ConnectionControlThread()
{
    // Joined here because run() uses members that are gone once the base destructor runs.
    Stop();
}

void ConnectionControlThread::run()
{
    const HandOverOnExit handOver(this); // taken over when Stop() has waited
    while (!Stopping())
        Execute(m_controller.GetCommand());
    // Destroyed on this thread, since closing the connection makes PC/SC calls.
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
            // Taken only after the writing state was delivered: a report dropped at stop leaves
            // the image with the controller.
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
        Connect();
        break;
    case CardCommand::kCleanUp:
        // No card work here: ReadCard itself rewrites the header, so this only shows the state.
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
    // Read on the worker, so the GUI thread does not touch the connection.
    const int subStatus = m_connection->GetSubStatus();
    return RunOnGuiThread([this, status, subStatus] { m_controller.SetState(status, subStatus); });
}

void ConnectionControlThread::Connect()
{
    // Left by the last attempt or poll, and reset by the connection's Connect().
    const int subStatus = m_connection->GetSubStatus();
    const bool noReader = subStatus == CardSubState::kNoDevice || subStatus == CardSubState::kNoDriver;
    if (noReader && !PauseBeforeReconnect())
        return;
    ReportAround(CardState::kInitializing, [this] { m_connection->Connect(m_readerName); });
}

}

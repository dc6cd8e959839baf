#pragma once

#include "CardReaderThread.h"

#include <QString>
#include <functional>
#include <memory>

namespace kiosk {

class CardControl;
class OrvinConn;

// The contact card side's worker: owns the reader connection, carries out the
// controller's command one per pass, and reports every state to the
// controller on the GUI thread, waiting until it has run there. All PC/SC
// calls of the contact reader happen on this thread.
class ConnectionControlThread : public CardReaderThread
{
public:
    // Created on the GUI thread, not yet running.
    ConnectionControlThread(const CardReaderSetup &setup, CardControl &controller);
    // Stops the loop (a pending report or reconnect wait is cancelled at once,
    // a reader watch ends within its second) and joins the thread.
    ~ConnectionControlThread() override;

protected:
    void run() override;

private:
    void Execute(std::uint8_t command);
    // Reports the status with the connection's substatus; false when the
    // thread is stopping and the report was dropped.
    bool Report(int status);
    // Reports the state, runs the operation and reports the status it left;
    // nothing more once the thread is stopping.
    void ReportAround(int state, const std::function<void()> &operation);
    // Connects; with no reader or no resource manager after a pause first.
    void Connect();

    std::unique_ptr<OrvinConn> m_connection;
    const QString m_readerName;
    CardControl &m_controller;
};

}

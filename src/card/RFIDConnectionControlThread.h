#pragma once

#include "CardReaderThread.h"

#include <QString>
#include <cstdint>

namespace kiosk {

class RFIDCardControl;
class RfidReader;

// The RFID reader's worker: carries out the controller's command one per pass
// (watch, read the UID, open the reader) and reports its state to the
// controller on the GUI thread. All PC/SC calls of the RFID reader but the
// final close happen on this thread.
class RFIDConnectionControlThread : public CardReaderThread
{
public:
    RFIDConnectionControlThread(const QString &readerName, RFIDCardControl &controller, RfidReader &reader,
                                std::chrono::milliseconds reconnectWait);
    ~RFIDConnectionControlThread() override;

protected:
    void run() override;

private:
    void Execute(std::uint8_t command);
    void Watch();
    void ReadUid();
    void Open();
    // Reports the state with the substate; false when the thread is stopping.
    bool Report(int state);

    std::uint8_t m_subState = 0;
    RFIDCardControl &m_controller;
    RfidReader &m_reader;
    const QString m_readerName;
};

}

/*
 * Runs the loop that does the reader work: each pass fetches the controller's command, carries it
 * out and reports the outcome to the GUI thread, where SetState may choose another command. A
 * command stays in force until it is replaced, so kWatch repeats by itself. m_subState is this
 * thread's own: a failed wait or open sets it to kNoDevice, and only a successful open clears it.
 */
#include "RFIDConnectionControlThread.h"

#include "CardStatus.h"
#include "RFIDCardControl.h"
#include "RfidReader.h"
#include "platform/ThreadHandOver.h"

namespace kiosk {

RFIDConnectionControlThread::RFIDConnectionControlThread(const QString &readerName, RFIDCardControl &controller,
                                                         RfidReader &reader,
                                                         std::chrono::milliseconds reconnectWait)
    : CardReaderThread(reconnectWait)
    , m_controller(controller)
    , m_reader(reader)
    , m_readerName(readerName)
{
}

RFIDConnectionControlThread::~RFIDConnectionControlThread()
{
    // Stopped here because run uses members of this class, which are gone once the base destructor
    // runs.
    Stop();
}

void RFIDConnectionControlThread::run()
{
    const HandOverOnExit handOver(this); // taken over when Stop() has waited
    while (!Stopping())
        Execute(m_controller.GetCommand());
}

void RFIDConnectionControlThread::Execute(std::uint8_t command)
{
    switch (command) {
    case RfidCommand::kWatch:
        Watch();
        break;
    case RfidCommand::kReadUid:
        ReadUid();
        break;
    case RfidCommand::kOpen:
        Open();
        break;
    default:
        break;
    }
}

void RFIDConnectionControlThread::Watch()
{
    switch (m_reader.RfidPollReader()) {
    case RfidReader::kNoChange:
        return;
    case RfidReader::kCardArrived:
        // Reported as a removal first, so that the controller always sees the
        // change from 1 to 0 that starts a read.
        if (Report(CardState::kNoCard))
            Report(CardState::kCardInReader);
        return;
    case RfidReader::kCardRemoved:
        Report(CardState::kNoCard);
        return;
    case RfidReader::kOtherChange:
        Report(CardState::kNotResponding);
        return;
    default:
        // Reached by a failed wait, a reader that went away and one not open; this substate makes
        // FollowUpCommand answer kOpen.
        m_subState = CardSubState::kNoDevice;
        Report(CardState::kNotResponding);
        return;
    }
}

void RFIDConnectionControlThread::ReadUid()
{
    // Emptied first, so that a failed read does not leave the previous card's UID behind.
    m_controller.SetUid({});
    QByteArray uid;
    const bool read = m_reader.RfidReadCard(uid) == RfidReader::kUidRead;
    // Stored before the report, so that a handler of kNumberRead finds it.
    if (read)
        m_controller.SetUid(uid);
    Report(read ? CardState::kNumberRead : CardState::kReadFailed);
}

void RFIDConnectionControlThread::Open()
{
    if (!Report(CardState::kInitializing))
        return;
    // Only an open that follows a lost or missing reader waits.
    if (m_subState == CardSubState::kNoDevice && !PauseBeforeReconnect())
        return;
    m_subState = m_reader.RfidOpenReader(m_readerName) == 0 ? CardSubState::kNone : CardSubState::kNoDevice;
    Report(CardState::kNotKnown);
}

bool RFIDConnectionControlThread::Report(int state)
{
    // Copied because the lambda runs on the GUI thread.
    const int subState = m_subState;
    return RunOnGuiThread([this, state, subState] { m_controller.SetState(state, subState); });
}

}

/*
 * Steers the RFID worker through one command byte: the worker fetches it with GetCommand on each
 * pass, does the work and reports a state, and SetState turns that state into the next command. A
 * usual round is kWatch, card arrival, kReadUid, number read and kWatch again. The command and the
 * UID text cross threads under gMutex, while the state fields stay on the GUI thread.
 */
#include "RFIDCardControl.h"

#include "Card.h"
#include "CardStatus.h"
#include "ReaderControllerInstance.h"
#include "RFIDConnectionControlThread.h"
#include "RfidReader.h"
#include "platform/MainForm.h"

#include <mutex>

namespace kiosk {

RFIDCardControl::RFIDCardControl(Setup setup)
    : m_setup(std::move(setup))
    , m_reader(std::make_unique<RfidReader>())
    , m_state(CardState::kNotKnown)
    , m_subState(CardSubState::kNone)
{
    m_thread = std::make_unique<RFIDConnectionControlThread>(m_setup.readerName, *this, *m_reader,
                                                              m_setup.reconnectWait);
    SetCommand(RfidCommand::kOpen);
}

RFIDCardControl::~RFIDCardControl()
{
    // The thread works on the reader, so it has to end before the reader is closed.
    m_thread.reset();
    m_reader->RfidCloseReader();
}

RFIDCardControl &RFIDCardControl::GetInstance()
{
    return ReaderControllerInstance<RFIDCardControl>::Get();
}

RFIDCardControl *RFIDCardControl::Existing()
{
    return ReaderControllerInstance<RFIDCardControl>::Existing();
}

void RFIDCardControl::DestroyInstance()
{
    ReaderControllerInstance<RFIDCardControl>::Destroy();
}

void RFIDCardControl::Configure(Setup setup)
{
    ReaderControllerInstance<RFIDCardControl>::Configure(std::move(setup));
}

std::uint8_t RFIDCardControl::GetCommand() const
{
    std::lock_guard lock(gMutex);
    return m_command;
}

void RFIDCardControl::SetCommand(std::uint8_t command)
{
    {
        std::lock_guard lock(gMutex);
        m_command = command;
    }
    // Outside the lock, so that the woken thread does not find gMutex still held when it calls
    // GetCommand.
    m_thread->Resume();
}

void RFIDCardControl::SetState(int state, int subState)
{
    if (state == m_state && subState == m_subState)
        return;
    // The main form hears of every change, the arrival too, before it is stored.
    if (QObject *form = mainForm())
        sendMessage(form, WM_KIOSK_RFID, WPARAM(std::int8_t(subState)), LPARAM(std::int8_t(state)));
    // Compared before m_state is overwritten below. Only the step from kNoCard counts: a card
    // reported straight after kNotKnown would start no read.
    const bool arrival = state == CardState::kCardInReader && m_state == CardState::kNoCard;
    m_state = std::int8_t(state);
    m_subState = std::int8_t(subState);
    if (arrival && !m_setup.ctrlHeld()) {
        SetCommand(RfidCommand::kReadUid);
        return;
    }
    // Issued after the handlers so that it replaces whatever they asked for.
    if (const std::optional<std::uint8_t> command = FollowUpCommand(state, subState))
        SetCommand(*command);
}

std::optional<std::uint8_t> RFIDCardControl::FollowUpCommand(int state, int subState)
{
    if (subState == CardSubState::kNoDevice || subState == CardSubState::kNoDriver)
        return RfidCommand::kOpen;
    if (subState != CardSubState::kNone)
        return RfidCommand::kWatch;
    // kInitializing is reported while Open is still at work, so kWatch is already set when a first
    // open ends, and the kNotKnown that follows leaves it alone.
    const bool done = state == CardState::kNumberRead || state == CardState::kReadFailed
        || state == CardState::kInitializing;
    return done ? std::optional<std::uint8_t>(RfidCommand::kWatch) : std::nullopt;
}

void RFIDCardControl::SetUid(const QByteArray &uid)
{
    const QString text = RfidUidText(uid);
    std::lock_guard lock(gMutex);
    m_uid = text;
}

QString RFIDCardControl::GetUid() const
{
    std::lock_guard lock(gMutex);
    return m_uid;
}

}

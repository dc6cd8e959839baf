#include "CardControl.h"

#include "Card.h"
#include "CardStatus.h"
#include "ConnectionControlThread.h"
#include "ReaderControllerInstance.h"

#include <mutex>

namespace kiosk {

CardControl::CardControl(Setup setup)
    : m_setup(std::move(setup))
    , m_state(CardState::kNotKnown)
    , m_subState(CardSubState::kNone)
{
    m_thread = std::make_unique<ConnectionControlThread>(m_setup, *this);
    SetCommand(CardCommand::kConnect);
}

CardControl::~CardControl()
{
    m_thread.reset();
}

CardControl &CardControl::GetInstance()
{
    return ReaderControllerInstance<CardControl>::Get();
}

CardControl *CardControl::Existing()
{
    return ReaderControllerInstance<CardControl>::Existing();
}

void CardControl::DestroyInstance()
{
    ReaderControllerInstance<CardControl>::Destroy();
}

void CardControl::Configure(Setup setup)
{
    ReaderControllerInstance<CardControl>::Configure(std::move(setup));
}

void CardControl::SetCommand(std::uint8_t command)
{
    CardOperationControl::SetCommand(command);
    m_thread->Resume();
}

void CardControl::Resume()
{
    m_thread->Resume();
}

void CardControl::WriteCard(const CardImage &image)
{
    {
        std::lock_guard lock(gMutex);
        m_imageToWrite = std::make_unique<CardImage>(image);
    }
    // A read asked for or under way goes first, so that the card's results
    // are off it before it is written; the write then follows the read's
    // outcome instead of being replaced by it.
    if (GetCommand() == CardCommand::kRead) {
        m_writeAfterRead = true;
        return;
    }
    SetCommand(CardCommand::kWrite);
}

std::optional<CardImage> CardControl::TakeImageToWrite()
{
    std::lock_guard lock(gMutex);
    if (!m_imageToWrite)
        return std::nullopt;
    std::optional<CardImage> image(std::move(*m_imageToWrite));
    m_imageToWrite.reset();
    return image;
}

void CardControl::SetState(int state, int subState)
{
    if (state == m_state && subState == m_subState)
        return;
    const bool idle = m_state == CardState::kNoCard || m_state == CardState::kNotKnown;
    // The reader reports a card this way only when it came in unread (maybe
    // in place of the card a write was meant for, out and in between two
    // watches): a waiting write is not carried out on it, and its screen
    // hears that it failed.
    if (state == CardState::kCardInReader && subState == CardSubState::kNone && DropWaitingWrite()) {
        m_state = CardState::kWriteFailed;
        m_subState = CardSubState::kNone;
        Notify();
    }
    m_state = std::int8_t(state);
    m_subState = std::int8_t(subState);
    // A card inserted into an idle reader is read at once and silently: the
    // screens see the read, not the insertion.
    if (state == CardState::kCardInReader && idle && !m_setup.ctrlHeld()) {
        SetCommand(CardCommand::kRead);
        return;
    }
    if (state == CardState::kCardIsRead && subState == CardSubState::kNone)
        TakeSnapshot();
    Notify();
    // Issued after the observers so that it replaces whatever their handlers
    // asked for, but for a write, which goes before watching the reader again.
    std::optional<std::uint8_t> command = FollowUpCommand(state, subState);
    if (m_writeAfterRead && command == CardCommand::kWatch) {
        m_writeAfterRead = false;
        command = CardCommand::kWrite;
    }
    if (command)
        SetCommand(*command);
}

bool CardControl::DropWaitingWrite()
{
    {
        std::lock_guard lock(gMutex);
        if (!m_imageToWrite)
            return false;
        m_imageToWrite.reset();
    }
    m_writeAfterRead = false;
    if (GetCommand() == CardCommand::kWrite)
        SetCommand(CardCommand::kWatch);
    return true;
}

void CardControl::TakeSnapshot()
{
    std::lock_guard lock(gMutex);
    m_lastRead.serial = gCard.cardSerial;
    m_lastRead.kind = gCard.cardType;
    m_lastRead.memberIdText = gCard.memberId;
    m_lastRead.exerciseCount = gCard.exerciseCount;
    m_lastRead.performedCount = gCard.performedCount;
    m_lastRead.image = gCard.readImage;
    m_lastRead.usedLength = int(gCard.readImage.size());
    m_lastRead.outboxEntry = gCard.outboxEntry;
    m_lastRead.resultsUnstored = gCard.resultsUnstored;
    m_lastRead.readBefore = gCard.readBefore;
}

std::optional<std::uint8_t> CardControl::FollowUpCommand(int state, int subState)
{
    if (subState == CardSubState::kNoDevice || subState == CardSubState::kNoDriver)
        return CardCommand::kConnect;
    if (subState != CardSubState::kNone)
        return CardCommand::kWatch;
    // After an outcome the thread goes back to watching; during a read or a
    // write (and the states no thread reports) the command in force stays.
    if (state == CardState::kNumberRead)
        return CardCommand::kCleanUp;
    const bool outcome = state == CardState::kWritten || state == CardState::kWriteFailed
        || state == CardState::kReadFailed || (state >= CardState::kCleanUpFailed && state <= CardState::kCardIsRead);
    return outcome ? std::optional<std::uint8_t>(CardCommand::kWatch) : std::nullopt;
}

}

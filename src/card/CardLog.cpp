/*
 * Picks the reader's next command after a card number or header result, and leaves states with an
 * error substate alone.
 */
#include "CardLog.h"

#include "Card.h"
#include "CardControl.h"
#include "CardImage.h"
#include "CardStatus.h"

#include <mutex>

namespace kiosk {

void CardLog::Update(CardOperationControl &)
{
    if (m_subject.GetSubState() != CardSubState::kNone)
        return;
    if (m_subject.GetState() == CardState::kNumberRead) {
        // CardControl::SetState issues kCleanUp for this state after notifying, which replaces
        // this command.
        m_subject.SetCommand(CardCommand::kWatch);
    } else if (m_subject.GetState() == CardState::kHeaderRead) {
        int cardType = 0;
        {
            // The block releases the lock before SetCommand takes gMutex again.
            std::lock_guard lock(gMutex);
            cardType = gCardImage.CardType();
        }
        // An empty or unformatted card has nothing more to report.
        const bool blank = cardType == 3 || cardType == 0xFF;
        m_subject.SetCommand(blank ? CardCommand::kWatch : CardCommand::kReportStatus);
    }
}

}

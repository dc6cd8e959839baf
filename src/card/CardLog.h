#pragma once

#include "CardOperationObserver.h"

namespace kiosk {

class CardControl;

// Issues the follow-up commands of the card-number and header results.
class CardLog : public CardOperationObserver
{
public:
    // Attaches itself to the subject, which then owns it.
    explicit CardLog(CardControl &subject);
    void Update(CardOperationControl &subject) override;

private:
    CardControl &m_subject;
};

}

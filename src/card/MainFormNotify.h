#pragma once

#include "CardOperationObserver.h"

namespace kiosk {

class CardControl;

// Passes each card state to the main form as WM_KIOSK_CARD, delivered at once
// so that the controller's follow-up command comes after whatever the
// handlers asked for.
class MainFormNotify : public CardOperationObserver
{
public:
    // Attaches itself to the subject, which then owns it.
    explicit MainFormNotify(CardControl &subject);
    void Update(CardOperationControl &subject) override;

private:
    CardControl &m_subject;
};

}

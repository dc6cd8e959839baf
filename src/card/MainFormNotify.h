#pragma once

#include "CardControlObserver.h"

namespace kiosk {

// Passes each card state to the main form as WM_KIOSK_CARD, delivered at once
// so that the controller's follow-up command comes after whatever the
// handlers asked for.
class MainFormNotify : public CardControlObserver
{
public:
    using CardControlObserver::CardControlObserver;
    void Update(CardOperationControl &subject) override;
};

}

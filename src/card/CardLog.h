#pragma once

#include "CardControlObserver.h"

namespace kiosk {

// Issues the follow-up commands of the card-number and header results.
class CardLog : public CardControlObserver
{
public:
    using CardControlObserver::CardControlObserver;
    void Update(CardOperationControl &subject) override;
};

}

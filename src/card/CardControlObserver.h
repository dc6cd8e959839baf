#pragma once

#include "CardOperationObserver.h"

namespace kiosk {

class CardControl;

// An observer of the card controller: attaches itself on construction, after
// which the controller owns it, and reads the states through it.
class CardControlObserver : public CardOperationObserver
{
public:
    explicit CardControlObserver(CardControl &subject);

protected:
    CardControl &m_subject;
};

}

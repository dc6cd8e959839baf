#pragma once

namespace kiosk {

class CardOperationControl;

// Turns a card state into its effect on the GUI thread. The subject owns its
// observers and deletes them; an observer never detaches itself.
class CardOperationObserver
{
public:
    virtual void Update(CardOperationControl &subject) = 0;
    virtual ~CardOperationObserver() = default;
};

}

/*
 * Hands each new observer to the controller, which later deletes it, so allocate it with new.
 */
#include "CardControlObserver.h"

#include "CardControl.h"

namespace kiosk {

CardControlObserver::CardControlObserver(CardControl &subject)
    : m_subject(subject)
{
    subject.Attach(this);
}

}

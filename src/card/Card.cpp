/*
 * Holds the one shared card record and its lock; Reset takes no lock itself.
 */
#include "Card.h"

namespace kiosk {

Card gCard;
Mutex gMutex;

void Card::Reset()
{
    cardType = 3;
    memberId.clear();
    cardSerial.clear();
    exerciseCount = 0;
    performedCount = 0;
    readImage.clear();
    outboxEntry.clear();
    resultsUnstored = false;
    readBefore = false;
}

}

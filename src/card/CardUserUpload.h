#pragma once

#include "CardReaders.h"
#include "comm/CardUploadRecord.h"

namespace kiosk {

// Hands a card read to the card-user chain, which merges its results into
// a visit of the member the read belongs to (the one its card names, else
// the one its card's record names, else, when no server holds the card, the
// stay's) and sends them in the background. Exercises are numbered by their place in the card's table,
// as the card login numbers them, so the outbox counts each one the same way
// whichever road it took. A read with nothing the server could take is
// marked dropped; a read the chain holds already is not queued again. A read
// the outbox could not store is not sent; its member is told so. A read just
// made on the home screen notes the stay's member there and her visit; the
// same results read again are the earlier read, taken up again with the
// moment and the visit of that read.
void SendToCardUser(const ReadCardSnapshot &card, CardReadRoad road = CardReadRoad::JustRead);

// Tells the member that the card's results could not be kept here: they stay
// on the card, and the staff can help (inserting the card again cannot).
void TellResultsStayOnCard();

// Whether a read's results are still to be merged: stored by the outbox (or
// no outbox runs), neither settled nor planned there, and not held by the
// card-user chain.
bool IsUnmerged(const ReadCardSnapshot &card);
// Whether the read is to be merged as one just made: unmerged, and not the
// earlier read of the same results, which goes on as a read taken up again.
bool IsNewRead(const ReadCardSnapshot &card);

}

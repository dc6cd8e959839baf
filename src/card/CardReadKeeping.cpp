/*
 * Stores a read in the outbox and records the outcome in gCard, from where CardControl copies it
 * into its snapshot.
 */
#include "CardReadKeeping.h"

#include "Card.h"
#include "CardResultOutbox.h"

#include <optional>

namespace kiosk {

bool KeepCardRead(CardResultOutbox &outbox, const QByteArray &image, const QString &serial, const QString &memberId)
{
    const std::optional<CardResultOutbox::KeptRead> kept = outbox.KeepRead(image, serial, memberId);
    if (kept)
        gCard.outboxEntry = kept->entry;
    gCard.resultsUnstored = !kept;
    gCard.readBefore = kept && kept->heldWaiting;
    // Runs after a failed keep too, for reads of this serial stored earlier.
    outbox.TryNow(serial);
    return kept.has_value();
}

}

#include "CardReadKeeping.h"

#include "Card.h"
#include "CardResultOutbox.h"

#include <optional>

namespace kiosk {

bool KeepCardRead(CardResultOutbox &outbox, const QByteArray &image, const QString &serial, const QString &memberId)
{
    const bool readBefore = outbox.HoldsWaiting(image, serial);
    const std::optional<QString> entry = outbox.Keep(image, serial, memberId);
    if (entry)
        gCard.outboxEntry = *entry;
    gCard.resultsUnstored = !entry;
    gCard.readBefore = readBefore && entry;
    outbox.TryNow(serial);
    return entry.has_value();
}

}

#pragma once

#include "card/CardResultOutbox.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiosktest {

// The entry a read is kept as, by the outbox's one door the card thread
// uses: empty when the card carries no results, nothing when the read could
// not be stored.
inline std::optional<QString> KeptEntry(kiosk::CardResultOutbox &outbox, const QByteArray &image,
                                        const QString &serial, const QString &memberId = {})
{
    const std::optional<kiosk::CardResultOutbox::KeptRead> kept = outbox.KeepRead(image, serial, memberId);
    return kept ? std::optional(kept->entry) : std::nullopt;
}

}

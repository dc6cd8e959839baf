#pragma once

#include <QByteArray>
#include <QString>

namespace kiosk {

class CardResultOutbox;

// Keeps a card read in the outbox; runs inside the read, under the card lock,
// before the clean-up. The card remembers its entry, or that its results
// exist nowhere but on it, which keeps a program from being written over
// them until a read of the card is kept, and whether the read was held
// already, waiting (its card read before and not cleaned). A card that is back
// may have its waiting reads tried at once. True when the read was kept.
bool KeepCardRead(CardResultOutbox &outbox, const QByteArray &image, const QString &serial, const QString &memberId);

}

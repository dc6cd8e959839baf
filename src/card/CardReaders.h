#pragma once

#include <QString>

namespace kiosk {

// What the screens read of the card readers on the GUI thread. The card
// subsystem installs its implementation when it sets the readers up; until
// then (and in tests without one) no card has been read.
class CardReaders
{
public:
    virtual ~CardReaders() = default;

    // The card number text of the smart card in the contact reader, copied
    // under the card lock; empty when no card has been read.
    virtual QString SmartCardNumber() = 0;
    // The UID text (hexadecimal) of the card the RFID reader read last.
    virtual QString RfidUid() = 0;

    // The installed readers; null when none.
    static CardReaders *Get();
    // Installs readers (not owned); null removes them.
    static void Set(CardReaders *readers);
};

}

#pragma once

#include "card/CardReaders.h"
#include "card/CardResultOutbox.h"

#include <memory>

namespace kiosk {

// The card readers the kiosk runs with: the contact reader's controller with
// its observers (the progress form among them, hence the ui side) and the
// RFID reader's controller. Each controller is created when the kiosk sets
// its reader up, not before, so a kiosk that never gets its catalogues opens
// no reader.
class KioskCardReaders : public CardReaders
{
public:
    // Installs itself and the outbox of card results (in the settings
    // folder); the Ctrl key held down keeps an inserted card unread.
    KioskCardReaders();
    // Removes itself and destroys the controllers: their threads are joined
    // and the observers (and the progress form) deleted while the main form
    // they send to still exists.
    ~KioskCardReaders() override;
    KioskCardReaders(const KioskCardReaders &) = delete;
    KioskCardReaders &operator=(const KioskCardReaders &) = delete;

    QString SmartCardNumber() override;
    QString RfidUid() override;
    int SmartCardState() override;
    int SmartCardSubState() override;
    void ReadSmartCardAgain() override;
    void MarkSmartCardPublic() override;
    ReadCardSnapshot LastReadCard() override;
    void StartRfidReader() override;
    void AttachCardObservers() override;
    void ResumeSmartCardReader() override;
    void WriteProgramToCard(webPerson &member, const webTrProg &program, int cardType) override;

private:
    // Installed as the card result ledger for as long as the readers run.
    std::unique_ptr<CardResultOutbox> m_outbox;
};

}

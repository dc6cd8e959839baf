#pragma once

#include <QByteArray>
#include <QString>

class webPerson;
class webTrProg;

namespace kiosk {

// The card the contact reader read last, copied under the card lock when its
// "Card Is Read" state is handled, so the screens and the result uploads work
// on one consistent card while the reader thread goes on.
struct ReadCardSnapshot
{
    QString serial;        // the card number text
    int kind = 0;          // the header's card kind byte
    QString memberIdText;  // the member id the card carries; empty on a blank card
    int exerciseCount = 0;
    int performedCount = 0; // exercise entries carrying results
    int usedLength = 0;
    QByteArray image;      // bytes 0 .. usedLength - 1
    QString outboxEntry;   // the durable outbox entry holding this read; empty when none
    bool resultsUnstored = false; // results the outbox could not store, left on the card
    bool readBefore = false;       // the outbox held these results already, from an earlier read
};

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

    // The contact reader's last state (0 card in reader, 17 card is read) and
    // the substate that came with it (0 no error).
    virtual int SmartCardState() = 0;
    virtual int SmartCardSubState() = 0;
    // Tells the contact reader to read the inserted card again.
    virtual void ReadSmartCardAgain() = 0;
    // The card in the contact reader counts as a public card from now on
    // (after a refused card login); set under the card lock.
    virtual void MarkSmartCardPublic() = 0;
    // The card read last; an empty serial when none has been read.
    virtual ReadCardSnapshot LastReadCard() = 0;

    // Reader set-up once the server's catalogues are in: the RFID reader
    // opens and polls (nothing when it runs already); the contact reader gets
    // its card observers (progress form, main form notice, follow-up
    // commands) attached, and its thread resumed.
    virtual void StartRfidReader() = 0;
    virtual void AttachCardObservers() = 0;
    virtual void ResumeSmartCardReader() = 0;

    // Writes the member's program to the smart card in the contact reader
    // (card type 2 the member's own card, 3 or 1 a temporary one); the
    // outcome arrives as card states.
    virtual void WriteProgramToCard(webPerson &member, const webTrProg &program, int cardType) = 0;

    // The installed readers; null when none.
    static CardReaders *Get();
    // Installs readers (not owned); null removes them.
    static void Set(CardReaders *readers);
};

}

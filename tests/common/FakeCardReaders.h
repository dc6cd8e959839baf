#pragma once

#include "card/CardReaders.h"

#include <QStringList>

namespace kiosktest {

// Card readers for tests: answers what the fields hold and records every
// command the screens give ("read again", "public", "start RFID",
// "attach observers", "resume", "write <card type>").
class FakeCardReaders : public kiosk::CardReaders
{
public:
    QString SmartCardNumber() override { return smartCard; }
    QString RfidUid() override { return rfid; }
    int SmartCardState() override { return state; }
    int SmartCardSubState() override { return subState; }
    void ReadSmartCardAgain() override { commands << QStringLiteral("read again"); }
    void MarkSmartCardPublic() override { commands << QStringLiteral("public"); }
    kiosk::ReadCardSnapshot LastReadCard() override { return lastRead; }
    void StartRfidReader() override { commands << QStringLiteral("start RFID"); }
    void AttachCardObservers() override { commands << QStringLiteral("attach observers"); }
    void ResumeSmartCardReader() override { commands << QStringLiteral("resume"); }
    void WriteProgramToCard(webPerson &, const webTrProg &, int cardType) override
    {
        commands << QStringLiteral("write %1").arg(cardType);
    }

    QString smartCard;
    QString rfid;
    int state = -1;
    int subState = 0;
    kiosk::ReadCardSnapshot lastRead;
    QStringList commands;
};

}

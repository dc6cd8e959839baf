#pragma once

#include "CardWriteTarget.h"

class webPerson;
class webTrProg;

namespace kiosk {

// Writes a member's training program to the smart card in the contact reader:
// renders it as card XML, turns that into a card image and hands the image to
// the reader. Failures are shown to the member. GUI thread only.
class publicCardOperations
{
public:
    static publicCardOperations &GetInstance();

    // Refuses with a message when no reader is connected; otherwise writes the
    // card XML and, when it becomes a card image, gives the contact reader's
    // controller the write command with that image. Card type: 2 the member's
    // own card, 3 (or 1) a temporary one.
    void WriteProgramToCard(webPerson &member, const webTrProg &program, int cardType);
    void WriteProgramToCard(webPerson &member, const webTrProg &program, int cardType, CardWriteTarget &reader);

    // Renders the card XML (kept as "card.xml" in the settings folder while
    // writeCardXML is on) and parses it into the parsed card image. False
    // after a failure, which has been shown. A welcome name too long for the
    // card is cut in the member record too.
    bool WriteToXML(webPerson &member, const webTrProg &program, int cardType);

private:
    publicCardOperations() = default;
};

}

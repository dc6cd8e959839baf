/*
 * Turns a member's training program into a smart card image and passes it to a reader.
 * WriteProgramToCard first checks that a reader is present and that the card holds no unstored
 * results, then lets WriteToXML render and parse the XML, and sends the parsed image only if that
 * succeeded. The parsed image is shared state outside the class, so it has to be fetched straight
 * after a successful parse.
 */
#include "publicCardOperations.h"

#include "Card.h"
#include "CardControl.h"
#include "CardStatus.h"
#include "CardXmlParser.h"
#include "CardXmlWriter.h"
#include "comm/Notice.h"
#include "model/webPerson.h"
#include "platform/IniFile.h"
#include "platform/TextCtrl.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"

#include <mutex>

namespace kiosk {

publicCardOperations &publicCardOperations::GetInstance()
{
    static publicCardOperations instance;
    return instance;
}

namespace {

bool CardHoldsUnstoredResults()
{
    // The lock covers only this read and is released on return, so gMutex is not held while the
    // caller shows its modal message.
    std::lock_guard lock(gMutex);
    return gCard.resultsUnstored;
}

}

void publicCardOperations::WriteProgramToCard(webPerson &member, const webTrProg &program, int cardType)
{
    // Supplies the real contact reader; the overload below works with whatever CardWriteTarget it
    // is given.
    WriteProgramToCard(member, program, cardType, CardControl::GetInstance());
}

void publicCardOperations::WriteProgramToCard(webPerson &member, const webTrProg &program, int cardType,
                                              CardWriteTarget &reader)
{
    // Both refusals come before WriteToXML, which may shorten the welcome name, so a refused write
    // leaves the member record unchanged.
    if (reader.GetSubState() == CardSubState::kNoDevice) {
        Notice::Get().ShowModalMessage(
            TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_FAILED_TO_WRITE_NO_READER")));
        return;
    }
    // A program written now would overwrite results that exist nowhere else;
    // inserting the card again cannot help, the staff can.
    if (CardHoldsUnstoredResults()) {
        Notice::Get().ShowModalMessage(
            TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_RESULTS_STAY_ON_CARD")));
        return;
    }
    // The image travels with the command, so a card read filling the
    // reader's image meanwhile cannot mix into it.
    if (WriteToXML(member, program, cardType))
        reader.WriteCard(ParsedCardImage());
}

bool publicCardOperations::WriteToXML(webPerson &member, const webTrProg &program, int cardType)
{
    WriteLog(QStringLiteral(" WriteToXML called. --> "));
    try {
        // The name is fitted and stored before rendering, so the record passed to WriteCardXml
        // already carries the form that CardMemberName gave it.
        const QString name = CardMemberName(member.GetWelcomeName());
        if (name != member.GetWelcomeName())
            member.SetWelcomeName(name);
        const std::string xml = WriteCardXml(member, program, cardType, gWeightUnit, DateTime::Now());
        // Written before the parse, so XML that the parser rejects can still be looked at in the
        // file.
        if (gWriteCardXML)
            writePrivateFile(gSettingsFolder + QStringLiteral("/card.xml"),
                             QByteArray::fromStdString(xml) + QByteArrayLiteral("\r\n"));
        // The parser reports success as 0. Its failures come as a code with an error text, while
        // standard exceptions raised on the way land in the catch below; both paths log, show a
        // message and return false.
        if (ParseCardXmlBuffer(xml.data(), std::uint32_t(xml.size())) == 0)
            return true;
        WriteLog(QStringLiteral(" WriteToXML failed. --> "));
        Notice::Get().ShowModalMessage(QString::fromUtf8(GetCardXmlError()));
    } catch (const std::exception &error) {
        WriteLog(QStringLiteral(" WriteToXML failed. try catch. --> "));
        Notice::Get().ShowModalMessage(QString::fromUtf8(error.what()));
    }
    return false;
}

}

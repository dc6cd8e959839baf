#include "HomeTestSupport.h"

#include "card/CardImages.h"
#include "common/CardRig.h"
#include "common/Waits.h"

#include "card/RFIDCardControl.h"
#include "card/forms/KioskCardReaders.h"
#include "settings/Globals.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TFormShow_Controller.h"

#include <algorithm>

using kiosktest::CardRig;

namespace {

constexpr int kReaderTimeoutMs = 30000;

// A member holds her card to the kiosk at the login screen: the kiosk's own
// card readers behind pcscd and the emulated card, the fixture server's anna
// behind the card's number.
class CardRigLoginFlow : public hometest::LoginFormTest
{
protected:
    void Start(unsigned char readerType, const CardRig::Options &card)
    {
        gReaderType = readerType;
        gReaderName = card.rfid ? CardRig::rfidReaderName() : CardRig::readerName();
        rig = std::make_unique<CardRig>(card);
        ASSERT_TRUE(rig->started());
        readers = std::make_unique<kiosk::KioskCardReaders>();
        // The readers open once the login screen's catalogues are in.
        form->show();
    }

    void ExpectAnnaHomeFor(const QString &cardNumber)
    {
        ASSERT_TRUE(hometest::RunUntil([this] { return Home() != nullptr && Home()->isVisible(); }, kReaderTimeoutMs));
        EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Aalto Anna"));
        const auto requests = server->requests();
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const kiosktest::LoggedRequest &r) {
            return r.method == QLatin1String("GET") && r.path == QLatin1String("mach-api/users/")
                   && r.query.value(QStringLiteral("cardrfid")) == cardNumber;
        })) << cardNumber.toStdString();
    }

    // Declared in this order so that the readers' threads end before pcscd.
    std::unique_ptr<CardRig> rig;
    std::unique_ptr<kiosk::KioskCardReaders> readers;
};

TEST_F(CardRigLoginFlow, SmartCardInsertedAtTheLoginScreenLogsItsMemberIn)
{
    Start(kSmartCardReader,
          {kiosktest::Bytes(kiosktest::ProgramCard(0)), QByteArray::fromHex("0A1B2C3D4E5F6071"), /*inserted=*/false});
    // Inserted only once the reader watches, as a member would.
    ASSERT_TRUE(hometest::RunUntil([this] { return readers->SmartCardState() == 1; }, kReaderTimeoutMs));
    rig->insert();
    ExpectAnnaHomeFor(QStringLiteral("0A1B2C3D4E5F6071"));

    // The card gave its program up: only the header is left in use.
    const kiosk::CardImage left = kiosktest::ImageOf(rig->image());
    EXPECT_EQ(left.UsedLength(), 61);
    EXPECT_EQ(left.ExerciseCount(), 0);
}

TEST_F(CardRigLoginFlow, RfidCardPresentedAtTheLoginScreenLogsItsMemberIn)
{
    Start(kRfidReader, {{}, QByteArray::fromHex("04A1B2C3"), /*inserted=*/false, /*rfid=*/true});
    ASSERT_TRUE(hometest::RunUntil(
        [] { return kiosk::RFIDCardControl::Existing() != nullptr && kiosk::RFIDCardControl::Existing()->GetState() == 2; },
        kReaderTimeoutMs));
    rig->insert();
    ExpectAnnaHomeFor(QStringLiteral("04A1B2C3"));
}

}

#include "common/ui/HomeTestSupport.h"

#include "card/CardImages.h"
#include "common/CardRig.h"
#include "common/OpenVisitRoute.h"
#include "common/Waits.h"

#include "card/CardResultOutbox.h"
#include "card/RFIDCardControl.h"
#include "comm/CommunicationCtrl.h"
#include "card/forms/KioskCardReaders.h"
#include "settings/Globals.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TFormShow_Controller.h"

#include <QDir>
#include <algorithm>

using kiosktest::CardRig;

namespace {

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
        ASSERT_TRUE(hometest::RunUntil([this] { return Home() != nullptr && Home()->isVisible(); }, CardRig::kReaderTimeoutMs));
        EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Aalto Anna"));
        const auto requests = server->requests();
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const kiosktest::LoggedRequest &r) {
            return r.method == QLatin1String("GET") && r.path == QLatin1String("mach-api/users/")
                   && r.query.value(QStringLiteral("cardrfid")) == cardNumber;
        })) << cardNumber.toStdString();
    }

    // The paths of the server's PUTs that start with the prefix, in the order it took them.
    QStringList Puts(const QString &prefix = {}) const
    {
        QStringList puts;
        for (const auto &request : server->requests()) {
            if (request.method == QLatin1String("PUT") && request.path.startsWith(prefix))
                puts << request.path;
        }
        return puts;
    }

    // Declared in this order so that the readers' threads end before pcscd.
    std::unique_ptr<CardRig> rig;
    std::unique_ptr<kiosk::KioskCardReaders> readers;
};

TEST_F(CardRigLoginFlow, SmartCardInsertedAtTheLoginScreenLogsItsMemberIn)
{
    ASSERT_NO_FATAL_FAILURE(Start(
        kSmartCardReader,
        {kiosktest::Bytes(kiosktest::ProgramCard(0)), QByteArray::fromHex("0A1B2C3D4E5F6071"), /*inserted=*/false}));
    // Inserted only once the reader watches, as a member would.
    ASSERT_TRUE(hometest::RunUntil([this] { return readers->SmartCardState() == 1; }, CardRig::kReaderTimeoutMs));
    rig->insert();
    ExpectAnnaHomeFor(QStringLiteral("0A1B2C3D4E5F6071"));

    // The card gave its program up: only the header is left in use.
    const kiosk::CardImage left = kiosktest::ImageOf(rig->image());
    EXPECT_EQ(left.UsedLength(), 61);
    EXPECT_EQ(left.ExerciseCount(), 0);
}

TEST_F(CardRigLoginFlow, RfidCardPresentedAtTheLoginScreenLogsItsMemberIn)
{
    ASSERT_NO_FATAL_FAILURE(
        Start(kRfidReader, {{}, QByteArray::fromHex("04A1B2C3"), /*inserted=*/false, /*rfid=*/true}));
    ASSERT_TRUE(hometest::RunUntil(
        [] { return kiosk::RFIDCardControl::Existing() != nullptr && kiosk::RFIDCardControl::Existing()->GetState() == 2; },
        CardRig::kReaderTimeoutMs));
    rig->insert();
    ExpectAnnaHomeFor(QStringLiteral("04A1B2C3"));
}

// Anna's last visit left open, its two strength exercises planned; the
// card holds what the machines wrote for both.
QByteArray OpenVisitControl()
{
    return R"({"routes": [)" + kiosktest::AnnasOpenVisitRoute() + "]}";
}

TEST_F(CardRigLoginFlow, PrivateCardWithResultsUploadsThemBeforeTheHomeScreen)
{
    server->setControl(OpenVisitControl());
    ASSERT_NO_FATAL_FAILURE(Start(kSmartCardReader, {kiosktest::Bytes(kiosktest::CardWithResults()),
                                                      QByteArray::fromHex("0A1B2C3D4E5F6071"), /*inserted=*/false}));
    ASSERT_TRUE(hometest::RunUntil([this] { return readers->SmartCardState() == 1; }, CardRig::kReaderTimeoutMs));
    rig->insert();
    ExpectAnnaHomeFor(QStringLiteral("0A1B2C3D4E5F6071"));
    const QStringList results{QStringLiteral("mach-api/visits_activities/5001/"),
                              QStringLiteral("mach-api/visits_activities/5002/")};
    EXPECT_EQ(Puts().mid(0, 2), results) << "the results go up before the home screen opens";

    // The visit's end goes out as the home screen opens, after the results.
    const QString visitEnd = QStringLiteral("mach-api/visits/500/");
    ASSERT_TRUE(hometest::RunUntil([&] { return Puts().contains(visitEnd); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Puts(), results + QStringList{visitEnd});

    kiosk::CardResultOutbox outbox(gSettingsFolder + QStringLiteral("/CardResults"));
    const QStringList entries =
        QDir(gSettingsFolder + QStringLiteral("/CardResults/Settled")).entryList(QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(outbox.State(entries[0].chopped(5)), QStringLiteral("done"));
    // The card gave its results up once they were kept.
    EXPECT_EQ(kiosktest::ImageOf(rig->image()).UsedLength(), 61);
}

}

namespace {

// A card whose clean-up never reached it (pulled, or the kiosk stopped right
// after the results were kept) brings the same results again: they are the
// read already held, sent once, and the card gives them up this time.
TEST_F(CardRigLoginFlow, ResultsReadAgainAfterAFailedCleanUpAreSentOnce)
{
    server->setControl(OpenVisitControl());
    ASSERT_NO_FATAL_FAILURE(Start(kSmartCardReader, {kiosktest::Bytes(kiosktest::CardWithResults()),
                                                      QByteArray::fromHex("0A1B2C3D4E5F6071"), /*inserted=*/false}));
    ASSERT_TRUE(hometest::RunUntil([this] { return readers->SmartCardState() == 1; }, CardRig::kReaderTimeoutMs));
    rig->fault({{QStringLiteral("sw"), QStringLiteral("6A82")}, {QStringLiteral("prefix"), QStringLiteral("80D2")}});
    rig->insert();
    ExpectAnnaHomeFor(QStringLiteral("0A1B2C3D4E5F6071"));
    EXPECT_GT(kiosktest::ImageOf(rig->image()).UsedLength(), 61);

    rig->remove();
    rig->insert();
    ASSERT_TRUE(hometest::RunUntil([this] { return kiosktest::ImageOf(rig->image()).UsedLength() == 61; },
                                   CardRig::kReaderTimeoutMs));
    ASSERT_TRUE(hometest::RunUntil([this] { return readers->SmartCardState() == 17; }, CardRig::kReaderTimeoutMs));
    const QString folder = gSettingsFolder + QStringLiteral("/CardResults");
    const QStringList settled = QDir(folder + QStringLiteral("/Settled")).entryList(QDir::Files);
    ASSERT_EQ(settled.size(), 1);
    // The home screen handed the second read to nobody.
    EXPECT_EQ(readers->LastReadCard().outboxEntry, settled[0].chopped(5));
    EXPECT_FALSE(CommunicationCtrl::GetInstance()->HoldsCardRead(settled[0].chopped(5)));
    EXPECT_EQ(Puts(QStringLiteral("mach-api/visits_activities/")),
              (QStringList{QStringLiteral("mach-api/visits_activities/5001/"),
                           QStringLiteral("mach-api/visits_activities/5002/")}));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

}

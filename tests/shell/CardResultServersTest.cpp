#include "common/ui/HomeTestSupport.h"

#include "card/CardImages.h"

#include "card/CardResultOutbox.h"
#include "card/CardResults.h"
#include "card/CardStatus.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "common/StrengthMachines.h"
#include "common/Waits.h"
#include "settings/Globals.h"
#include "shell/CardLoginUpload.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"

#include <QTemporaryDir>

using namespace kiosk;
using namespace kiosktest;
using hometest::RunUntil;

namespace {

constexpr char kAnnasCard[] = "04A1B2C3";
constexpr qint64 kAfterEveryRetryDelayMs = 30 * 60 * 1000;

// A kiosk with a primary and an alternative server and the outbox of card
// results, its retry clock moved by hand.
class CardResultServersTest : public hometest::LoginFormTest
{
protected:
    CardResultServersTest() : LoginFormTest({}, kSmartCardReader)
    {
        gWeightUnit = QStringLiteral("kg");
        CardResultLedger::Set(&outbox);
        CommunicationCtrl::GetInstance()->SetAlternativeServerAccount(alternative.address(), server->options().user,
                                                                      server->options().password);
    }
    ~CardResultServersTest() override
    {
        server->setControl("{}");
        CardResultLedger::Set(nullptr);
    }

    // Both servers know the leg press the card's results are for.
    static void GiveCatalogues()
    {
        AddStrengthMachines(gAvailableActivitiesCardUser, gEquipmentCardUser, {{102, 2, 1}});
        gAvailableActivitiesPrimary = gAvailableActivitiesAlternative = gAvailableActivitiesCardUser;
        gEquipmentPrimary = gEquipmentAlternative = gEquipmentCardUser;
        gAlternativeServerUsable = true;
    }

    // A card with results read on the home screen, kept in the outbox first
    // as the reader does.
    void ReadCardAtHome()
    {
        const CardImage image = ProgramCard(1);
        const QByteArray used = Bytes(image).left(image.UsedLength());
        entry = outbox.Keep(used, QLatin1String(kAnnasCard), {}).value_or(QString());
        ASSERT_FALSE(entry.isEmpty());
        readers.smartCard = QLatin1String(kAnnasCard);
        readers.lastRead = {.serial = QLatin1String(kAnnasCard), .kind = 1, .memberIdText = {},
                            .exerciseCount = image.ExerciseCount(), .performedCount = 1,
                            .usedLength = int(used.size()), .image = used, .outboxEntry = entry};
        hometest::Send(Home(), WM_KIOSK_CARD, 0, CardState::kCardIsRead);
    }

    static std::vector<std::string> Puts(const FixtureServer &on)
    {
        std::vector<std::string> puts;
        for (const auto &request : on.requests()) {
            if (request.method == QLatin1String("PUT"))
                puts.push_back(request.path.toStdString());
        }
        return puts;
    }

    static bool Logged(const FixtureServer &on, size_t count) { return on.requests().size() >= count; }

    FixtureServer alternative;
    QTemporaryDir outboxFolder;
    qint64 now = 0;
    CardResultOutbox outbox{outboxFolder.path(), {}, [this] { return now; }};
    QString entry;
};

}

// The card's user is on the alternative server. The member logs out while
// the card's chain runs, which sends every worker back to the primary; the
// card's upload fails and its resend comes at a later login screen. Every
// result reaches the alternative, once; none reaches the primary.
TEST_F(CardResultServersTest, AReadWhoseUserIsOnTheAlternativeGoesThereThroughALogoutAndAResend)
{
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    GiveCatalogues();
    server->setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1B2C3"}, "body": []}]})");
    // The logout waits for the exchange under way, so the visit's answer
    // comes after it.
    alternative.setControl(R"({"faults": [
        {"path": "mach-api/visits/", "query": {"userid": "42"}, "delay": 1},
        {"method": "PUT", "path": "mach-api/visits_activities/5002/", "status": 500}]})");
    server->clearRequests();
    ReadCardAtHome();
    ASSERT_TRUE(RunUntil([this] { return Logged(alternative, 2); }, kEventTimeoutMs));
    Home()->imgLogoutUpClick();
    ASSERT_TRUE(RunUntil([this] { return !Home()->isVisible(); }, kEventTimeoutMs));
    EXPECT_FALSE(gCardUserWorkerOnAlternative);
    ASSERT_TRUE(RunUntil([this] {
        return Logged(alternative, 5) && !CommunicationCtrl::GetInstance()->HoldsCardRead(entry);
    }, kEventTimeoutMs));
    EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
    EXPECT_EQ(outbox.ServerOf(entry), alternative.address());

    alternative.setControl("{}");
    now += kAfterEveryRetryDelayMs;
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    // The chest press goes up with the results the server gave it, as the
    // visit holds them; the card's leg press goes until the server took it.
    EXPECT_EQ(Puts(alternative), (std::vector<std::string>{"mach-api/visits/500/", "mach-api/visits_activities/5001/",
                                                           "mach-api/visits_activities/5002/",
                                                           "mach-api/visits_activities/5002/"}));
    for (const std::string &put : Puts(*server))
        EXPECT_EQ(put.find("visits_activities"), std::string::npos) << put;
}

// With the main group on the alternative server, a card whose user is on the
// primary is found there, and its results go there.
TEST_F(CardResultServersTest, ACardUserOnThePrimaryIsFoundWhileTheGroupIsOnTheAlternative)
{
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    GiveCatalogues();
    CommunicationCtrl::GetInstance()->SwitchToAlternativeServer();
    alternative.setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1B2C3"}, "body": []}]})");
    server->clearRequests();
    ReadCardAtHome();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(outbox.ServerOf(entry), server->address());
    EXPECT_EQ(Puts(*server), (std::vector<std::string>{"mach-api/visits/500/", "mach-api/visits_activities/5001/",
                                                       "mach-api/visits_activities/5002/"}));
    EXPECT_TRUE(Puts(alternative).empty());
}

#include "common/ui/HomeTestSupport.h"

#include "card/CardImages.h"

#include "card/CardResultOutbox.h"
#include "card/CardResults.h"
#include "card/CardStatus.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "common/KeptEntry.h"
#include "common/OpenVisitRoute.h"
#include "common/StrengthMachines.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"
#include "shell/CardLoginUpload.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"

#include <QTemporaryDir>
#include <algorithm>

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
        CommunicationCtrl::GetInstance()->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    }

    // A card with results read on the home screen, kept in the outbox first
    // as the reader does. The stay holds no visit the kiosk knows of and the
    // card names no member, so nothing known at the read names its member:
    // the read goes to the card's holder, on whichever server knows the card.
    void ReadCardAtHome(const CardImage &image = ProgramCard(1))
    {
        Member().SetLastVisit(nullptr);
        const QByteArray used = Bytes(image).left(image.UsedLength());
        entry = KeptEntry(outbox, used, QLatin1String(kAnnasCard), {}).value_or(QString());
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

    // The member leaves, or has left, and the login screen shows again,
    // loading the catalogues.
    void ShowLoginScreenAgain()
    {
        if (Home() != nullptr && Home()->isVisible())
            Home()->imgLogoutUpClick();
        form->hide();
        form->showFullScreen();
    }

    // Once the alternative's catalogue is in, the next due resend takes the
    // read's results there, once, and none to the primary.
    void ExpectTheResendToReachTheAlternativeOnce()
    {
        ASSERT_TRUE(RunUntil([] { return !gEquipmentAlternative.empty() && !CommunicationCtrl::GetInstance()->MainGroupOnAlternative(); },
                             kEventTimeoutMs));
        now += kAfterEveryRetryDelayMs;
        form->cardResults->ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
            << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Puts(alternative), (std::vector<std::string>{"mach-api/visits_activities/5001/",
                                                               "mach-api/visits_activities/5002/"}));
        for (const std::string &put : Puts(*server))
            EXPECT_EQ(put.find("visits_activities"), std::string::npos) << put;
    }

    FixtureServer alternative;
    QTemporaryDir outboxFolder;
    qint64 now = 0;
    CardResultOutbox outbox{outboxFolder.path(), {}, [this] { return now; }};
    QString entry;
};

}

// The card login's member is on the alternative server. Her results go
// where her visit came from, though the main group is sent back to the
// primary between that answer and the upload (as the end of a catalogue
// round does).
TEST_F(CardResultServersTest, ACardLoginsResultsGoWhereTheMembersVisitCameFrom)
{
    form->showFullScreen();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    // Both servers hold the catalogue the login screen loaded.
    CommunicationCtrl::GetInstance()->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    gAvailableActivitiesAlternative = gAvailableActivitiesPrimary;
    gEquipmentAlternative = gEquipmentPrimary;
    const QString serial = QStringLiteral("0A1B2C3D4E5F6071");
    server->setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "0A1B2C3D4E5F6071"}, "body": []}]})");
    alternative.setControl(
        kiosktest::FaultsControl({{.path = "mach-api/messages/", .hold = true}}, "[" + AnnasOpenVisitRoute() + "]"));
    const CardImage image = CardWithResults();
    const QByteArray used = Bytes(image).left(image.UsedLength());
    entry = KeptEntry(outbox, used, serial, QStringLiteral("42")).value_or(QString());
    ASSERT_FALSE(entry.isEmpty());
    readers.smartCard = serial;
    readers.lastRead = {.serial = serial, .kind = 0, .memberIdText = QStringLiteral("42"),
                        .exerciseCount = image.ExerciseCount(), .performedCount = 2,
                        .usedLength = int(used.size()), .image = used, .outboxEntry = entry};
    server->clearRequests();
    form->LoginBySmartCard(serial);
    const auto messagesAsked = [this] {
        for (const auto &request : alternative.requests()) {
            if (request.path == QLatin1String("mach-api/messages/"))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(RunUntil(messagesAsked, kEventTimeoutMs));
    alternative.setControl(R"({"routes": [)" + AnnasOpenVisitRoute() + "]}");
    // Waits for the messages' exchange, whose answer ends the login after it.
    CommunicationCtrl::GetInstance()->SwitchToPrimaryServer();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
    std::vector<std::string> results;
    for (const std::string &put : Puts(alternative)) {
        if (put.find("visits_activities") != std::string::npos)
            results.push_back(put);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"mach-api/visits_activities/5001/",
                                                 "mach-api/visits_activities/5002/"}))
        << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
    for (const std::string &put : Puts(*server))
        EXPECT_EQ(put.find("visits_activities"), std::string::npos) << put;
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
    alternative.setFaults({{.path = "mach-api/visits/", .query = {{"userid", "42"}}, .delay = 1},
                           {.method = "PUT", .path = "mach-api/visits_activities/5002/", .status = 500}});
    server->clearRequests();
    ReadCardAtHome();
    ASSERT_TRUE(RunUntil([this] { return Logged(alternative, 2); }, kEventTimeoutMs));
    Home()->imgLogoutUpClick();
    ASSERT_TRUE(RunUntil([this] { return !Home()->isVisible(); }, kEventTimeoutMs));
    EXPECT_FALSE(CommunicationCtrl::GetInstance()->MainGroupOnAlternative());
    ASSERT_TRUE(RunUntil([this] {
        return Logged(alternative, 4) && !CommunicationCtrl::GetInstance()->HoldsCardRead(entry);
    }, kEventTimeoutMs));
    EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
    EXPECT_EQ(outbox.ServerOf(entry), alternative.address());

    alternative.setControl("{}");
    now += kAfterEveryRetryDelayMs;
    form->cardResults->ResendUnconfirmed();
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
    // The chest press goes up with the results the server gave it, as the
    // visit holds them; the card's leg press goes until the server took it.
    EXPECT_EQ(Puts(alternative), (std::vector<std::string>{"mach-api/visits_activities/5001/",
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
    EXPECT_EQ(Puts(*server), (std::vector<std::string>{"mach-api/visits_activities/5001/",
                                                       "mach-api/visits_activities/5002/"}));
    EXPECT_TRUE(Puts(alternative).empty());
}

// The card's user is on the alternative server, whose catalogue the kiosk
// does not hold yet. The read is not judged against nothing: it waits, the
// next login screen loads that catalogue, and the results reach the
// alternative once.
TEST_F(CardResultServersTest, AReadWaitsForTheCatalogueOfTheServerItsUserIsOn)
{
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    GiveCatalogues();
    gAvailableActivitiesAlternative.clear();
    gEquipmentAlternative.clear();
    server->setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1B2C3"}, "body": []}]})");
    server->clearRequests();
    // Results for both of anna's exercises, as the fixture's catalogue
    // knows their machines.
    ReadCardAtHome(CardWithResults());
    ASSERT_TRUE(RunUntil([this] { return Logged(alternative, 2) && !CommunicationCtrl::GetInstance()->HoldsCardRead(entry); },
                         kEventTimeoutMs));
    EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"))
        << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Puts(alternative).empty());

    ShowLoginScreenAgain();
    ExpectTheResendToReachTheAlternativeOnce();
}

// A read planned for a server the settings name differently now (another
// name of the loopback host, another case) goes there once; one planned for
// a server the kiosk no longer has waits, and its staff read so once, by the
// entry's digest, never the card's number.
TEST_F(CardResultServersTest, APlannedReadGoesToItsServerHoweverTheSettingsSpellIt)
{
    kiosk::SetLogFolder(gSettingsFolder);
    const QString port = QString::number(server->port());
    const auto planFor = [this](const QString &host, int workout) {
        // A byte of the third exercise's results area tells the workouts apart.
        CardImage image = ProgramCard(1);
        image.Set(CardLayout::kHeaderSize + CardLayout::kEntrySize * 3 + 32 * 2 + 4, 1, std::uint32_t(workout));
        const QByteArray used = Bytes(image).left(image.UsedLength());
        const QString kept = KeptEntry(outbox, used, QLatin1String(kAnnasCard), {}).value_or(QString());
        EXPECT_TRUE(outbox.PlanUploads(kept, {{0, QStringLiteral("5002/"), "{}"}}, host));
        return kept;
    };
    const struct
    {
        const char *planned;
        const char *settings;
    } spellings[] = {{"localhost", "127.0.0.1"}, {"LocalHost", "localhost"}};
    int workout = 0;
    for (const auto &spelling : spellings) {
        SCOPED_TRACE(spelling.planned);
        CommunicationCtrl::GetInstance()->UseServerAccounts(
            {QLatin1String(spelling.settings) + QLatin1Char(':') + port, server->options().user,
             server->options().password},
            {});
        server->clearRequests();
        entry = planFor(QLatin1String(spelling.planned) + QLatin1Char(':') + port, ++workout);
        form->cardResults->ResendUnconfirmed();
        ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs));
        EXPECT_EQ(Puts(*server), std::vector<std::string>{"mach-api/visits_activities/5002/"});
    }

    server->clearRequests();
    entry = planFor(QStringLiteral("gone.example:443"), ++workout);
    for (int pass = 0; pass < 2; ++pass) {
        now += kAfterEveryRetryDelayMs;
        form->cardResults->ResendUnconfirmed();
    }
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_TRUE(Puts(*server).empty());
    EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    const QByteArray digest = entry.section(QLatin1Char('-'), -1).toLatin1();
    EXPECT_EQ(log.count("gone.example:443"), 1) << log.constData();
    EXPECT_TRUE(log.contains(digest)) << log.constData();
    EXPECT_FALSE(log.contains(kAnnasCard)) << log.constData();
}

// Logins gave the alternative up after its failed round, while a card read
// still waits for it: the next login screen loads its catalogues again, on a
// worker no login uses. A member of the primary who logs in meanwhile is
// looked up there, and her password never reaches the alternative.
TEST_F(CardResultServersTest, ALoginMeetsNoRoundOfTheAlternativeLogInsGaveUp)
{
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ctrl->SetAlternativeServerStanding(AlternativeServer::Usable);
    alternative.setFaults({{.path = "mach-api/*", .status = 500}});
    form->showFullScreen();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    ASSERT_EQ(ctrl->AlternativeServerStanding(), AlternativeServer::GivenUp);
    server->setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1B2C3"}, "body": []}]})");
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    alternative.clearRequests();
    ReadCardAtHome(CardWithResults());
    ASSERT_TRUE(RunUntil([&] { return Logged(alternative, 1) && !ctrl->HoldsCardRead(entry); }, kEventTimeoutMs));
    ASSERT_EQ(outbox.State(entry), QStringLiteral("pending"));

    // Back but slow: its round is under way while the next member logs in.
    alternative.setFaults({{.path = "mach-api/equipments/", .delay = 2}});
    alternative.clearRequests();
    ShowLoginScreenAgain();
    ASSERT_TRUE(RunUntil([&] { return Logged(alternative, 1); }, kEventTimeoutMs));
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    EXPECT_FALSE(CommunicationCtrl::GetInstance()->MainGroupOnAlternative());
    for (const LoggedRequest &request : alternative.requests())
        EXPECT_FALSE(request.query.contains(QStringLiteral("username"))) << request.path.toStdString();
    const auto asked = server->requests();
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const LoggedRequest &r) { return r.query.value(QStringLiteral("username")) == "anna"; }),
              2);
    alternative.setControl("{}");
}

// The alternative answers 500 for good: the read of a card only it may know
// waits through every resend, and the operator hears so once, by the read's
// digest, never by the card's number.
TEST_F(CardResultServersTest, ResultsWaitingForAServerThatDoesNotAnswerAreToldOnce)
{
    kiosk::SetLogFolder(gSettingsFolder);
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ctrl->SetAlternativeServerStanding(AlternativeServer::Usable);
    alternative.setFaults({{.path = "mach-api/*", .status = 500}});
    form->showFullScreen();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    server->setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1B2C3"}, "body": []}]})");
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    alternative.clearRequests();
    ReadCardAtHome(CardWithResults());
    for (size_t tries = 1; tries <= 3; ++tries) {
        SCOPED_TRACE(tries);
        ASSERT_TRUE(RunUntil([&] { return Logged(alternative, tries) && !ctrl->HoldsCardRead(entry); },
                             kEventTimeoutMs));
        EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
        now += kAfterEveryRetryDelayMs;
        form->cardResults->ResendUnconfirmed();
    }
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("waits for a server that does not answer (HTTP 500)"), 1) << log.constData();
    EXPECT_TRUE(log.contains(entry.section(QLatin1Char('-'), -1).toLatin1())) << log.constData();
    EXPECT_FALSE(log.contains(kAnnasCard)) << log.constData();
    alternative.setControl("{}");
}

// A read taken up again goes to the server of the visit noted for it,
// though the server the workers stand on knows its card too; one whose
// server the settings no longer name waits, told once, and asks no other.
TEST_F(CardResultServersTest, AReadTakenUpAgainGoesOnlyToTheServerOfItsNotedVisit)
{
    kiosk::SetLogFolder(gSettingsFolder);
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    GiveCatalogues();
    const auto cardRequests = [](const FixtureServer &on) {
        const std::vector<LoggedRequest> requests = on.requests();
        return std::count_if(requests.begin(), requests.end(), [](const LoggedRequest &request) {
            return request.query.contains(QStringLiteral("cardrfid")) || request.method == QLatin1String("PUT");
        });
    };
    int workout = 0;
    const auto readFor = [&](const QString &host) {
        // A byte of the third exercise's results area tells the workouts apart.
        CardImage image = ProgramCard(1);
        image.Set(CardLayout::kHeaderSize + CardLayout::kEntrySize * 3 + 32 * 2 + 4, 1, std::uint32_t(++workout));
        const QByteArray used = Bytes(image).left(image.UsedLength());
        entry = KeptEntry(outbox, used, QLatin1String(kAnnasCard), {}).value_or(QString());
        ASSERT_TRUE(outbox.NoteVisit(entry, {500, 42, host, false}));
        server->clearRequests();
        alternative.clearRequests();
        form->cardResults->ResendUnconfirmed();
    };

    readFor(alternative.address());
    ASSERT_TRUE(RunUntil([this] { return outbox.State(entry) == QLatin1String("done"); }, kEventTimeoutMs))
        << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
    const std::vector<std::string> sent = Puts(alternative);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "mach-api/visits_activities/5002/"), 1);
    EXPECT_EQ(cardRequests(*server), 0);

    readFor(QStringLiteral("gone.example:443"));
    now += kAfterEveryRetryDelayMs;
    form->cardResults->ResendUnconfirmed();
    WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(cardRequests(*server) + cardRequests(alternative), 0);
    EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("gone.example:443"), 1) << log.constData();
}

namespace {

struct MissedRound
{
    const char *name;
    bool backBeforeTheRead;
    // A login screen shows once more while it is still down.
    bool downOneMoreRound;
};

void PrintTo(const MissedRound &round, std::ostream *out)
{
    *out << round.name;
}

// The alternative server fails its catalogue round at start and is back
// before the member's card is read, or only after it.
class AlternativeMissedRoundTest : public CardResultServersTest, public testing::WithParamInterface<MissedRound>
{};

}

// Logins give the alternative up after its failed round; a card read of a
// member held there does not: the read waits, a later login screen loads the
// alternative's catalogue, once a round, and the results reach the
// alternative once.
TEST_P(AlternativeMissedRoundTest, ItsCardUsersResultsWaitForItAndReachItOnce)
{
    const MissedRound &c = GetParam();
    const QByteArray down = kiosktest::FaultsControl({{.path = "mach-api/*", .status = 500}});
    CommunicationCtrl::GetInstance()->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable); // as the settings name it
    alternative.setControl(down);
    form->showFullScreen();
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    ASSERT_EQ(CommunicationCtrl::GetInstance()->AlternativeServerStanding(), AlternativeServer::GivenUp);
    ASSERT_TRUE(gEquipmentAlternative.empty());
    if (c.backBeforeTheRead)
        alternative.setControl("{}");
    server->setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1B2C3"}, "body": []}]})");
    LogInByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    alternative.clearRequests();
    ReadCardAtHome(CardWithResults());
    // Back, the alternative knows the card's user and her visit, which waits
    // for its catalogue; still down, it fails the look-up.
    const size_t asked = c.backBeforeTheRead ? 2 : 1;
    ASSERT_TRUE(RunUntil([&] { return Logged(alternative, asked) && !CommunicationCtrl::GetInstance()->HoldsCardRead(entry); },
                         kEventTimeoutMs));
    EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"))
        << outbox.DropNotes(entry).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Puts(alternative).empty());

    if (c.downOneMoreRound) {
        // Tried once, the alternative leaves the round on the primary.
        alternative.clearRequests();
        ShowLoginScreenAgain();
        ASSERT_TRUE(RunUntil([this] { return Logged(alternative, 1) && !CommunicationCtrl::GetInstance()->MainGroupOnAlternative(); }, kEventTimeoutMs));
        // The login screen's own round runs on the main worker, the
        // alternative's on the version worker: both have answered.
        for (const CommunicationCtrl::Worker worker : {CommunicationCtrl::MainWorker, CommunicationCtrl::VersionWorker})
            WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), worker);
        EXPECT_EQ(RequestsBesidesMarkers(alternative).size(), 1u);
        EXPECT_EQ(outbox.State(entry), QStringLiteral("pending"));
    }
    alternative.setControl("{}");
    ShowLoginScreenAgain();
    ExpectTheResendToReachTheAlternativeOnce();
    // Logins still keep off it until the settings offer it again.
    EXPECT_EQ(CommunicationCtrl::GetInstance()->AlternativeServerStanding(), AlternativeServer::GivenUp);
}

constexpr MissedRound kMissedRounds[] = {
    {"BackBeforeTheRead", true, false},
    {"BackAfterTheRead", false, false},
    {"DownOneMoreRound", false, true},
};

INSTANTIATE_TEST_SUITE_P(Alternative, AlternativeMissedRoundTest, testing::ValuesIn(kMissedRounds),
                         [](const testing::TestParamInfo<MissedRound> &info) { return std::string(info.param.name); });

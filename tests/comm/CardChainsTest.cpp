#include "WorkersFixture.h"

#include "card/CardImages.h"
#include "card/CardResultOutbox.h"
#include "card/LedgerUploadRecord.h"
#include "catalogue/Catalogues.h"
#include "comm/CardReleaseRecords.h"
#include "comm/HeldCardReleases.h"
#include "comm/ServerClock.h"
#include "comm/WebResultCodes.h"
#include "common/KeptEntry.h"
#include "common/OpenVisitRoute.h"
#include "common/ScaledCount.h"
#include "common/ScopedFixedNow.h"
#include "common/ServerClockHeard.h"
#include "common/ScopedTimeZone.h"
#include "common/StrengthMachines.h"
#include "common/TestPaths.h"
#include "common/Waits.h"
#include "platform/SteadyClock.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <set>

using kiosktest::WorkersTest;
using Lines = std::vector<std::string>;

namespace {

// The fixture's card 04A1B2C3 is anna's (42); her last visit 500 holds
// "Chest press" (5001, results from the server, status "F") and "Leg press"
// (5002, "N").
constexpr char kAnnasCard[] = "04A1B2C3";
constexpr int kChestPressMachine = 300;

// What the durable outbox would keep of one card read.
class RecordingUploads : public kiosk::CardUploadRecord
{
public:
    bool IsSentOrEarlierReads(int exercise) override { return confirmed.count(exercise) != 0; }
    bool Confirm(int exercise) override
    {
        confirmed.insert(exercise);
        return true;
    }
    bool MarkDropped(const QString &reason) override
    {
        dropped.append(reason);
        return true;
    }
    bool MarkExerciseDropped(int exercise, const QString &reason) override
    {
        droppedExercises.push_back(QStringLiteral("exercise %1: %2").arg(exercise).arg(reason));
        return dropStored;
    }
    bool MarkDone() override
    {
        ++done;
        return true;
    }
    bool PlanUploads(const std::vector<kiosk::PlannedUpload> &, const QString &host) override
    {
        server = host;
        return planStored;
    }
    QString ReadId() const override { return id; }
    // As the outbox tells it: the moment kept at the read, else, while the
    // kiosk runs, the server's clock at the steady moment of the read.
    std::optional<qint64> KeepReadOnServerMs(const QString &server) override
    {
        if (readOnServer || !readSteadyMs)
            return readOnServer;
        return kiosk::ServerClock::OnServerMs(server, *readSteadyMs);
    }
    std::optional<kiosk::ReadVisit> Visit() const override { return visit; }
    bool NoteVisit(const kiosk::ReadVisit &named) override
    {
        if (!visitStored || (named.id > 0 && !namedVisitStored))
            return false;
        const bool ended = named.ended || (visit && visit->id == named.id && visit->ended);
        visit = named;
        visit->ended = ended;
        return true;
    }
    int CardMember() const override { return cardMember; }
    void PutOff(const QString &reason) override { putOff.append(reason); }

    QString id;
    int cardMember = 0;
    std::optional<qint64> readOnServer;
    std::optional<qint64> readSteadyMs;
    std::optional<kiosk::ReadVisit> visit;
    QStringList putOff;
    QString server; // where the planned uploads go
    bool planStored = true;
    bool visitStored = true; // false: a full disk refuses every note of the visit
    bool namedVisitStored = true; // false: the disk fills once the owner is noted, before her visit
    std::set<int> confirmed;
    QStringList dropped;
    QStringList droppedExercises;
    bool dropStored = true;
    int done = 0;
};

// A request logged twice in a row counts once: the client sends a request
// once more when its connection dropped.
Lines WithoutResends(Lines lines)
{
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

class CardUserChainTest : public WorkersTest
{
protected:
    void SetUp() override
    {
        WorkersTest::SetUp();
        // The primary server's catalogue, which card users found there are
        // read against, knows both strength machines.
        kiosktest::AddStrengthMachines(gAvailableActivitiesPrimary, gEquipmentPrimary,
                                       {{101, 1, kChestPressMachine, 4}, {102, 2, 7, 4}});
        gAvailableActivitiesCardUser = gAvailableActivitiesPrimary;
        gEquipmentCardUser = gEquipmentPrimary;
    }

    void TearDown() override
    {
        for (auto *catalogue : {&gAvailableActivitiesCardUser, &gAvailableActivitiesPrimary, &gAvailableActivitiesAlternative})
            catalogue->clear();
        for (auto *catalogue : {&gEquipmentCardUser, &gEquipmentPrimary, &gEquipmentAlternative})
            catalogue->clear();
        WorkersTest::TearDown();
    }

    // Both servers know the machines, as their catalogues came in at start.
    void UseBothServers()
    {
        ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
        gAvailableActivitiesPrimary = gAvailableActivitiesAlternative = gAvailableActivitiesCardUser;
        gEquipmentPrimary = gEquipmentAlternative = gEquipmentCardUser;
    }

    // Anna's card read of one program, kept in the outbox with no visit named.
    static QString KeepAnnasRead(kiosk::CardResultOutbox &outbox)
    {
        const kiosk::CardImage card = kiosktest::ProgramCard(1);
        return kiosktest::KeptEntry(outbox, kiosktest::Bytes(card).left(card.UsedLength()), QLatin1String(kAnnasCard), {})
            .value_or(QString());
    }
    // The kiosk restarted: its outbox loads the folder anew, and it has heard
    // no server's clock since.
    static void RestartOutbox(std::optional<kiosk::CardResultOutbox> &outbox, const QString &folder)
    {
        kiosk::CardResultLedger::Set(nullptr);
        outbox.emplace(folder);
        kiosk::CardResultLedger::Set(&*outbox);
        kiosk::ServerClock::Forget();
    }
    // The kept read taken up again, as the outbox's resend does.
    void TakeUpAgain(const QString &entry)
    {
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, std::make_shared<kiosk::LedgerUploadRecord>(entry),
                              kiosk::CardReadRoad::TakenUpAgain);
    }

    // The visit the home screen builds of a card with results for the chest press.
    static std::unique_ptr<webVisit> ChestPressFromCard()
    {
        auto visit = std::make_unique<webVisit>();
        auto activity = std::make_unique<webTrProgActivity>();
        activity->SetActivityName(QStringLiteral("Chest press"));
        activity->SetMachine(kChestPressMachine, 0, 4);
        activity->SetManufacturerId(1);
        auto settings = std::make_unique<webTrprogSettings>();
        auto set = std::make_unique<webTrprogSet>();
        set->SetLoad(30000);
        set->SetReps(12);
        settings->GetResults().push_back(std::move(set));
        activity->SetSettings(std::move(settings));
        visit->GetActivities().push_back(std::move(activity));
        return visit;
    }

    // Waits until the primary server has logged the lines and the card-user
    // worker is idle.
    Lines Logged(size_t count)
    {
        EXPECT_TRUE(WaitForRequests(primary, count));
        Settle(CommunicationCtrl::CardUserWorker);
        return WithoutResends(RequestLines(primary));
    }

    // Anna's fixture visit 500 is closed on the server: it takes the results
    // but is not ended again.
    const Lines chain = {"GET mach-api/users/?cardrfid=04A1B2C3", "GET mach-api/visits/?userid=42&last=1",
                         "PUT mach-api/visits_activities/5001/"};
};

// The card's chest press goes into anna's visit; only the exercise with
// results goes up, and the read is done once the server took it.
TEST_F(CardUserChainTest, ResultsGoIntoTheCardUsersVisitAndUp)
{
    auto uploads = std::make_shared<RecordingUploads>();
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {3}, uploads);
    EXPECT_EQ(Logged(3), chain);
    const QByteArray sent = primary.requests()[2].body;
    EXPECT_TRUE(sent.contains("\"reps\":12")) << sent.constData();
    EXPECT_EQ(uploads->confirmed, std::set<int>{3});
    EXPECT_EQ(uploads->done, 1);
    EXPECT_TRUE(uploads->dropped.isEmpty());
    EXPECT_TRUE(Codes().empty()); // nothing is reported to the screens
}

// What the server confirmed once is not booked again; what it refused or
// never answered is not done, so the read is tried again later.
TEST_F(CardUserChainTest, UploadsFollowWhatTheServerConfirmed)
{
    auto uploads = std::make_shared<RecordingUploads>();
    uploads->confirmed = {0};
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, uploads);
    EXPECT_EQ(Logged(2), (Lines{chain.begin(), chain.begin() + 2}));
    EXPECT_EQ(uploads->done, 1);

    const struct
    {
        const char *name;
        kiosktest::Fault answer;
    } answers[] = {{"refused", {.status = 500}}, {"no answer", {.drop = true}}};
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        primary.clearRequests();
        primary.setFaults({kiosktest::Fault{.path = "mach-api/visits_activities/*"}.With(answer)});
        auto failing = std::make_shared<RecordingUploads>();
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, failing);
        EXPECT_EQ(Logged(3), chain);
        EXPECT_TRUE(failing->confirmed.empty());
        EXPECT_EQ(failing->done, 0);
        EXPECT_TRUE(failing->dropped.isEmpty());
    }
}

// Results that can go nowhere are marked so; a look-up that failed, or whose
// answer was no JSON, leaves the read as it was, as does a card user's visit
// the kiosk holds no catalogue of that server for: nothing could match it.
TEST_F(CardUserChainTest, ResultsWithoutAPlaceAreDroppedFailedLookUpsAreNot)
{
    const struct
    {
        const char *name;
        QByteArray control;
        const char *card;
        size_t requests;
        QStringList dropped;
        bool catalogue = true; // the primary server's catalogue is in
    } cases[] = {
        {"no card user", "{}", "0BADCAFE", 1, {"no card user"}},
        {"no last visit", R"({"routes": [{"path": "mach-api/visits/", "body": []}]})", kAnnasCard, 2,
         {"no last visit"}},
        {"no matching exercise", "{}", kAnnasCard, 2, {"no matching exercise"}},
        {"users answered 500", kiosktest::FaultsControl({{.path = "mach-api/users/", .status = 500}}), kAnnasCard, 1,
         {}},
        {"visit dropped", kiosktest::FaultsControl({{.path = "mach-api/visits/", .drop = true}}), kAnnasCard, 2, {}},
        {"users answered no JSON",
         kiosktest::FaultsControl({{.path = "mach-api/users/", .status = 200, .body = "<html>Bad gateway</html>"}}),
         kAnnasCard, 1, {}},
        {"visit answered no JSON",
         kiosktest::FaultsControl(
             {{.path = "mach-api/visits/", .status = 200, .body = R"({"id": 500, "activities": [)"}}),
         kAnnasCard, 2, {}},
        {"no catalogue of the card user's server", "{}", kAnnasCard, 2, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        primary.setControl(c.control);
        auto uploads = std::make_shared<RecordingUploads>();
        auto visit = ChestPressFromCard();
        if (QByteArray(c.name) == "no matching exercise")
            visit->GetActivities().front()->SetMachine(kChestPressMachine + 1, 0, 4);
        const kiosk::AvailableActivities catalogue = gAvailableActivitiesPrimary;
        if (!c.catalogue)
            gAvailableActivitiesPrimary.clear();
        ctrl->RequestCardUser(c.card, std::move(visit), {0}, uploads);
        const Lines logged = Logged(c.requests);
        gAvailableActivitiesPrimary = catalogue;
        EXPECT_EQ(logged.size(), c.requests);
        EXPECT_EQ(uploads->dropped, c.dropped);
        EXPECT_EQ(uploads->done, 0);
    }
}

// The disk fills between the note of the read's owner and that of her open
// visit: nothing of the read goes, neither its result nor the visit's end. It
// waits, told, to be merged again at its next try.
TEST_F(CardUserChainTest, AReadWhoseVisitCannotBeNotedSendsNothing)
{
    primary.setControl(R"({"routes": [)" + kiosktest::AnnasOpenVisitRoute() + "]}");
    auto uploads = std::make_shared<RecordingUploads>();
    uploads->namedVisitStored = false;
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, uploads);
    EXPECT_EQ(Logged(2), (Lines{chain.begin(), chain.begin() + 2}));
    EXPECT_EQ(uploads->putOff, QStringList{"its visit (500) could not be written into its file"});
    EXPECT_TRUE(uploads->dropped.isEmpty());
    EXPECT_EQ(uploads->done, 0);
    EXPECT_TRUE(uploads->server.isEmpty()) << "nothing planned";
}

// A read whose only known member is its card's waits while no server holds
// the card's record: her server is not known, and her results are not given
// up. Told once, it asks nothing more than the look-up.
TEST_F(CardUserChainTest, AReadOfACardNamingAMemberNoServerHoldsWaitsForHerServer)
{
    for (const auto road : {kiosk::CardReadRoad::JustRead, kiosk::CardReadRoad::TakenUpAgain}) {
        primary.clearRequests();
        auto uploads = std::make_shared<RecordingUploads>();
        uploads->cardMember = 42;
        ctrl->RequestCardUser("0BADCAFE", ChestPressFromCard(), {0}, uploads, road);
        EXPECT_EQ(Logged(1), Lines{"GET mach-api/users/?cardrfid=0BADCAFE"});
        EXPECT_EQ(uploads->putOff, QStringList{"no server of the kiosk holds its card, so the server of member 42, "
                                               "whom it was read for, is not known"});
        EXPECT_TRUE(uploads->dropped.isEmpty());
        EXPECT_EQ(uploads->done, 0);
    }
}

// Reads that cannot go on at once (their member's server is no longer one of
// the kiosk's) are put off one after the other as the read before them ends,
// however many wait behind it: each is told once, and the stack is left as
// it was: there are as many as a chain that put off each read within the
// one before would overflow the stack with, in each build (20,000 did under
// the sanitizers). Each is named, as the kiosk names its reads: a read named
// as it is queued is first looked for among those queued, which must cost
// the same however many wait (bench_card_user_queue times it). Nothing here
// races the exchange's time-out, which outlasts the test: the held look-up
// waits for as long as the queueing takes.
TEST_F(CardUserChainTest, ManyReadsPutOffAtOnceBehindOneEndEachWaitTheirTurn)
{
    primary.setFaults({{.path = "mach-api/users/", .hold = true}});
    auto first = std::make_shared<RecordingUploads>();
    first->id = QStringLiteral("first");
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {3}, first);
    ASSERT_TRUE(WaitForRequests(primary, 1));
    const int kPutOff = kiosktest::ScaledCount(60000, 30000, 60000);
    std::vector<std::shared_ptr<RecordingUploads>> putOff;
    for (int i = 0; i < kPutOff; ++i) {
        auto read = std::make_shared<RecordingUploads>();
        read->id = QString::number(i);
        read->visit = kiosk::ReadVisit{500, 42, QStringLiteral("gone.invalid"), false};
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, read, kiosk::CardReadRoad::TakenUpAgain);
        putOff.push_back(std::move(read));
    }
    EXPECT_TRUE(ctrl->HoldsCardRead(putOff.back()->id));
    primary.setFaults({});
    EXPECT_EQ(Logged(chain.size()), chain);
    EXPECT_EQ(first->done, 1);
    EXPECT_FALSE(ctrl->HoldsCardRead(putOff.back()->id));
    EXPECT_FALSE(ctrl->HoldsCardRead(first->id));
    const auto toldOnce = std::count_if(putOff.begin(), putOff.end(), [](const auto &read) {
        return read->putOff.size() == 1 && read->putOff[0].contains(QLatin1String("gone.invalid"));
    });
    EXPECT_EQ(toldOnce, kPutOff);
}

// Uploads that could not be noted do not go: the read stays as it was, to be
// merged again later, rather than sent with nothing to remember it by.
TEST_F(CardUserChainTest, NothingGoesUpWhenTheUploadsCouldNotBeNoted)
{
    auto uploads = std::make_shared<RecordingUploads>();
    uploads->planStored = false;
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {3}, uploads);
    EXPECT_EQ(Logged(2), (Lines{chain.begin(), chain.begin() + 2}));
    EXPECT_EQ(uploads->done, 0);
    EXPECT_TRUE(uploads->dropped.isEmpty());
    EXPECT_TRUE(uploads->confirmed.empty());
}

// The card's user is on the alternative server: every later request of the
// read goes there, though every worker is sent back to the primary meanwhile.
TEST_F(CardUserChainTest, AReadStaysOnTheServerItsCardUserWasFoundOn)
{
    UseBothServers();
    primary.setControl(R"({"routes": [{"path": "mach-api/users/", "body": []}]})");
    // The switch waits for the exchange under way, so the visit's answer
    // comes after it.
    alternative.setFaults({{.path = "mach-api/visits/", .query = {{"userid", "42"}}, .delay = 1}});
    auto uploads = std::make_shared<RecordingUploads>();
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {3}, uploads);
    ASSERT_TRUE(WaitForRequests(alternative, 2));
    ctrl->RestoreServers();
    ASSERT_FALSE(ctrl->MainGroupOnAlternative());
    ASSERT_TRUE(WaitForRequests(alternative, chain.size()));
    Settle(CommunicationCtrl::CardUserWorker);
    EXPECT_EQ(WithoutResends(RequestLines(alternative)), chain);
    EXPECT_EQ(WithoutResends(RequestLines(primary)), Lines{chain[0]});
    EXPECT_EQ(uploads->server, alternative.address());
    EXPECT_EQ(uploads->done, 1);
}

// With the main group on the alternative server the card-user worker is
// there too; a card whose user is on the primary is found there.
TEST_F(CardUserChainTest, ACardUserOnThePrimaryIsFoundWhileTheGroupIsOnTheAlternative)
{
    UseBothServers();
    ctrl->SwitchToAlternativeServer();
    alternative.setControl(R"({"routes": [{"path": "mach-api/users/", "body": []}]})");
    auto uploads = std::make_shared<RecordingUploads>();
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {3}, uploads);
    EXPECT_EQ(Logged(chain.size()), chain);
    EXPECT_EQ(WithoutResends(RequestLines(alternative)), Lines{chain[0]});
    EXPECT_EQ(uploads->server, primary.address());
    EXPECT_EQ(uploads->done, 1);
    EXPECT_TRUE(uploads->dropped.isEmpty());
}

// "No card user" is final only once every configured server has said it
// does not know the card: an alternative that logins gave up after its failed
// catalogue round is still asked, and one that fails the look-up, or a first
// answer that was no JSON, leaves the read waiting.
TEST_F(CardUserChainTest, NoCardUserOnlyOnceEveryServerSaidSo)
{
    const QByteArray usersFail = kiosktest::FaultsControl({{.path = "mach-api/users/", .status = 500}});
    const QByteArray usersNoJson =
        kiosktest::FaultsControl({{.path = "mach-api/users/", .status = 200, .body = "<html>Bad gateway</html>"}});
    const struct
    {
        const char *name;
        bool givenUp; // else still usable for logins
        QByteArray primaryControl;
        QByteArray alternativeControl;
        QStringList dropped;
    } cases[] = {
        {"both unknown, alternative given up", true, "{}", "{}", {"no card user"}},
        {"alternative given up fails the look-up", true, "{}", usersFail, {}},
        {"alternative given up answers no JSON", true, "{}", usersNoJson, {}},
        {"primary answers no JSON, alternative unknown", false, usersNoJson, "{}", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ctrl->SetAlternativeServerStanding(c.givenUp ? kiosk::AlternativeServer::GivenUp
                                                     : kiosk::AlternativeServer::Usable);
        ctrl->RestoreServers();
        primary.clearRequests();
        alternative.clearRequests();
        primary.setControl(c.primaryControl);
        alternative.setControl(c.alternativeControl);
        auto uploads = std::make_shared<RecordingUploads>();
        uploads->id = QStringLiteral("read");
        ctrl->RequestCardUser("0BADCAFE", ChestPressFromCard(), {0}, uploads);
        ASSERT_TRUE(WaitForRequests(alternative, 1));
        Settle(CommunicationCtrl::CardUserWorker);
        EXPECT_EQ(WithoutResends(RequestLines(primary)), Lines{"GET mach-api/users/?cardrfid=0BADCAFE"});
        EXPECT_EQ(WithoutResends(RequestLines(alternative)), Lines{"GET mach-api/users/?cardrfid=0BADCAFE"});
        EXPECT_EQ(uploads->dropped, c.dropped);
        EXPECT_FALSE(ctrl->HoldsCardRead(uploads->id)); // waiting, it is the resends' again
    }
    primary.setControl("{}");
    alternative.setControl("{}");
}

// A look-up that went on to the alternative leaves the worker where it was:
// the next read, of a member of the primary, is asked there, though the
// alternative fails every request.
TEST_F(CardUserChainTest, ALookUpOnTheAlternativeLeavesNoWorkerThere)
{
    UseBothServers();
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::GivenUp);
    alternative.setFaults({{.path = "mach-api/*", .status = 500}});
    auto unknown = std::make_shared<RecordingUploads>();
    ctrl->RequestCardUser("0BADCAFE", ChestPressFromCard(), {0}, unknown);
    ASSERT_TRUE(WaitForRequests(alternative, 1));
    Settle(CommunicationCtrl::CardUserWorker);
    EXPECT_TRUE(unknown->dropped.isEmpty());
    primary.clearRequests();
    auto annas = std::make_shared<RecordingUploads>();
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {3}, annas);
    EXPECT_EQ(Logged(chain.size()), chain);
    EXPECT_EQ(annas->done, 1);
    EXPECT_EQ(WithoutResends(RequestLines(alternative)), Lines{"GET mach-api/users/?cardrfid=0BADCAFE"});
    alternative.setControl("{}");
}

// A read taken up again, the card user's visits on the server, and what
// becomes of the read.
struct ReadVisitCase
{
    const char *name;
    QJsonObject last;
    std::vector<QJsonArray> pages; // newest first
    Lines requests;                // after the card user's and the last visit's look-ups
    QStringList dropped = {};
    QStringList putOff = {};
    const char *fault = nullptr; // the first page's
    std::optional<kiosk::ReadVisit> known = std::nullopt;
};

// The visits are placed in minutes around the moment of the read.
std::vector<ReadVisitCase> VisitsAroundTheRead(const QDateTime &read)
{
    using kiosktest::AnnasVisit;
    const auto at = [&](int minutes) { return read.addSecs(60 * minutes); };
    const QJsonObject later = AnnasVisit(500, at(60));
    QJsonObject bertsVisit = AnnasVisit(900, at(-30));
    bertsVisit[QStringLiteral("user")] = 43;
    const std::string firstPage = "GET mach-api/v1/visits/?o=-login&page_size=200&user__id=42";
    const std::string secondPage = "GET mach-api/v1/visits/?o=-login&page=2&page_size=200&user__id=42";
    const std::string thirdPage = "GET mach-api/v1/visits/?o=-login&page=3&page_size=200&user__id=42";
    const kiosk::ReadVisit visit700{700, 42, {}, false};
    const QString unreadable = QStringLiteral("an answer of the server (HTTP 200) could not be read");
    const QString noBegin = QStringLiteral("a visit of the card user that may be the read's has no begin, so the "
                                           "visit of the read cannot be told");
    const auto unbegun = [](int id, const QJsonValue &login) {
        QJsonObject visit = AnnasVisit(id, {});
        visit[QStringLiteral("login")] = login;
        return visit;
    };
    return {
        {"the last visit began before the read", AnnasVisit(500, at(-60)), {},
         {"PUT mach-api/visits/500/", "PUT mach-api/visits_activities/5001/"}},
        {"the last visit began as the card was read", AnnasVisit(500, at(0)), {},
         {"PUT mach-api/visits/500/", "PUT mach-api/visits_activities/5001/"}},
        {"the read's visit, ended, on the second page", later,
         {{later}, {AnnasVisit(700, at(-60), at(-10)), AnnasVisit(1, at(-3000), at(-2900))}},
         {firstPage, secondPage, "PUT mach-api/visits_activities/7001/"}},
        {"the read's visit still open", later, {{later, AnnasVisit(700, at(-60))}},
         {firstPage, "PUT mach-api/visits/700/", "PUT mach-api/visits_activities/7001/"}},
        {"another member's visit is not the read's", later,
         {{later, bertsVisit, AnnasVisit(700, at(-60), at(-10))}}, {firstPage, "PUT mach-api/visits_activities/7001/"}},
        {"no page is asked past the read's visit", later,
         {{later, AnnasVisit(700, at(-60), at(-10))}, {AnnasVisit(400, at(-90))}},
         {firstPage, "PUT mach-api/visits_activities/7001/"}},
        {"no visit began before the read", later, {{later}}, {firstPage}, {"no visit before the read"}},
        {"pages oldest first: the first does not begin with the newest visit", later,
         {{AnnasVisit(1, at(-3 * 24 * 60), at(-3 * 24 * 60 + 50))}, {AnnasVisit(700, at(-60), at(-10)), later}},
         {firstPage, secondPage, "PUT mach-api/visits_activities/7001/"}},
        {"a later page holds a visit newer than an earlier page's", later,
         {{later, AnnasVisit(600, at(30))},
          {AnnasVisit(650, at(45)), AnnasVisit(1, at(-3 * 24 * 60), at(-3 * 24 * 60 + 50))},
          {AnnasVisit(700, at(-60), at(-10))}},
         {firstPage, secondPage, thirdPage, "PUT mach-api/visits_activities/7001/"}},
        {"pages out of order with no visit before the read", later,
         {{AnnasVisit(600, at(30))}, {later}}, {firstPage, secondPage}, {"no visit before the read"}},
        {"the visit list fails", later, {{later, AnnasVisit(700, at(-60))}}, {firstPage}, {}, {}, R"("status": 500)"},
        {"a page with no visit", later, {{}}, {firstPage}, {}, {unreadable}},
        {"a page whose results are no list", later, {{later}}, {firstPage}, {}, {unreadable},
         R"("status": 200, "body": {"next": null, "results": {"id": 700}})"},
        {"a page that cannot be read", later, {{later}}, {firstPage}, {}, {unreadable},
         R"("status": 200, "body": "{\"next\": null, \"results\": [")"},
        {"pages that link on and never show the read's visit", later, {{later}}, {firstPage, secondPage}, {},
         {"its visit is not among the card user's latest 2 pages of visits"},
         R"("status": 200, "body": {"next": "https://localhost/mach-api/v1/visits/?o=-login&page=2&page_size=200&user__id=42",
                                    "results": [{"id": 500, "user": 42, "login": "2024-05-14T09:15:30.250Z"}]})"},
        {"the visit named for the read, by its number", later,
         {{later, AnnasVisit(800, at(-30), at(-20)), AnnasVisit(700, at(-60), at(-40))}},
         {firstPage, "PUT mach-api/visits_activities/7001/"}, {}, {}, nullptr, visit700},
        {"the visit named for the read, ended by the kiosk, is its last", AnnasVisit(700, at(-60)), {},
         {"PUT mach-api/visits_activities/7001/"}, {}, {}, nullptr, kiosk::ReadVisit{700, 42, {}, true}},
        {"the visit named for the read is gone", later, {{later, AnnasVisit(800, at(-30))}}, {firstPage},
         {"its visit is gone from the server"}, {}, nullptr, visit700},
        {"the last visit has no begin", unbegun(500, QJsonValue::Null), {}, {}, {}, {noBegin}},
        {"the last visit's begin is empty", unbegun(500, QString()), {}, {}, {}, {noBegin}},
        {"a visit with no begin stands between the read and the visit begun before it", later,
         {{later, unbegun(600, QJsonValue::Null), AnnasVisit(700, at(-60))}}, {firstPage}, {}, {noBegin}},
        {"a page with no visit begun by the read but one with no begin", later,
         {{later, unbegun(600, QString())}, {AnnasVisit(700, at(-60))}}, {firstPage}, {}, {noBegin}},
        {"a visit with no begin older than the read's visit", later,
         {{later, AnnasVisit(700, at(-60)), unbegun(400, QJsonValue::Null)}},
         {firstPage, "PUT mach-api/visits/700/", "PUT mach-api/visits_activities/7001/"}},
        {"the visit named for the read, with no begin", later, {{later, unbegun(700, QJsonValue::Null)}},
         {firstPage, "PUT mach-api/visits/700/", "PUT mach-api/visits_activities/7001/"}, {}, {}, nullptr, visit700},
    };
}

// A read taken up again after its card user began another visit: that
// visit, begun after the read, is neither ended nor given the results. They
// go into the visit of the read: the one its record names, else the latest
// begun by the read, looked for from the user's newest visit back, page by
// page. It is ended only while still open and not ended by the kiosk. A page
// the kiosk cannot read, or one with no visit at all, puts the read off (the
// user has visits: her last one); so do pages that never show the read's
// visit, and a visit with no begin that may be the read's: no moment places
// it. East and west of UTC alike.
TEST_F(CardUserChainTest, AReadGoesIntoTheVisitItWasReadInNotIntoOneBegunLater)
{
    const QDateTime read(QDate(2024, 5, 14), QTime(8, 15, 30, 250), Qt::UTC);
    const std::vector<ReadVisitCase> cases = VisitsAroundTheRead(read);
    const int pageSize = std::exchange(gPageSize, 200);
    for (const char *zone : kiosktest::DateTestZones) {
        kiosktest::ScopedTimeZone inZone(zone);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(zone) + ": " + c.name);
            QJsonObject control = QJsonDocument::fromJson(kiosktest::AnnasVisitRoutes(c.last, c.pages)).object();
            if (c.fault != nullptr)
                control[QStringLiteral("faults")] = QJsonArray{
                    QJsonDocument::fromJson(QByteArray(R"({"path": "mach-api/v1/visits/", "query": {"o": "-login"}, )")
                                            + c.fault + "}")
                        .object()};
            primary.clearRequests();
            primary.setControl(QJsonDocument(control).toJson(QJsonDocument::Compact));
            auto uploads = std::make_shared<RecordingUploads>();
            uploads->readOnServer = read.toMSecsSinceEpoch();
            uploads->visit = c.known;
            ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, uploads, kiosk::CardReadRoad::TakenUpAgain);
            Lines expected{chain[0], chain[1]};
            expected.insert(expected.end(), c.requests.begin(), c.requests.end());
            EXPECT_EQ(Logged(expected.size()), expected);
            EXPECT_EQ(uploads->dropped, c.dropped);
            EXPECT_EQ(uploads->putOff, c.putOff);
            EXPECT_EQ(uploads->done, c.dropped.isEmpty() && c.putOff.isEmpty() && c.fault == nullptr ? 1 : 0);
        }
    }
    gPageSize = pageSize;
    primary.setControl("{}");
}

// The kiosk's clock may be minutes off the server's, or hours when its zone
// is set wrong, and visits are begun by devices with clocks of their own. A
// read just made goes into the card user's last visit. One taken up
// again with no visit noted for it goes into the visit begun by the read on
// the server's clock: the moment its entry kept (measured at the read from
// the server's Dates), or, in the run it was read in, the one the Dates
// since give for the steady moment of the read; a visit begun 0.6 s after
// the read is not the read's. The member's next visit, under way, is neither
// ended nor given the results. A visit may be begun by a device whose clock
// is ahead of the server's: a read just made still goes into it.
TEST_F(CardUserChainTest, TheReadsVisitIsFoundOnTheServersClock)
{
    using kiosk::CardReadRoad;
    using kiosktest::AnnasVisit;
    enum Kept { JustRead, SameRun, AfterRestart };
    const struct
    {
        const char *name;
        int kioskAheadSeconds; // of the server's clock, when the card was read
        Kept kept;
        // After a restart, the server's clock is the kiosk's again.
        bool clockSetRightSince = false;
        int nextVisitAfterMs = 60'000;
        int visitOfTheReadBeganMinutes = -30; // after the read on the server's clock
    } cases[] = {
        {"2 min ahead, a fresh read", 120, JustRead},
        {"2 min ahead, taken up again in the same run", 120, SameRun},
        {"2 min ahead, taken up again after a restart", 120, AfterRestart},
        {"60 min behind, a fresh read", -3600, JustRead},
        {"60 min behind, taken up again in the same run", -3600, SameRun},
        {"60 min behind, taken up again after a restart", -3600, AfterRestart},
        {"3 h ahead, a fresh read", 3 * 3600, JustRead},
        {"3 h ahead, taken up again after a restart", 3 * 3600, AfterRestart},
        {"in step, the next visit begun 0.6 s after the read", 0, SameRun, false, 600},
        {"2 min ahead at the read, set right since", 120, AfterRestart, true},
        {"in step, a fresh read into a visit stamped 5 min ahead", 0, JustRead, false, 0, 5},
    };
    const int pageSize = std::exchange(gPageSize, 200);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fraction of a second into the read's second, which the next
        // visit's begin shares in the row that asks it.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const qint64 nowSteadyMs = kiosk::SteadyClockMs(); // before any pause of the set-up below
        const QDateTime read = now.addMSecs(250 - now.time().msec());
        const QDateTime readOnTheServer = read.addSecs(-c.kioskAheadSeconds);
        const QJsonObject visitOfTheRead = AnnasVisit(700, readOnTheServer.addSecs(60 * c.visitOfTheReadBeganMinutes));
        QJsonObject nextVisit = AnnasVisit(500, readOnTheServer);
        nextVisit[QStringLiteral("login")] =
            readOnTheServer.addMSecs(c.nextVisitAfterMs).toString(Qt::ISODateWithMs);
        const bool fresh = c.kept == JustRead;
        QJsonObject control = QJsonDocument::fromJson(
            fresh ? kiosktest::AnnasVisitRoutes(visitOfTheRead, {})
                  : kiosktest::AnnasVisitRoutes(nextVisit, {QJsonArray{nextVisit, visitOfTheRead}}))
                                  .object();
        control[QStringLiteral("clock_offset")] = c.clockSetRightSince ? 0 : -c.kioskAheadSeconds;
        primary.clearRequests();
        primary.setControl(QJsonDocument(control).toJson(QJsonDocument::Compact));
        kiosk::ServerClock::Forget(); // nothing heard of the server before the read
        auto uploads = std::make_shared<RecordingUploads>();
        if (c.kept == AfterRestart)
            uploads->readOnServer = readOnTheServer.toMSecsSinceEpoch();
        else
            uploads->readSteadyMs = nowSteadyMs - (now.time().msec() - 250);
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, uploads,
                              fresh ? CardReadRoad::JustRead : CardReadRoad::TakenUpAgain);
        Lines expected{chain[0], chain[1]};
        if (!fresh)
            expected.push_back("GET mach-api/v1/visits/?o=-login&page_size=200&user__id=42");
        expected.insert(expected.end(), {"PUT mach-api/visits/700/", "PUT mach-api/visits_activities/7001/"});
        EXPECT_EQ(Logged(expected.size()), expected);
        EXPECT_EQ(uploads->done, 1);
        ASSERT_TRUE(uploads->visit.has_value());
        EXPECT_EQ(uploads->visit->id, 700);
        EXPECT_TRUE(uploads->visit->ended);
    }
    gPageSize = pageSize;
    primary.setControl("{}");
    kiosk::ServerClock::Forget();
}

// The server may write a visit's begin with a fraction of any length, or a
// mark with no digit after it; the begin the visit reader took is the one the
// read is compared with, so a read taken up again is placed, and the read
// behind it goes. A begin no reader takes puts the read off, as an
// unreadable page does, and the next read still goes.
TEST_F(CardUserChainTest, AVisitBeginTheReaderTookIsComparedAndNoneStopsTheChain)
{
    using kiosk::CardReadRoad;
    const QString unreadable = QStringLiteral("an answer of the server (HTTP 200) could not be read");
    const struct
    {
        const char *login; // the read was at 08:15:30.250 on the server's clock
        bool placed;
    } cases[] = {
        {"2024-05-14T07:15:30.Z", true},
        {"2024-05-14T07:15:30.1234567890Z", true},
        {"2024-05-14T08:15:30.2509999999999Z", true},
        {"2024-05-14 07:15:30,", true},
        {"2024-05-14T31:15:30Z", false},
    };
    const QDateTime read(QDate(2024, 5, 14), QTime(8, 15, 30, 250), Qt::UTC);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login);
        QJsonObject last = kiosktest::AnnasVisit(500, read.addSecs(-3600));
        last[QStringLiteral("login")] = QString::fromLatin1(c.login);
        primary.clearRequests();
        primary.setControl(kiosktest::AnnasVisitRoutes(last, {}));
        auto first = std::make_shared<RecordingUploads>();
        first->readOnServer = read.toMSecsSinceEpoch();
        auto second = std::make_shared<RecordingUploads>();
        second->readOnServer = read.toMSecsSinceEpoch();
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, first, CardReadRoad::TakenUpAgain);
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, second, CardReadRoad::TakenUpAgain);
        if (c.placed) {
            // Visit 500 stays open on the fixture server: each read ends it.
            const Lines both = {chain[0], chain[1], "PUT mach-api/visits/500/", chain[2],
                                chain[0], chain[1], "PUT mach-api/visits/500/", chain[2]};
            EXPECT_EQ(Logged(8), both);
            EXPECT_EQ(first->done, 1);
            EXPECT_EQ(second->done, 1);
        } else {
            EXPECT_EQ(Logged(4), (Lines{chain[0], chain[1], chain[0], chain[1]}));
            EXPECT_EQ(first->putOff, QStringList{unreadable});
            EXPECT_EQ(second->putOff, QStringList{unreadable});
        }
    }
    primary.setControl("{}");
}

// A server that writes no Date leaves its clock unknown: a read taken up
// again with no visit known waits, told why, rather than compare the
// kiosk's clock with the server's, whichever way the two stand apart (the
// previous, closed visit or the next, under way, would get the results).
// A fresh read behind it still goes into the last visit.
TEST_F(CardUserChainTest, WithoutTheServersClockAReadTakenUpAgainWaits)
{
    using kiosk::CardReadRoad;
    using kiosktest::AnnasVisit;
    const QString noClock = QStringLiteral("the server's clock is not known (no answer of it gave a readable Date), "
                                           "so the visit of the read cannot be told");
    const int pageSize = std::exchange(gPageSize, 200);
    for (const int kioskAheadSeconds : {-3600, 120}) {
        SCOPED_TRACE(kioskAheadSeconds);
        const QDateTime read = QDateTime::currentDateTimeUtc();
        const QDateTime readOnTheServer = read.addSecs(-kioskAheadSeconds);
        const QJsonObject previous = AnnasVisit(400, readOnTheServer.addSecs(-2 * 3600), readOnTheServer.addSecs(-3000));
        const QJsonObject visitOfTheRead = AnnasVisit(700, readOnTheServer.addSecs(-600));
        const QJsonObject next = AnnasVisit(500, readOnTheServer.addSecs(60));
        QJsonObject control =
            QJsonDocument::fromJson(kiosktest::AnnasVisitRoutes(next, {QJsonArray{next, visitOfTheRead, previous}}))
                .object();
        control[QStringLiteral("date")] = QJsonValue::Null;
        primary.clearRequests();
        primary.setControl(QJsonDocument(control).toJson(QJsonDocument::Compact));
        kiosk::ServerClock::Forget();
        auto takenUp = std::make_shared<RecordingUploads>();
        takenUp->readSteadyMs = kiosk::SteadyClockMs();
        auto fresh = std::make_shared<RecordingUploads>();
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, takenUp, CardReadRoad::TakenUpAgain);
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, fresh, CardReadRoad::JustRead);
        EXPECT_EQ(Logged(6), (Lines{chain[0], chain[1], chain[0], chain[1], "PUT mach-api/visits/500/",
                                    "PUT mach-api/visits_activities/5001/"}));
        EXPECT_EQ(takenUp->putOff, QStringList{noClock});
        EXPECT_EQ(takenUp->done, 0);
        EXPECT_EQ(takenUp->visit.value_or(kiosk::ReadVisit{}).id, 0) << "its owner is noted, no visit of hers";
        EXPECT_EQ(fresh->done, 1);
    }
    gPageSize = pageSize;
    primary.setControl("{}");
}

// The kiosk's clock is set anew (a time sync after boot, a staff
// correction) between the server's last answer and the card's read: the
// read's moment on the server's clock is measured by the steady clock from
// that answer, so the read taken up again, in the same run or after a
// restart of the outbox, goes into the visit it was read in, not into the
// member's next one under way, nor nowhere.
TEST_F(CardUserChainTest, AKioskClockSetAnewBeforeTheReadMovesNoRead)
{
    using kiosktest::AnnasVisit;
    const struct
    {
        const char *name;
        int stepSeconds; // of the kiosk's wall clock, after the server's answer
        bool restart;
    } cases[] = {
        {"1 h back, taken up again in the same run", -3600, false},
        {"1 h back, taken up again after a restart", -3600, true},
        {"1 h ahead, taken up again in the same run", 3600, false},
        {"1 h ahead, taken up again after a restart", 3600, true},
    };
    const int pageSize = std::exchange(gPageSize, 200);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        std::optional<kiosk::CardResultOutbox> outbox(std::in_place, folder.path());
        kiosk::CardResultLedger::Set(&*outbox);
        kiosk::ServerClock::Forget();
        // The server answers (in step with the machine), then the kiosk's clock is set.
        ASSERT_TRUE(kiosktest::HearServersClock(primary.address()));
        const kiosktest::ScopedFixedNow stepped(
            kiosk::DateTime::FromQDateTime(QDateTime::currentDateTime().addSecs(c.stepSeconds)));
        const QDateTime readOnTheServer = QDateTime::currentDateTimeUtc();
        const QString entry = KeepAnnasRead(*outbox);
        ASSERT_FALSE(entry.isEmpty());
        if (c.restart)
            RestartOutbox(outbox, folder.path());
        const QJsonObject visitOfTheRead = AnnasVisit(700, readOnTheServer.addSecs(-30 * 60));
        const QJsonObject next = AnnasVisit(500, readOnTheServer.addSecs(60));
        primary.clearRequests();
        primary.setControl(kiosktest::AnnasVisitRoutes(next, {QJsonArray{next, visitOfTheRead}}));
        TakeUpAgain(entry);
        EXPECT_EQ(Logged(5), (Lines{chain[0], chain[1], "GET mach-api/v1/visits/?o=-login&page_size=200&user__id=42",
                                    "PUT mach-api/visits/700/", "PUT mach-api/visits_activities/7001/"}));
        EXPECT_EQ(outbox->Visit(entry).value_or(kiosk::ReadVisit{}).id, 700);
        kiosk::CardResultLedger::Set(nullptr);
    }
    gPageSize = pageSize;
    primary.setControl("{}");
    kiosk::ServerClock::Forget();
}

// The server was down when the card was read, so no Date of it told the
// read's moment on its clock. It answers as the read is taken up, and the
// kiosk restarts before the read's visit is known (its visits could not be
// read): the moment measured then, by the steady clock of the read, places
// the read after the restart in the visit it was read in, as it would have
// been placed without the restart, rather than leave it waiting for good.
TEST_F(CardUserChainTest, AReadMadeBeforeItsServersDateGoesIntoItsVisitAfterARestart)
{
    using kiosktest::AnnasVisit;
    const int pageSize = std::exchange(gPageSize, 200);
    QTemporaryDir folder;
    std::optional<kiosk::CardResultOutbox> outbox(std::in_place, folder.path());
    kiosk::CardResultLedger::Set(&*outbox);
    kiosk::ServerClock::Forget();
    const QDateTime readOnTheServer = QDateTime::currentDateTimeUtc();
    const QString entry = KeepAnnasRead(*outbox);
    ASSERT_FALSE(entry.isEmpty());
    const QJsonObject next = AnnasVisit(500, readOnTheServer.addSecs(60));
    const QByteArray routes =
        kiosktest::AnnasVisitRoutes(next, {QJsonArray{next, AnnasVisit(700, readOnTheServer.addSecs(-30 * 60))}});
    QJsonObject control = QJsonDocument::fromJson(routes).object();
    control[QStringLiteral("faults")] =
        QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("mach-api/v1/visits/")}, {QStringLiteral("status"), 500}}};
    primary.clearRequests();
    primary.setControl(QJsonDocument(control).toJson(QJsonDocument::Compact));
    const Lines takenUp = {chain[0], chain[1], "GET mach-api/v1/visits/?o=-login&page_size=200&user__id=42"};
    TakeUpAgain(entry);
    EXPECT_EQ(Logged(3), takenUp);
    EXPECT_EQ(outbox->Visit(entry).value_or(kiosk::ReadVisit{}).id, 0) << "its owner is noted, no visit of hers";

    // Its owner noted with her server, the read goes on for her there at once.
    RestartOutbox(outbox, folder.path());
    primary.clearRequests();
    primary.setControl(routes);
    TakeUpAgain(entry);
    const Lines placed = {chain[1], takenUp[2], "PUT mach-api/visits/700/", "PUT mach-api/visits_activities/7001/"};
    EXPECT_EQ(Logged(4), placed);
    EXPECT_EQ(outbox->Visit(entry).value_or(kiosk::ReadVisit{}).id, 700);
    kiosk::CardResultLedger::Set(nullptr);
    gPageSize = pageSize;
    primary.setControl("{}");
    kiosk::ServerClock::Forget();
}

// A second card read while the first is under way waits with its own card
// number, and its results go to its own user; the first read handed over
// again meanwhile is not sent twice.
TEST_F(CardUserChainTest, ASecondCardWaitsForTheFirst)
{
    primary.setFaults({{.path = "mach-api/visits/", .query = {{"userid", "42"}}, .hold = true}});
    auto first = std::make_shared<RecordingUploads>();
    auto second = std::make_shared<RecordingUploads>();
    first->id = QStringLiteral("first");
    second->id = QStringLiteral("second");
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, first);
    ASSERT_TRUE(WaitForRequests(primary, 2));
    ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {0}, first);
    EXPECT_TRUE(ctrl->HoldsCardRead(QStringLiteral("first")));
    ctrl->RequestCardUser("0BADCAFE", ChestPressFromCard(), {0}, second);
    Settle(CommunicationCtrl::CardOwnerWorker); // gives the second read time to go wrong
    primary.setControl("{}");
    Lines expected = chain;
    expected.push_back("GET mach-api/users/?cardrfid=0BADCAFE");
    EXPECT_EQ(Logged(5), expected);
    EXPECT_EQ(first->done, 1);
    EXPECT_EQ(second->dropped, QStringList{"no card user"});
}

// The card owner look-up, answered in each way. Each report names its look-up.
class CardOwnerChainTest : public WorkersTest
{
protected:
    // The server's faults, and a user holding the card 0C0FFEE0 as a card of
    // that type (card id 88) unless the type is 0.
    static QByteArray Control(int ownerCardType, const std::vector<kiosktest::Fault> &faults)
    {
        QByteArray routes = "[]";
        if (ownerCardType != 0)
            routes = R"([{"path": "mach-api/users/", "query": {"cardrfid": "0C0FFEE0"},
                "body": [{"id": 50, "first_name": "Olli", "last_name": "Omistaja", "is_active": true,
                          "membership": {"personal_trainer": 7, "end_date": "2030-12-31T00:00:00Z", "on_hold": false,
                                         "start_time": "null", "end_time": "null", "visits_left": null},
                          "card": [{"id": 88, "expiry_date": "null", "card_type": )"
                     + QByteArray::number(ownerCardType) + R"(, "rfid_number": "0C0FFEE0"}]}]}])";
        return kiosktest::FaultsControl(faults, routes);
    }

    // A release of the card kept for the member, sent as a start sends it.
    kiosk::CardRelease KeepRelease(int cardId, int member)
    {
        const QByteArray body = R"({"id":)" + QByteArray::number(cardId) + R"(,"user":)" + QByteArray::number(member)
                                + R"(,"rfid_number":null,"card_type":1})";
        kiosk::CardRelease release{cardId, body, QString()};
        release.record = kiosk::CardReleaseRecords::Keep(release, primary.address());
        ctrl->HeldReleases().SendKept({primary.address(), release, member});
        return release;
    }

    std::vector<std::pair<int, int>> Reports() const
    {
        std::vector<std::pair<int, int>> reports;
        for (const auto &m : mainForm.messages)
            reports.emplace_back(int(m.wParam), int(m.lParam));
        return reports;
    }

    // Looks the card 0C0FFEE0 up where the alternative is asked too: the one
    // report the look-up brings is the code, with the look-up's number.
    void LookUpAskingTheAlternative(int code)
    {
        alternative.clearRequests();
        mainForm.messages.clear();
        const int lookup = ctrl->RequestCardOwner("0C0FFEE0");
        ASSERT_TRUE(WaitForRequests(alternative, 1));
        Settle(CommunicationCtrl::CardOwnerWorker);
        EXPECT_EQ(Reports(), (std::vector<std::pair<int, int>>{{code, lookup}}));
    }
};

// A card nobody on the primary holds is free only once the alternative, even
// one that logins gave up after its missed catalogue round, has said so too.
TEST_F(CardOwnerChainTest, AnAlternativeGivenUpByLoginsIsStillAskedForTheOwner)
{
    const struct
    {
        const char *name;
        QByteArray alternativeControl;
        int code;
    } cases[] = {
        {"nobody's there either", Control(0, {}), -REQ_CARD_OWNER},
        {"another member's private card there", Control(2, {}), REQ_CARD_OWNER},
        {"look-up there dropped", Control(0, {{.path = "mach-api/users/", .drop = true}}),
         kiosk::WebResult::CardOwnerUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogIn();
        ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::GivenUp);
        ctrl->RestoreServers();
        primary.setControl(Control(0, {}));
        alternative.setControl(c.alternativeControl);
        LookUpAskingTheAlternative(c.code);
    }
    alternative.setControl("{}");
}

// The look-up that asked the alternative leaves the worker where it was: the
// next look-up starts on the primary, which knows that card's owner now, and
// the alternative hears nothing of it.
TEST_F(CardOwnerChainTest, ALookUpOnTheAlternativeLeavesNoWorkerThere)
{
    LogIn();
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    primary.setControl(Control(0, {}));
    alternative.setControl(Control(2, {}));
    LookUpAskingTheAlternative(REQ_CARD_OWNER);

    primary.setControl(Control(2, {}));
    alternative.clearRequests();
    mainForm.messages.clear();
    const int lookup = ctrl->RequestCardOwner("0C0FFEE0");
    Settle(CommunicationCtrl::CardOwnerWorker);
    EXPECT_EQ(Reports(), (std::vector<std::pair<int, int>>{{REQ_CARD_OWNER, lookup}}));
    EXPECT_TRUE(kiosktest::RequestsBesidesMarkers(alternative).empty());
    alternative.setControl("{}");
}

// A card nobody on the primary holds stays unwritten while the alternative
// cannot be asked, rightly; the operator hears why once, when it begins, and
// again only after the alternative has answered in between. No line names
// the card.
TEST_F(CardOwnerChainTest, TheOperatorHearsOnceThatTheAlternativeCannotBeAsked)
{
    kiosk::SetLogFolder(gSettingsFolder);
    const QString logPath = SettingsFolder() + QStringLiteral("/Kiosk.log");
    const auto told = [&] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    LogIn();
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::GivenUp);
    primary.setControl(Control(0, {}));
    const struct
    {
        const char *name;
        std::vector<kiosktest::Fault> faults;
        int code;
        int linesTold;
    } cases[] = {
        {"the alternative answers 500", {{.path = "mach-api/users/", .status = 500}},
         kiosk::WebResult::CardOwnerUnknown, 1},
        {"and once more", {{.path = "mach-api/users/", .status = 500}}, kiosk::WebResult::CardOwnerUnknown, 1},
        {"it answers", {}, -REQ_CARD_OWNER, 1},
        {"then drops the look-up", {{.path = "mach-api/users/", .drop = true}}, kiosk::WebResult::CardOwnerUnknown, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        alternative.setControl(Control(0, c.faults));
        LookUpAskingTheAlternative(c.code);
        EXPECT_EQ(told().count("Card assignments: the alternative server could not be asked"), c.linesTold);
    }
    const QByteArray log = told();
    EXPECT_TRUE(log.contains("(HTTP 500)")) << log.constData();
    EXPECT_TRUE(log.contains("(no answer)")) << log.constData();
    EXPECT_FALSE(log.contains("0C0FFEE0")) << log.constData();
    alternative.setControl("{}");
}

TEST_F(CardOwnerChainTest, OwnerAnswers)
{
    const Lines lookUp = {"GET mach-api/users/?cardrfid=0C0FFEE0"};
    const Lines release = {lookUp[0], "DELETE mach-api/cards/88/"};
    // Never a free card on a guess, and never silence: the screen tells the member.
    constexpr int kUnknown = kiosk::WebResult::CardOwnerUnknown;
    const struct
    {
        const char *name;
        int ownerCardType; // 0: nobody holds the card
        std::vector<kiosktest::Fault> faults;
        bool ownCard;
        Lines requests;
        int code;
    } cases[] = {
        {"nobody's card", 0, {}, false, lookUp, -REQ_CARD_OWNER},
        {"the member's own card", 2, {}, true, lookUp, -REQ_CARD_OWNER},
        {"another member's private card", 2, {}, false, lookUp, REQ_CARD_OWNER},
        {"another member's temporary card", 3, {}, false, release, -REQ_CARD_OWNER},
        {"look-up answered 500", 0, {{.path = "mach-api/users/", .status = 500}}, false, lookUp, kUnknown},
        {"look-up dropped", 0, {{.path = "mach-api/users/", .drop = true}}, false, lookUp, kUnknown},
        {"look-up answered no JSON", 0,
         {{.path = "mach-api/users/", .status = 200, .body = "<html>Bad gateway</html>"}}, false, lookUp, kUnknown},
        {"look-up answered with no user list", 0,
         {{.path = "mach-api/users/", .status = 200, .body = QJsonObject{{"detail", "busy"}}}}, false, lookUp,
         kUnknown},
        {"look-up answered a user without an id", 0,
         {{.path = "mach-api/users/", .status = 200, .body = QJsonArray{QJsonObject{{"first_name", "Olli"}}}}}, false,
         lookUp, kUnknown},
        {"look-up answered two users", 0,
         {{.path = "mach-api/users/", .status = 200,
           .body = QJsonArray{QJsonObject{{"id", 50}}, QJsonObject{{"id", 51}}}}},
         false, lookUp, kUnknown},
        {"release refused", 3, {{.path = "mach-api/cards/*", .status = 500}}, false, release, kUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        webPerson &member = LogIn();
        if (c.ownCard) {
            auto card = std::make_unique<WebCard>();
            card->SetRfidNumber("0C0FFEE0");
            member.GetCards().push_back(std::move(card));
        }
        primary.clearRequests();
        primary.setControl(Control(c.ownerCardType, c.faults));
        mainForm.messages.clear();
        const int lookup = ctrl->RequestCardOwner("0C0FFEE0");
        ASSERT_TRUE(WaitForRequests(primary, c.requests.size()));
        Settle(CommunicationCtrl::CardOwnerWorker);
        EXPECT_EQ(WithoutResends(RequestLines(primary)), c.requests);
        EXPECT_EQ(Reports(), (std::vector<std::pair<int, int>>{{c.code, lookup}}));
    }
}


// An owner look-up that names the card as a member's settles a release of it
// held for another member: sent, it would take the card from the one who
// holds it now. One held for the member it names is left to go, and goes
// again at once: the server answers.
TEST_F(CardOwnerChainTest, ALookUpNamingTheCardsHolderSettlesAReleaseHeldForItsEarlierMember)
{
    const struct
    {
        const char *name;
        int heldFor;
        bool settled;
    } cases[] = {
        {"held for its earlier member", 51, true},
        {"held for the member it names", 50, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The release waits: the server does not answer for its cards.
        primary.setControl(Control(2, {{.path = "mach-api/cards/*", .status = 503}}));
        const kiosk::CardRelease release = KeepRelease(88, c.heldFor);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctrl->HeldReleases().RetryTimer().isActive(); },
                                    kiosktest::kEventTimeoutMs));

        LogIn();
        primary.clearRequests();
        mainForm.messages.clear();
        const int lookup = ctrl->RequestCardOwner("0C0FFEE0");
        ASSERT_TRUE(WaitForRequests(primary, 1));
        Settle(CommunicationCtrl::CardOwnerWorker);
        Settle(CommunicationCtrl::UploadWorker);
        EXPECT_EQ(Reports(), (std::vector<std::pair<int, int>>{{REQ_CARD_OWNER, lookup}}));
        EXPECT_EQ(QFile::exists(release.record), !c.settled);
        EXPECT_EQ(ctrl->HeldReleases().RetryTimer().isActive(), !c.settled);
        const auto sent = RequestLines(primary);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "GET mach-api/cards/88/"), c.settled ? 0 : 1);
        QFile::remove(release.record);
    }
}

// Two releases wait for their server. The one probing it is settled by an
// owner look-up naming its card's holder while its own look-up is under way:
// the server answers, so the other release goes then, not half an hour later.
TEST_F(CardOwnerChainTest, AReleaseSettledWhileItProbesItsServerLetsTheOthersGo)
{
    qint64 now = 1'000'000;
    ctrl->HeldReleases().SetClock([&] { return now; });
    primary.setControl(Control(2, {{.path = "mach-api/cards/*", .status = 503}}));
    const kiosk::CardRelease other = KeepRelease(89, 51);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ctrl->HeldReleases().RetryTimer().isActive(); },
                                kiosktest::kEventTimeoutMs));
    // Kept while the server is down, it has never been tried: it probes first.
    const kiosk::CardRelease probe = KeepRelease(88, 51);

    primary.setControl(Control(2, {{.method = "GET", .path = "mach-api/cards/88/", .hold = true}}));
    primary.clearRequests();
    now += ctrl->HeldReleases().RetryTimer().interval();
    ctrl->HeldReleases().SendDue();
    ASSERT_TRUE(WaitForRequests(primary, 1));
    ASSERT_EQ(RequestLines(primary), std::vector<std::string>{"GET mach-api/cards/88/"});

    LogIn();
    ctrl->RequestCardOwner("0C0FFEE0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(probe.record); }, kiosktest::kEventTimeoutMs));
    primary.setControl(Control(2, {}));
    Settle(CommunicationCtrl::CardOwnerWorker);
    Settle(CommunicationCtrl::UploadWorker);
    const auto sent = RequestLines(primary);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "DELETE mach-api/cards/89/"), 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "DELETE mach-api/cards/88/"), 0);
    EXPECT_FALSE(QFile::exists(other.record));
    EXPECT_FALSE(ctrl->HeldReleases().RetryTimer().isActive());
}

}

// The results of a card exercise that match nothing in the visit they go into.
namespace {

// A card read's record that also knows results of earlier reads of the card.
class RecordingExerciseDrops : public RecordingUploads
{
public:
    bool IsSentOrEarlierReads(int exercise) override
    {
        return earlierReads.count(exercise) != 0 || RecordingUploads::IsSentOrEarlierReads(exercise);
    }

    std::set<int> earlierReads;
};

// The chest press of a card, and a card exercise of a machine anna's visit
// holds nothing of.
std::unique_ptr<webVisit> ChestPressAndAnUnknownMachine(std::unique_ptr<webVisit> visit)
{
    auto other = std::make_unique<webTrProgActivity>(*visit->GetActivities().front());
    other->SetActivityName(QStringLiteral("Rowing"));
    other->SetMachine(kChestPressMachine + 1, 0, 4);
    visit->GetActivities().push_back(std::move(other));
    return visit;
}

// Card exercises 3 and 5 of a read: the chest press goes up, and the other,
// which matches nothing in anna's visit, is given up by its number, unless
// its result is an earlier read's of the card. A note that could not be
// stored sends nothing: the read stays unplanned, to be merged again later.
TEST_F(CardUserChainTest, AnExerciseThatMatchesNothingInTheVisitIsGivenUpByItsNumber)
{
    const struct
    {
        const char *name;
        std::set<int> earlierReads;
        bool dropStored;
        QStringList dropped;
        size_t requests;
        int done;
    } cases[] = {
        {"its own result", {}, true, {"exercise 5: no matching exercise"}, 3, 1},
        {"an earlier read's result", {5}, true, {}, 3, 1},
        {"a note not stored", {}, false, {"exercise 5: no matching exercise"}, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        auto uploads = std::make_shared<RecordingExerciseDrops>();
        uploads->earlierReads = c.earlierReads;
        uploads->dropStored = c.dropStored;
        ctrl->RequestCardUser(kAnnasCard, ChestPressAndAnUnknownMachine(ChestPressFromCard()), {3, 5}, uploads);
        EXPECT_EQ(Logged(c.requests), (Lines{chain.begin(), chain.begin() + std::ptrdiff_t(c.requests)}));
        EXPECT_EQ(uploads->droppedExercises, c.dropped);
        EXPECT_TRUE(uploads->dropped.isEmpty());
        EXPECT_EQ(uploads->done, c.done);
        EXPECT_EQ(uploads->confirmed, c.done == 1 ? std::set<int>{3} : std::set<int>{});
        EXPECT_EQ(uploads->server.isEmpty(), c.done == 0) << "planned only once every note is stored";
    }
}


// Anna's fixture visit with her chest press (5001) a flat level program, as
// the catalogue now has it, planned for ten minutes with nothing done yet.
QByteArray AnnasVisitWithAMachineProgram()
{
    QFile file(kiosktest::fixturePath(QStringLiteral("server/login/anna_last_visit.json")));
    file.open(QIODevice::ReadOnly);
    QJsonArray visits = QJsonDocument::fromJson(file.readAll()).array();
    QJsonObject visit = visits[0].toObject();
    QJsonArray activities = visit[QStringLiteral("activities")].toArray();
    QJsonObject program = activities[0].toObject();
    program[QStringLiteral("status")] = QStringLiteral("N");
    program[QStringLiteral("settings")] = QJsonObject{{QStringLiteral("units"), QStringLiteral("km/h")},
                                                      {QStringLiteral("duration"), 600}};
    QJsonObject results{{QStringLiteral("poms"), QJsonArray()}};
    for (const char *total : {"calories", "linear_distance", "max_watt", "max_mets", "duration", "avg_hr", "max_hr"})
        results[QLatin1String(total)] = 0;
    program[QStringLiteral("results")] = results;
    activities[0] = program;
    visit[QStringLiteral("activities")] = activities;
    const QJsonObject route{{QStringLiteral("path"), QStringLiteral("mach-api/visits/")},
                            {QStringLiteral("body"), QJsonArray{visit}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("routes"), QJsonArray{route}}}).toJson(QJsonDocument::Compact);
}

// Card exercise 3, the chest press, goes into anna's exercise of its machine,
// whose results do not go up: given up by its number, nothing sent, the read
// done. A machine program the card's sets gave no samples is not performed;
// a kind the server takes no card results for says so. One that is an
// earlier read's of the card is left to that read.
TEST_F(CardUserChainTest, AnExerciseWhoseResultsDoNotGoUpIsGivenUpByItsNumber)
{
    const struct
    {
        const char *name;
        int kind;
        QByteArray control;
        std::set<int> earlierReads;
        QStringList dropped;
    } cases[] = {
        {"a machine program without samples", 26, AnnasVisitWithAMachineProgram(), {}, {"exercise 3: not performed"}},
        {"a kind without card results", 3, "{}", {}, {"exercise 3: marked sent without an upload"}},
        {"an earlier read's result", 3, "{}", {3}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        primary.setControl(c.control);
        gAvailableActivitiesPrimary[101].SetActivityType(c.kind);
        auto uploads = std::make_shared<RecordingExerciseDrops>();
        uploads->earlierReads = c.earlierReads;
        ctrl->RequestCardUser(kAnnasCard, ChestPressFromCard(), {3}, uploads);
        EXPECT_EQ(Logged(2), (Lines{chain.begin(), chain.begin() + 2}));
        EXPECT_EQ(uploads->droppedExercises, c.dropped) << uploads->putOff.join(u'|').toStdString();
        EXPECT_TRUE(uploads->dropped.isEmpty());
        EXPECT_EQ(uploads->done, 1);
    }
}
}

#include "WorkersFixture.h"

#include "ControllerAccess.h"

#include "comm/CardReleaseRecords.h"
#include "comm/HeldCardReleases.h"
#include "comm/RetryBackOff.h"
#include "comm/WebResultCodes.h"
#include "common/NamedCase.h"
#include "common/Waits.h"
#include "model/webPerson.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

using kiosktest::WorkersTest;

namespace {

// The release and the look-up of its card's record alike.
const kiosktest::Fault kCardRecordOrRelease{.path = "mach-api/cards/*"};

// A card release the server has not taken, on a clock the test moves.
class HeldReleaseTest : public WorkersTest
{
protected:
    void SetUp() override
    {
        WorkersTest::SetUp();
        kiosk::SetLogFolder(gSettingsFolder);
        ctrl->HeldReleases().SetClock([this] { return now; });
    }
    void TearDown() override
    {
        kiosk::SetLogFolder({});
        WorkersTest::TearDown();
    }

    QTimer &RetryTimer() { return ctrl->HeldReleases().RetryTimer(); }
    size_t Releases() const
    {
        const auto sent = RequestLines(primary);
        return size_t(std::count(sent.begin(), sent.end(), "DELETE mach-api/cards/17/"));
    }
    QStringList Records() const
    {
        return QDir(SettingsFolder() + QStringLiteral("/CardReleases")).entryList({QStringLiteral("*.json")}, QDir::Files);
    }
    // Every release sent has failed, and the timer waits for the first due.
    bool ReleasesWait()
    {
        return QTest::qWaitFor([&] { return RetryTimer().isActive() && RetryTimer().interval() > 0; },
                               kiosktest::kEventTimeoutMs);
    }
    // The clock reaches the timer's time; the timer, which counts real time,
    // is let go at once.
    void RunTheRetryTimer()
    {
        now += RetryTimer().interval();
        RetryTimer().start(0);
    }
    qsizetype TimesLogged(const char *line) const
    {
        QFile log(SettingsFolder() + QStringLiteral("/Kiosk.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count(line) : 0;
    }
    qsizetype TimesTold() const { return TimesLogged("Temporary card releases did not reach server"); }
    // The card's release for the member, kept on the server as an earlier
    // run left it, goes now; its record.
    QString SendKeptRelease(int cardId, int member, const kiosktest::FixtureServer &server)
    {
        webPerson released;
        released.SetId(member);
        released.SetCardId(cardId);
        kiosk::CardRelease release{cardId, released.BuildCardReleaseJSON(), QString()};
        release.record = kiosk::CardReleaseRecords::Keep(release, server.address());
        ctrl->HeldReleases().SendKept({server.address(), release, member});
        return release.record;
    }

    qint64 now = 1'000'000;
};

struct FailedRelease : kiosktest::NamedCase
{
    kiosktest::Fault answer;
    bool withTheVisitEnd;
};

const FailedRelease kFailedReleases[] = {
    {{"answered_503_at_the_visit_end"}, {.status = 503}, true},
    {{"dropped_at_the_visit_end"}, {.drop = true}, true},
    {{"refusing_the_kiosks_access_alone"}, {.status = 401}, false},
};

// A release its server did not take goes again by itself while the kiosk
// runs, 30 s later, then after a wait that grows, until the server takes it;
// the kiosk's operator hears of it once.
class FailedReleaseTest : public HeldReleaseTest, public testing::WithParamInterface<FailedRelease>
{
};

TEST_P(FailedReleaseTest, GoesAgainByItselfUntilTheServerTakesIt)
{
    LogIn();
    primary.clearRequests();
    primary.setFaults({kCardRelease.With(GetParam().answer)});
    if (GetParam().withTheVisitEnd)
        ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", true);
    else
        ctrl->DeleteCard();
    // The member is gone by the time the release fails.
    ctrl->EndCurrentStay();
    // A dropped answer on a connection used before costs two requests: the
    // exchange is tried once more on a new one.
    ASSERT_TRUE(ReleasesWait());
    EXPECT_EQ(RetryTimer().interval(), 30'000);
    ASSERT_EQ(Records().size(), 1);
    const size_t firstTry = Releases();
    ASSERT_GE(firstTry, 1u);

    RunTheRetryTimer();
    ASSERT_TRUE(ReleasesWait());
    EXPECT_EQ(RetryTimer().interval(), 60'000);
    const size_t secondTry = Releases();
    EXPECT_GT(secondTry, firstTry);

    primary.setControl("{}");
    RunTheRetryTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Records().isEmpty(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Releases(), secondTry + 1);
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_FALSE(RetryTimer().isActive());
    EXPECT_EQ(TimesTold(), 1);
    // Each time to the stay's server, with the body it was kept with.
    for (const kiosktest::LoggedRequest &request : kiosktest::RequestsBesidesMarkers(primary)) {
        if (request.method == QLatin1String("DELETE")) {
            EXPECT_EQ(request.body, R"({"id":17,"user":42,"rfid_number":null,"card_type":1})");
        }
    }
    EXPECT_TRUE(RequestLines(alternative).empty());
}

INSTANTIATE_TEST_SUITE_P(Releases, FailedReleaseTest, testing::ValuesIn(kFailedReleases), kiosktest::CaseName{});

// A card whose release has not got through still names its last member on
// the server: a login by it lets nobody in, and its release goes at once.
// A release held for another member of that card id, or for another server,
// is no reason to refuse the card's member; one held for the card's earlier
// member is never sent once the server names the card as hers.
TEST_F(HeldReleaseTest, ACardWhoseReleaseIsHeldLogsItsPreviousMemberNotIn)
{
    const struct
    {
        const char *name;
        int member;
        kiosktest::FixtureServer *server;
        bool refused;
        bool settledByTheLogin;
    } cases[] = {
        {"held for her on this server", kMemberId, &primary, true, false},
        {"held for the card's earlier member", kMemberId + 1, &primary, false, true},
        {"held on the other server", kMemberId, &alternative, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (kiosktest::FixtureServer *server : {&primary, &alternative}) {
            server->setFaults({kCardRecordOrRelease.With({.status = 503})});
            server->clearRequests();
        }
        SendKeptRelease(kCardId, c.member, *c.server);
        ASSERT_TRUE(ReleasesWait());
        c.server->clearRequests();

        mainForm.messages.clear();
        ctrl->RequestUserByCard("04A1B2C3");
        WaitForResults(1);
        EXPECT_EQ(Codes(), std::vector<int>{c.refused ? kiosk::WebResult::LoginRefused : kiosk::WebResult::LoginChainEnded});
        EXPECT_EQ(ctrl->GetPerson() != nullptr && ctrl->GetPerson()->GetId() == kMemberId, !c.refused);
        if (c.settledByTheLogin) {
            EXPECT_TRUE(Records().isEmpty());
            EXPECT_FALSE(RetryTimer().isActive());
            EXPECT_EQ(Releases(), 0u);
            ctrl->EndCurrentStay();
            continue;
        }
        ASSERT_TRUE(ReleasesWait());
        const auto sent = RequestLines(*c.server);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "DELETE mach-api/cards/17/"), c.refused ? 1 : 0)
            << "the card is here: its release goes again at once";

        ctrl->EndCurrentStay();
        c.server->setControl("{}");
        RunTheRetryTimer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Records().isEmpty(); }, kiosktest::kEventTimeoutMs));
        Settle(CommunicationCtrl::UploadWorker);
    }
}

// The release that failed at her logout, while the kiosk ran on: the next
// login by her card is refused as long as the server has not taken it, and
// her card logs her in again once it has (and the server gives it to her).
TEST_F(HeldReleaseTest, ACardReleaseDroppedAtTheLogoutKeepsTheCardsNextLoginOut)
{
    LogIn();
    primary.setFaults({kCardRelease.With({.drop = true})});
    ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", true);
    ctrl->EndCurrentStay();
    ASSERT_TRUE(WaitForRequests(primary, 2));
    Settle();

    ctrl->RequestUserByCard("04A1B2C3");
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{kiosk::WebResult::LoginRefused});
    EXPECT_TRUE(ctrl->GetPerson() == nullptr || ctrl->GetPerson()->GetId() != kMemberId);

    ctrl->EndCurrentStay();
    ASSERT_TRUE(ReleasesWait());
    primary.setControl("{}");
    RunTheRetryTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Records().isEmpty(); }, kiosktest::kEventTimeoutMs));
    Settle(CommunicationCtrl::UploadWorker);
    mainForm.messages.clear();
    ctrl->RequestUserByCard("04A1B2C3");
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{kiosk::WebResult::LoginChainEnded});
    ASSERT_NE(ctrl->GetPerson(), nullptr);
    EXPECT_EQ(ctrl->GetPerson()->GetId(), kMemberId);
}


// The release of temporary card 17 fails at member 43's logout. The staff
// give the card to member 42 (the server still shows it as 43's, so they
// reassign that record), and she logs in by it. However long the kiosk runs
// on, her card is never released, and 43's release is settled and told.
TEST_F(HeldReleaseTest, AHeldReleaseNeverFreesTheCardOfTheMemberWhoHoldsItNow)
{
    auto earlier = std::make_unique<webPerson>();
    earlier->SetId(kMemberId + 1);
    earlier->SetCardId(kCardId);
    kiosktest::ControllerAccess::SetPerson(*ctrl, std::move(earlier));
    primary.setFaults({kCardRelease.With({.status = 503})});
    ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", true);
    ctrl->EndCurrentStay();
    ASSERT_TRUE(ReleasesWait());
    ASSERT_EQ(Records().size(), 1);

    // The server takes releases again; the card's look-up names her.
    primary.setControl("{}");
    primary.clearRequests();
    ctrl->RequestUserByCard("04A1B2C3");
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{kiosk::WebResult::LoginChainEnded});
    ASSERT_NE(ctrl->GetPerson(), nullptr);
    EXPECT_EQ(ctrl->GetPerson()->GetId(), kMemberId);
    EXPECT_EQ(ctrl->GetPerson()->GetCardId(), kCardId);

    for (int retry = 0; retry < 20 && RetryTimer().isActive(); ++retry) {
        RunTheRetryTimer();
        Settle(CommunicationCtrl::UploadWorker);
    }
    now += kiosk::RetryBackOff::kLongestWaitMs * 4;
    ctrl->HeldReleases().SendDue();
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_FALSE(RetryTimer().isActive());
    EXPECT_EQ(Releases(), 0u) << "her card is released";
    EXPECT_TRUE(Records().isEmpty());
    EXPECT_EQ(TimesLogged("(record 17) names another holder than member 43"), 1);
}

// A release that has left the kiosk when a card login names its card as
// another member's cannot be called back: should the server take it, her
// card is free, and the staff hear that they give it back to her.
TEST_F(HeldReleaseTest, AReleaseOnItsWayWhenItsCardTurnsOutAnothersTellsTheStaffToGiveItBack)
{
    primary.setControl(kiosktest::FaultsControl(
        {kCardRelease.With({.hold = true})},
        R"([{"method": "GET", "path": "mach-api/cards/17/", "body": {"id": 17, "user": 43}}])"));
    const QString record = SendKeptRelease(kCardId, kMemberId + 1, primary);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Releases() == 1; }, kiosktest::kEventTimeoutMs));

    ctrl->RequestUserByCard("04A1B2C3");
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{kiosk::WebResult::LoginChainEnded});
    primary.setControl("{}");
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_EQ(Releases(), 1u);
    EXPECT_EQ(TimesLogged("release for server"), 1);
    EXPECT_EQ(TimesLogged("was already on its way when the server named its card (record 17) as member 42's: if the "
                          "server takes it, give the card to member 42 again."),
              1);
}

// SettledAndTold: the card is another member's. SettledForStaff: whose it is
// cannot be read, so the staff are asked to check it.
enum class Outcome { Released, SettledAndTold, SettledForStaff, SettledQuietly, LeftToStaff, TriedAgain };

struct CardRecordAnswer : kiosktest::NamedCase
{
    const char *answer; // to the look-up of card 17's record
    Outcome outcome;
};

const CardRecordAnswer kCardRecordAnswers[] = {
    {{"her_id"}, R"("body": {"id": 17, "user": 42})", Outcome::Released},
    {{"her_id_as_text"}, R"("body": {"id": 17, "user": "42"})", Outcome::Released},
    {{"her_id_as_a_fraction"}, R"("body": {"id": 17, "user": 42.0})", Outcome::Released},
    {{"an_object_with_her_id"}, R"("body": {"id": 17, "user": {"id": 42, "username": "anna"}})", Outcome::Released},
    {{"an_object_with_her_id_as_text"}, R"("body": {"id": 17, "user": {"id": "42"}})", Outcome::Released},
    {{"a_link_to_her"}, R"("body": {"id": 17, "user": "https://localhost/mach-api/users/42/"})", Outcome::Released},
    {{"no_such_record"}, R"("status": 404, "body": {"detail": "Not found."})", Outcome::Released},
    {{"another_members_id"}, R"("body": {"id": 17, "user": 43})", Outcome::SettledAndTold},
    {{"another_members_id_as_text"}, R"("body": {"id": 17, "user": "43"})", Outcome::SettledAndTold},
    {{"another_members_id_as_a_fraction"}, R"("body": {"id": 17, "user": 43.0})", Outcome::SettledAndTold},
    {{"an_object_with_another_members_id"}, R"("body": {"id": 17, "user": {"id": 43}})", Outcome::SettledAndTold},
    {{"a_link_to_another_member"}, R"("body": {"id": 17, "user": "/mach-api/users/43/"})", Outcome::SettledAndTold},
    {{"a_name_for_an_id"}, R"("body": {"id": 17, "user": "anna"})", Outcome::SettledForStaff},
    {{"an_object_without_an_id"}, R"("body": {"id": 17, "user": {"username": "anna"}})", Outcome::SettledForStaff},
    {{"a_record_naming_no_holder"}, R"("body": {"id": 17})", Outcome::SettledForStaff},
    {{"nobody"}, R"("body": {"id": 17, "user": null})", Outcome::SettledQuietly},
    {{"refused_to_the_kiosk"}, R"("status": 403, "body": {"detail": "Forbidden"})", Outcome::LeftToStaff},
    {{"the_kiosks_credentials_refused"}, R"("status": 401, "body": {"detail": "Unauthorized"})",
     Outcome::TriedAgain},
    {{"a_proxys_page"}, R"("body": "<html><body>Please log in to the guest network</body></html>")",
     Outcome::TriedAgain},
    {{"an_empty_answer"}, R"("body": "")", Outcome::TriedAgain},
};

// A kept release asks for its card's record first and goes only while the
// record names her, in any spelling; any other holder settles it unsent,
// told, and one the kiosk cannot read asks the staff to check the card. A
// server that refuses the kiosk the record leaves it to the staff, told
// once; a refusal of the kiosk's credentials, or an answer that is no JSON,
// is a failed try: the record is asked for again.
class CardRecordAnswerTest : public HeldReleaseTest, public testing::WithParamInterface<CardRecordAnswer>
{
};

TEST_P(CardRecordAnswerTest, AKeptReleaseGoesOnlyWhileItsCardsRecordNamesItsMember)
{
    primary.clearRequests();
    primary.setControl(QByteArray(R"({"routes": [{"method": "GET", "path": "mach-api/cards/17/", )")
                       + GetParam().answer + "}]}");
    const QString record = SendKeptRelease(kCardId, kMemberId, primary);
    Settle(CommunicationCtrl::UploadWorker);
    const Outcome outcome = GetParam().outcome;
    EXPECT_EQ(Releases(), outcome == Outcome::Released ? 1u : 0u);
    EXPECT_EQ(QFile::exists(record), outcome == Outcome::LeftToStaff || outcome == Outcome::TriedAgain);
    EXPECT_EQ(TimesLogged("(record 17) names another holder than member 42"),
              outcome == Outcome::SettledAndTold ? 1 : 0);
    EXPECT_EQ(TimesLogged("the kiosk cannot read whom the server's record of its card (record 17) names as its "
                          "holder. Look the card up on the server and release it by hand if it is still member 42's."),
              outcome == Outcome::SettledForStaff ? 1 : 0);
    EXPECT_EQ(TimesTold(), outcome == Outcome::TriedAgain ? 1 : 0);
    EXPECT_EQ(RetryTimer().isActive(), outcome == Outcome::TriedAgain);

    // However long the kiosk runs on, the staff's release is not sent.
    now += kiosk::RetryBackOff::kLongestWaitMs * 4;
    ctrl->HeldReleases().SendDue();
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_EQ(TimesLogged("waits for the staff: the server refuses the kiosk the record of its card (record 17"),
              outcome == Outcome::LeftToStaff ? 1 : 0);
    // The staff's step names the release's own file by its path in the
    // settings folder.
    const QString step = QStringLiteral("Look the card up on the server, release it by hand if it is still member "
                                        "42's, and either way delete the release's file %1 in the settings folder.")
                             .arg(QDir(SettingsFolder()).relativeFilePath(record));
    EXPECT_TRUE(step.contains(QStringLiteral(" CardReleases/"))) << step.toStdString();
    EXPECT_EQ(TimesLogged(step.toUtf8().constData()), outcome == Outcome::LeftToStaff ? 1 : 0);
    const auto sent = RequestLines(primary);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "GET mach-api/cards/17/"), outcome == Outcome::TriedAgain ? 2 : 1);
    if (outcome == Outcome::LeftToStaff) {
        EXPECT_EQ(sent, std::vector<std::string>{"GET mach-api/cards/17/"});
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, CardRecordAnswerTest, testing::ValuesIn(kCardRecordAnswers),
                         kiosktest::CaseName{});


// Releases pile up while their server is down. After the failure of them
// all, one release at a time probes the server, on the server's growing
// wait; once the server answers it the others go, each once, and the outage
// is told in one line.
TEST_F(HeldReleaseTest, ReleasesForADownServerProbeItOneAtATimeAndGoWhenItAnswers)
{
    constexpr int kHeld = 20;
    const auto sent = [this](const char *method) {
        const auto requests = kiosktest::RequestsBesidesMarkers(primary);
        return std::count_if(requests.begin(), requests.end(),
                             [&](const kiosktest::LoggedRequest &r) { return r.method == QLatin1String(method); });
    };
    primary.setFaults({kCardRecordOrRelease.With({.status = 503})});
    for (int card = 100; card < 100 + kHeld; ++card)
        SendKeptRelease(card, kMemberId, primary);
    ASSERT_TRUE(WaitForRequests(primary, kHeld));
    Settle(CommunicationCtrl::UploadWorker);
    ASSERT_EQ(Records().size(), kHeld);

    for (const int wait : {30'000, 60'000, 120'000}) {
        SCOPED_TRACE(wait);
        EXPECT_EQ(RetryTimer().interval(), wait);
        primary.clearRequests();
        now += RetryTimer().interval();
        ctrl->HeldReleases().SendDue();
        ASSERT_TRUE(WaitForRequests(primary, 1));
        Settle(CommunicationCtrl::UploadWorker);
        EXPECT_EQ(RequestLines(primary).size(), 1u) << "one release probes the server";
        // However often the releases are looked at meanwhile.
        ctrl->HeldReleases().SendDue();
        Settle(CommunicationCtrl::UploadWorker);
        EXPECT_EQ(RequestLines(primary).size(), 1u);
    }

    primary.setControl("{}");
    primary.clearRequests();
    now += RetryTimer().interval();
    ctrl->HeldReleases().SendDue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Records().isEmpty(); }, kiosktest::kEventTimeoutMs));
    Settle(CommunicationCtrl::UploadWorker);
    // Each asks whose its card is (none of these has a record there) and goes once.
    EXPECT_EQ(sent("GET"), kHeld);
    EXPECT_EQ(sent("DELETE"), kHeld);
    EXPECT_FALSE(RetryTimer().isActive());
    EXPECT_EQ(TimesTold(), 1);
}

}

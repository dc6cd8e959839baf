#include "common/DispatchFixture.h"
#include "common/NamedCase.h"
#include "common/Waits.h"

#include "model/webPerson.h"
#include "platform/MainForm.h"
#include "catalogue/Catalogues.h"
#include "comm/WebResultCodes.h"
#include "settings/Globals.h"

#include <QTest>

using kiosktest::DispatchTest;
using kiosktest::FixtureServer;

namespace {

using Texts = std::vector<std::string>;

// The requests the server saw, as "path?query".
Texts Log(const FixtureServer &server)
{
    Texts log;
    for (const kiosktest::LoggedRequest &r : kiosktest::RequestsBesidesMarkers(server))
        log.push_back((r.rawPath + (r.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + r.rawQuery)).toStdString());
    return log;
}

Texts Shown(const kiosktest::NoticeRecorder &notice)
{
    Texts shown;
    for (const QString &text : notice.shown)
        shown.push_back(text.toStdString());
    return shown;
}

const std::string kAnna = "mach-api/users/?username=anna&password=anna-pw";
const std::string kAnnaPrograms = "mach-api/trainings/?userid=42";
const std::string kAnnaToday = "mach-api/trainings/?userid=42&fortoday=1";
const std::string kAnnaLastVisit = "mach-api/visits/?userid=42&last=1";
const std::string kAnnaFirstVisit = "mach-api/v1/visits/?o=login&page_size=1&training_program__id=12";
const std::string kAnnaMessages = "mach-api/messages/?recipientid=42&inbox";

// The login tests' activities are strength exercises of the catalogue.
class LoginChain : public DispatchTest
{
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        for (const int id : {101, 102, 103}) {
            webAvailable_Activity strength;
            strength.SetId(id);
            strength.SetActivityType(1);
            gAvailableActivities[id] = strength;
        }
    }

    // Logs in by name and waits for the first result.
    void LogIn(const char *user, const char *password)
    {
        ctrl->RequestUserByName(QString::fromLatin1(user), QString::fromLatin1(password));
        WaitForResults(1);
    }
    // Makes sure nothing more arrives after the results seen.
    void ExpectNoMoreResults()
    {
        const size_t seen = mainForm.messages.size();
        Settle();
        EXPECT_EQ(mainForm.messages.size(), seen);
    }
    // A fault answer on the primary server for requests of the path.
    void Fail(const char *path, int status, const char *body)
    {
        primary.setFaults({{.path = path, .status = status, .body = body}});
    }
    const webPerson &Member() const { return *ctrl->GetPerson(); }
};

TEST_F(LoginChain, ByNameRunsEveryStepInOrderAndReportsZeroOnce)
{
    LogIn("anna", "anna-pw");
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{0});
    EXPECT_EQ(Log(primary),
              (Texts{kAnna, kAnnaPrograms, kAnnaToday, kAnnaLastVisit, kAnnaFirstVisit, kAnnaMessages}));
    EXPECT_TRUE(Log(alternative).empty());
    EXPECT_TRUE(notice.shown.isEmpty());
    EXPECT_EQ(notice.closed, 1); // the please-wait text, before the messages are read

    ASSERT_NE(ctrl->GetPerson(), nullptr);
    EXPECT_EQ(Member().GetId(), 42);
    EXPECT_EQ(Member().GetFirstName(), "Anna");
    EXPECT_EQ(Member().GetCardId(), 0);
    const auto &programs = Member().GetTrainingPrograms();
    ASSERT_EQ(programs.size(), 2u); // the active program, then today's extra one
    EXPECT_EQ(programs[0]->GetId(), 12);
    EXPECT_FALSE(programs[0]->GetForToday());
    EXPECT_EQ(programs[0]->GetActivities().size(), 2u);
    EXPECT_EQ(programs[1]->GetId(), 14);
    EXPECT_TRUE(programs[1]->GetForToday());
    EXPECT_EQ(Member().GetCurrentProgramId(), 12);
    ASSERT_NE(Member().GetLastVisit(), nullptr);
    EXPECT_EQ(Member().GetLastVisit()->GetId(), 500);
    ASSERT_NE(Member().GetFirstVisit(), nullptr);
    EXPECT_EQ(Member().GetFirstVisit()->GetId(), 400);
    ASSERT_EQ(Member().GetFirstVisit()->GetActivities().size(), 1u);
    const webTrprogSettings *firstSettings = Member().GetFirstVisit()->GetActivities()[0]->GetSettings();
    ASSERT_NE(firstSettings, nullptr);
    EXPECT_EQ(firstSettings->GetResults().size(), 2u);
    ASSERT_EQ(Member().GetMails().size(), 1u);
    EXPECT_EQ(Member().GetMails()[0]->GetSubject(), "Welcome");
}

TEST_F(LoginChain, ByCardFindsTheCardsMember)
{
    ctrl->RequestUserByCard("04A1B2C3");
    WaitForResults(1);
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{0});
    const Texts log = Log(primary);
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "mach-api/users/?cardrfid=04A1B2C3");
    EXPECT_EQ(Member().GetCardId(), 17);
}

// A visit of no program is the program's first visit too; no visit at all
// goes straight on to the messages.
TEST_F(LoginChain, WithoutAProgramVisitTheFirstVisitIsNotAskedFor)
{
    LogIn("bert", "bert-pw");
    EXPECT_EQ(Codes(), std::vector<int>{0});
    EXPECT_EQ(Log(primary).back(), "mach-api/messages/?recipientid=43&inbox");
    EXPECT_EQ(Log(primary).size(), 5u);
    ASSERT_NE(Member().GetLastVisit(), nullptr);
    EXPECT_EQ(Member().GetFirstVisit(), Member().GetLastVisit());

    primary.clearRequests();
    mainForm.messages.clear();
    LogIn("cecilia", "cecilia-pw");
    EXPECT_EQ(Codes(), std::vector<int>{0});
    EXPECT_EQ(Log(primary).size(), 5u);
    EXPECT_EQ(Member().GetLastVisit(), nullptr);
    EXPECT_EQ(Member().GetFirstVisit(), nullptr);
}

TEST_F(LoginChain, NoProgramsShowTheProgramErrorAndReportMinus2)
{
    LogIn("dora", "dora-pw");
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{-2});
    EXPECT_EQ(Shown(notice), Texts{Text("_ERROR_GETTING_TRPROG").toStdString()});
    EXPECT_FALSE(Text("_ERROR_GETTING_TRPROG").isEmpty());
    EXPECT_EQ(Log(primary).size(), 2u);
}

TEST_F(LoginChain, NoTodaysProgramsEndTheLoginTheSameWay)
{
    primary.setControl(R"({"routes": [{"path": "mach-api/trainings/", "query": {"fortoday": "1"}, "body": []}]})");
    LogIn("anna", "anna-pw");
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{-2});
    EXPECT_EQ(Shown(notice), Texts{Text("_ERROR_GETTING_TRPROG").toStdString()});
    EXPECT_EQ(Log(primary).size(), 3u);
}

// A server that refuses the programs refuses the login itself (-1): the
// member's login text shows and a smart card is marked public, not the
// program error of an unreadable answer.
TEST_F(LoginChain, RefusedProgramsRefuseTheLogin)
{
    struct Case
    {
        const char *name;
        kiosktest::Fault refusal;
        size_t requests;
    };
    const Case cases[] = {
        {"every programs' read", {.path = "mach-api/trainings/", .status = 500, .body = "Server error"}, 2},
        {"today's programs' read",
         {.path = "mach-api/trainings/", .query = {{"fortoday", "1"}}, .status = 500, .body = "Server error"},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        mainForm.messages.clear();
        notice.shown.clear();
        primary.setFaults({c.refusal});
        LogIn("anna", "anna-pw");
        ExpectNoMoreResults();
        EXPECT_EQ(Codes(), std::vector<int>{-1});
        EXPECT_EQ(Shown(notice), Texts{"Server error"});
        EXPECT_EQ(Log(primary).size(), c.requests);
    }
}

TEST_F(LoginChain, RejectedCredentialsShowTheAnswerAndAreNotTriedElsewhere)
{
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    Fail("mach-api/users/", 400, "Bad user name or password");
    LogIn("anna", "wrong");
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{-1});
    EXPECT_EQ(Shown(notice), Texts{"Bad user name or password"});
    EXPECT_TRUE(Log(alternative).empty());
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
}

TEST_F(LoginChain, UnknownMemberIsLookedForOnceOnTheAlternativeServer)
{
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    LogIn("nobody", "x");
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{-1});
    EXPECT_EQ(Log(primary), Texts{"mach-api/users/?username=nobody&password=x"});
    EXPECT_EQ(Log(alternative), Texts{"mach-api/users/?username=nobody&password=x"});
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    EXPECT_TRUE(notice.shown.isEmpty());

    // Back on the primary server: the next request goes there.
    primary.clearRequests();
    mainForm.messages.clear();
    LogIn("anna", "anna-pw");
    EXPECT_EQ(Log(primary).size(), 6u);
    EXPECT_EQ(Log(alternative).size(), 1u);
}

TEST_F(LoginChain, MemberFoundOnTheAlternativeServerStaysThere)
{
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    primary.setControl(R"({"routes": [{"path": "mach-api/users/", "body": []}]})");
    ctrl->RequestUserByCard("04A1B2C3");
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{0});
    EXPECT_EQ(Log(primary), Texts{"mach-api/users/?cardrfid=04A1B2C3"});
    const Texts there = Log(alternative);
    ASSERT_EQ(there.size(), 6u);
    EXPECT_EQ(there[0], "mach-api/users/?cardrfid=04A1B2C3");
    EXPECT_EQ(there[5], kAnnaMessages);
    EXPECT_TRUE(ctrl->MainGroupOnAlternative());
    EXPECT_EQ(Member().GetCardId(), 17);
}

// Her classes are her server's: the schedule is asked there, with her stay,
// also once the main group has been moved back to the primary; and a schedule
// answered after she left fills nothing and reports nothing.
TEST_F(LoginChain, TheClassScheduleOfAMemberFoundOnTheAlternativeIsAskedThere)
{
    const std::string schedule = "mach-api/available_scheduled_activities/?nextthirtydays";
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    primary.setControl(R"({"routes": [{"path": "mach-api/users/", "body": []}]})");
    ctrl->RequestUserByCard("04A1B2C3");
    WaitForResults(1);
    ASSERT_TRUE(ctrl->MainGroupOnAlternative());
    ctrl->SwitchToPrimaryServer();
    ASSERT_FALSE(ctrl->MainGroupOnAlternative());

    ctrl->RequestClassSchedule();
    WaitForResults(2);
    EXPECT_EQ(Codes().back(), REQ_CLASS_SCHEDULE);
    EXPECT_EQ(Log(alternative).back(), schedule);
    EXPECT_EQ(Log(primary), Texts{"mach-api/users/?cardrfid=04A1B2C3"});
    EXPECT_FALSE(ctrl->GetScheduledActivities().empty());

    alternative.setFaults({{.path = "mach-api/available_scheduled_activities/", .hold = true}});
    ctrl->RequestClassSchedule();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Log(alternative).size() == 8; }, kiosktest::kEventTimeoutMs));
    ctrl->EndCurrentStay();
    EXPECT_TRUE(ctrl->GetScheduledActivities().empty()) << "the schedule went with her stay";
    alternative.setControl("{}");
    Settle();
    EXPECT_EQ(Log(alternative).back(), schedule) << "the held schedule was answered";
    EXPECT_EQ(Codes().size(), 2u) << "her late schedule was dropped";
    EXPECT_TRUE(ctrl->GetScheduledActivities().empty());
}

// A member known only on the alternative logs in. A round that falls due
// while her chain runs (the reconnect timer's, a return of the servers)
// waits until her stay is over: the rest of her chain, and her screens, ask
// the alternative, where her id is hers, not the primary's member's.
TEST_F(LoginChain, ARoundThatFallsDueWaitsForTheMembersStay)
{
    const struct
    {
        const char *name;
        bool reconnect; // else a return of the servers
    } cases[] = {{"reconnect", true}, {"restore", false}};
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    primary.setControl(R"({"routes": [{"path": "mach-api/users/", "body": []}]})");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        primary.clearRequests();
        alternative.clearRequests();
        mainForm.messages.clear();
        // Her programs come late: the round falls due while they are read.
        alternative.setFaults({{.path = "mach-api/trainings/", .delay = 1}});
        ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Log(alternative).size() == 2; }, kiosktest::kEventTimeoutMs));
        if (c.reconnect)
            ctrl->ReconnectAll(gAddress, gAuthUsername, gAuthPassword);
        else
            ctrl->RestoreServers();
        WaitForResults(1);
        EXPECT_EQ(Codes(), std::vector<int>{0});
        EXPECT_EQ(Log(primary), Texts{kAnna});
        EXPECT_EQ(Log(alternative), (Texts{kAnna, kAnnaPrograms, kAnnaToday, kAnnaLastVisit, kAnnaFirstVisit,
                                           kAnnaMessages}));
        EXPECT_TRUE(ctrl->MainGroupOnAlternative());
        // Her screens ask where she is.
        ctrl->RequestBookings(QStringLiteral("?userid=42"));
        Settle();
        EXPECT_EQ(Log(alternative).back(), "mach-api/scheduled_activities/?userid=42");
        EXPECT_EQ(Log(primary), Texts{kAnna});

        // Once she has gone, the round runs.
        mainForm.messages.clear();
        ctrl->EndCurrentStay();
        if (c.reconnect) {
            WaitForResults(1);
            EXPECT_EQ(Codes(), std::vector<int>{REQ_CONFIG});
            EXPECT_EQ(Log(primary)[1], "mach-api/available_activities/");
            ctrl->RestoreServers();
        }
        EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    }
    alternative.setControl("{}");
}

namespace {

// What else moves, or may move, the workers where a login begins or runs.
enum class Meet { AlternativeRoundHeldUp, GroupMovedMidChain, GroupLeftOnTheAlternative };

struct ServerMeet : kiosktest::NamedCase
{
    Meet meet;
};

class LoginServers : public LoginChain, public testing::WithParamInterface<ServerMeet>
{
protected:
    // The login chain's own requests a server saw.
    static Texts ChainRequests(const FixtureServer &server)
    {
        Texts chain;
        for (const std::string &request : Log(server)) {
            for (const char *prefix : {"mach-api/users/", "mach-api/trainings/", "mach-api/visits/",
                                       "mach-api/v1/visits/", "mach-api/messages/"})
                if (request.starts_with(prefix))
                    chain.push_back(request);
        }
        return chain;
    }
};

}

// A login goes to the servers logins are given, and only there: the
// alternative's catalogue round under way neither holds it up nor takes it
// along, a move of the main group while it runs leaves its requests where
// they were, and the main group that the last stay left on the alternative
// is back on the primary when it begins (anna is known there only then).
TEST_P(LoginServers, TheChainGoesWhereLoginsGoWhateverElseMovesTheWorkers)
{
    const Meet meet = GetParam().meet;
    const bool onAlternative = meet == Meet::GroupLeftOnTheAlternative;
    ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
    if (meet == Meet::AlternativeRoundHeldUp) {
        alternative.setFaults({{.path = "mach-api/equipments/", .hold = true}});
        ASSERT_TRUE(ctrl->ReloadAlternativeCatalogues());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alternative.requests().empty(); }, kiosktest::kEventTimeoutMs));
    } else if (onAlternative) {
        primary.setControl(R"({"routes": [{"path": "mach-api/users/", "body": []}]})");
        ctrl->SwitchToAlternativeServer();
    }
    ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    if (meet == Meet::GroupMovedMidChain)
        ctrl->SwitchToAlternativeServer();
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{0});
    const Texts chain = {kAnna, kAnnaPrograms, kAnnaToday, kAnnaLastVisit, kAnnaFirstVisit, kAnnaMessages};
    EXPECT_EQ(ChainRequests(onAlternative ? alternative : primary), chain);
    EXPECT_EQ(ChainRequests(onAlternative ? primary : alternative), onAlternative ? Texts{kAnna} : Texts{});
    if (meet == Meet::AlternativeRoundHeldUp) {
        EXPECT_EQ(Log(alternative).size(), 1U) << "the round is still held up";
        alternative.setControl("{}");
        WaitForResults(2);
        EXPECT_EQ(Codes()[1], kiosk::WebResult::AlternativeRoundEnded);
    }
}

INSTANTIATE_TEST_SUITE_P(Meets, LoginServers,
                         testing::Values(ServerMeet{{"AlternativeRoundHeldUp"}, Meet::AlternativeRoundHeldUp},
                                         ServerMeet{{"GroupMovedMidChain"}, Meet::GroupMovedMidChain},
                                         ServerMeet{{"GroupLeftOnTheAlternative"}, Meet::GroupLeftOnTheAlternative}),
                         kiosktest::CaseName{});

// A reconnect held over a stay in which the settings gave the server new
// credentials goes with those.
TEST_F(LoginChain, AHeldReconnectGoesWithTheAccountTheSettingsNameThen)
{
    LogIn("anna", "anna-pw");
    ctrl->ReconnectAll(primary.address(), FixtureServer::kUser, FixtureServer::kPassword);
    ctrl->UseServerAccounts({primary.address(), QStringLiteral("staff"), QStringLiteral("new-secret")}, {});
    primary.clearRequests();
    ctrl->EndCurrentStay();
    Settle();
    const std::vector<kiosktest::LoggedRequest> asked = kiosktest::RequestsBesidesMarkers(primary);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].path, "mach-api/available_activities/");
    EXPECT_EQ(asked[0].user, "staff");
}

TEST_F(LoginChain, WithoutAnAlternativeServerAnUnknownMemberFailsAtOnce)
{
    LogIn("nobody", "x");
    EXPECT_EQ(Codes(), std::vector<int>{-1});
    EXPECT_TRUE(Log(alternative).empty());
}

TEST_F(LoginChain, UnresolvableServerReportsMinus65AndStops)
{
    ctrl->SetServerAccount(QStringLiteral("no-such-host.invalid"), QStringLiteral("kiosk"), QStringLiteral("x"));
    ctrl->SwitchToPrimaryServer();
    LogIn("anna", "anna-pw");
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{-65});
    EXPECT_EQ(mainForm.messages[0].lParam, 12007);
    EXPECT_TRUE(notice.shown.isEmpty());
}

// A failed step after the programs still ends the login with 0.
TEST_F(LoginChain, LaterStepsFailIntoTheEndOfTheChain)
{
    struct Case
    {
        const char *path;
        int status;
        const char *body;
        std::string shown;
        size_t requests;
    };
    const Case cases[] = {
        {"mach-api/visits/", 500, "Server error", "Server error", 4},
        {"mach-api/visits/", 200, "not json", Text("_ERROR_GETTING_LASTVISIT").toStdString(), 4},
        {"mach-api/v1/visits/", 503, "Busy", "Busy", 5},
        {"mach-api/v1/visits/", 200, "{}", Text("_ERROR_GETTING_LASTVISIT").toStdString(), 5},
        {"mach-api/messages/", 500, "No messages today", "No messages today", 6},
        {"mach-api/messages/", 200, "[{}]", Text("_ERROR_GETTING_ALLMAIL").toStdString(), 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body);
        primary.clearRequests();
        mainForm.messages.clear();
        notice.shown.clear();
        Fail(c.path, c.status, c.body);
        LogIn("anna", "anna-pw");
        ExpectNoMoreResults();
        EXPECT_EQ(Codes(), std::vector<int>{0});
        EXPECT_EQ(Shown(notice), Texts{c.shown});
        EXPECT_EQ(Log(primary).size(), c.requests);
    }
}

// The first visit's answer that is no JSON at all does not keep the messages away.
TEST_F(LoginChain, UnreadableFirstVisitGoesOnWithTheMessages)
{
    Fail("mach-api/v1/visits/", 200, "<html>");
    LogIn("anna", "anna-pw");
    EXPECT_EQ(Codes(), std::vector<int>{0});
    EXPECT_EQ(Log(primary).back(), kAnnaMessages);
    EXPECT_TRUE(notice.shown.isEmpty());
}

TEST_F(LoginChain, UnreadableLoginAnswersFailTheirStep)
{
    Fail("mach-api/users/", 200, "<html>");
    LogIn("anna", "anna-pw");
    EXPECT_EQ(Codes(), std::vector<int>{-1});

    mainForm.messages.clear();
    notice.shown.clear();
    Fail("mach-api/trainings/", 200, "<html>");
    LogIn("anna", "anna-pw");
    EXPECT_EQ(Codes(), std::vector<int>{-2});
    EXPECT_EQ(Shown(notice), Texts{Text("_ERROR_GETTING_TRPROG").toStdString()});
}

// One login at a time: a card presented while a name login runs is refused,
// and the member who logged in gets only their own data.
TEST_F(LoginChain, ASecondLoginWhileOneRunsIsRefused)
{
    primary.setFaults({{.path = "mach-api/users/", .delay = 0.3}});
    ASSERT_TRUE(ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    EXPECT_FALSE(ctrl->RequestUserByCard("04A1B2C3"));
    EXPECT_FALSE(ctrl->RequestUserByName(QStringLiteral("cecilia"), QStringLiteral("cecilia-pw")));
    WaitForResults(1);
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{0});
    EXPECT_EQ(Log(primary),
              (Texts{kAnna, kAnnaPrograms, kAnnaToday, kAnnaLastVisit, kAnnaFirstVisit, kAnnaMessages}));
    EXPECT_EQ(Member().GetFirstName(), "Anna");

    // Once it has ended, the next login runs.
    mainForm.messages.clear();
    ctrl->EndCurrentStay();
    EXPECT_TRUE(ctrl->RequestUserByCard("04A1B2C3"));
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{0});
}

// A login given up half-way (the member logged out, the login refused) drops
// what its steps still bring: the next member's chain runs on its own and
// receives none of it.
TEST_F(LoginChain, AnswersOfAGivenUpLoginAreDropped)
{
    primary.setFaults({{.path = "mach-api/trainings/", .query = {{"userid", "42"}}, .delay = 0.4}});
    ASSERT_TRUE(ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("anna-pw")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return primary.requests().size() == 2; }, kiosktest::kEventTimeoutMs));
    ctrl->EndCurrentStay();
    ASSERT_TRUE(ctrl->RequestUserByName(QStringLiteral("cecilia"), QStringLiteral("cecilia-pw")));
    WaitForResults(1);
    // The given-up step's delayed answer is ahead of the markers on the worker.
    ExpectNoMoreResults();
    EXPECT_EQ(Codes(), std::vector<int>{0});
    EXPECT_EQ(Member().GetFirstName(), "Cecilia");
    ASSERT_EQ(Member().GetTrainingPrograms().size(), 1u);
    EXPECT_EQ(Member().GetTrainingPrograms()[0]->GetId(), 20);
}

TEST_F(LoginChain, TheChainGoesOnWithoutAMainForm)
{
    kiosk::setMainForm(nullptr);
    ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return primary.requests().size() == 6; }, kiosktest::kEventTimeoutMs));
    EXPECT_TRUE(mainForm.messages.empty());
}

}

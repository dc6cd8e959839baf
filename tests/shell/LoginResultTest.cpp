#include "common/ui/HomeTestSupport.h"

#include "card/CardResultLedger.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/NumberedAnswerEvent.h"
#include "comm/StayReportEvent.h"
#include "comm/WebResultCodes.h"
#include "common/NamedCase.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "platform/MainForm.h"
#include "platform/WindowMessage.h"
#include "shell/LoginCompletion.h"
#include "shell/LoginResultHandler.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "settings/Globals.h"
#include "settings/KioskLog.h"
#include "ui_TErrorFrm.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <map>
#include <utility>

namespace {

using hometest::LoginFormTest;

// A form the login screen passes results on to, recording what reached it.
class RecordingForm : public QWidget
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() != kiosk::WindowMessageEvent::eventType())
            return QWidget::event(event);
        const auto &message = *static_cast<kiosk::WindowMessageEvent *>(event);
        codes.push_back(long(message.wParam()));
        lParams.push_back(long(message.lParam()));
        return true;
    }
    std::vector<long> codes;
    std::vector<long> lParams;
};

class FakeUpload : public kiosk::CardResultUpload
{
public:
    bool TakeCardResults(bool &visitInProgress) override
    {
        visitInProgress = carriesResults;
        ++takes;
        return sends;
    }
    void ContinueUpload(int ticket, int httpStatus) override { continued.emplace_back(ticket, httpStatus); }

    bool carriesResults = false;
    bool sends = false;
    int takes = 0;
    std::vector<std::pair<int, int>> continued;
};

class LoginResultTest : public LoginFormTest
{
protected:
    LoginResultTest() { kiosk::CardResultUpload::Set(&upload); }
    ~LoginResultTest() override
    {
        kiosk::CardResultUpload::Set(nullptr);
        form->registerForm = nullptr;
        form->homeScreen = nullptr;
    }

    void OpenHomeScreen()
    {
        form->loginResults->LoginStarted();
        ResultOfStay(0);
        ASSERT_NE(Home(), nullptr);
        ASSERT_TRUE(Home()->isVisible());
    }

    FakeUpload upload;
    RecordingForm signUp;
    RecordingForm recordingHome;
};

TEST_F(LoginResultTest, ConnectionFailuresShowTheirNumberAndStartTheReconnect)
{
    Result(-65, 400);
    EXPECT_EQ(ErrorFormText(), QStringLiteral("Something went wrong. Error code: 400"));
    EXPECT_TRUE(form->TimerReconnectToServer.enabled());
    Result(999);
    EXPECT_EQ(ErrorFormText(), QStringLiteral("Connection to the server works."));
    EXPECT_FALSE(form->TimerReconnectToServer.enabled());
    Result(-1001, 0);
    EXPECT_EQ(ErrorFormText(), QStringLiteral("Something went wrong. Error code: 0"));
    EXPECT_TRUE(form->TimerReconnectToServer.enabled());
    Result(-999);
    EXPECT_EQ(ErrorFormText(), QStringLiteral("Could not connect to the server."));
    EXPECT_TRUE(form->TimerReconnectToServer.enabled());
}

// A failure that comes while another notice shows (the sign-up's
// please-wait) takes its place, with the time left of its countdown, and
// counts as told though the countdown ends before the test looks again.
TEST_F(LoginResultTest, AFailureOverANoticeStillShowingIsTold)
{
    const qsizetype shownBefore = ErrorFormShows().size();
    ErrorFrm->ShowLockedMessage(QStringLiteral("Please wait..."), false, false);
    Result(-65, 400);
    ASSERT_TRUE(hometest::RunUntil([] { return !ErrorFrm->isVisible(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(ErrorFormShows().mid(shownBefore),
              (QStringList{"Please wait...", "Something went wrong. Error code: 400"}));
}

TEST_F(LoginResultTest, TheFirstRowsAreHandledBeforeTheSignUpFormGetsItsTurn)
{
    form->registerForm = &signUp;
    form->homeScreen = &recordingHome;
    signUp.show();
    recordingHome.show();
    const long toHome[] = {130, -130, 131, -131, 779, -779, kiosk::WebResult::CardOwnerUnknown, 122, -122, 121, -121};
    for (const long code : toHome)
        Result(code, 3);
    for (const long code : {-999L, 999L, -1001L, 715L, 714L})
        Result(code);
    kiosk::NumberedAnswerEvent resultAnswer(REQ_SEND_VISIT_ACTIVITY, 5, 200);
    QCoreApplication::sendEvent(form.get(), &resultAnswer);
    EXPECT_EQ(recordingHome.codes, std::vector<long>(std::begin(toHome), std::end(toHome)));
    EXPECT_EQ(recordingHome.lParams, std::vector<long>(std::size(toHome), 3));
    EXPECT_TRUE(signUp.codes.empty());
    EXPECT_EQ(upload.continued, (std::vector<std::pair<int, int>>{{5, 200}}))
        << "714 goes on with the card result upload whose number it carries; a plain 714 is nobody's";
    // A request without an answer is shown and reconnected here; the sign-up
    // hears of its own request's failure by that request's number.
    form->TimerReconnectToServer.setEnabled(false);
    Result(-65);
    EXPECT_TRUE(form->TimerReconnectToServer.enabled());
    EXPECT_TRUE(signUp.codes.empty());

    const long toSignUp[] = {0, 7, -7, 120, -678, 109, -109, -5, -1, -2, 108, -143};
    for (const long code : toSignUp)
        Result(code);
    EXPECT_EQ(signUp.codes, std::vector<long>(std::begin(toSignUp), std::end(toSignUp)));
    EXPECT_EQ(recordingHome.codes.size(), std::size(toHome));
    EXPECT_NE(CommunicationCtrl::GetInstance()->GetPerson(), nullptr) << "no row below the sign-up form ran";
    EXPECT_TRUE(readers.commands.isEmpty());
}

// The login chain's end is its login's, whatever screen shows: a sign-up
// opened over the login screen meanwhile does not swallow it, and the kiosk
// takes the next login afterwards.
TEST_F(LoginResultTest, TheLoginChainsEndReachesTheLoginOverTheSignUp)
{
    form->registerForm = &signUp;
    signUp.show();
    const struct
    {
        long code;
        bool home;
    } ends[] = {{kiosk::WebResult::LoginChainEnded, true},
                {kiosk::WebResult::LoginRefused, false},
                {kiosk::WebResult::ProgramsNotRead, false}};
    for (const auto &end : ends) {
        SCOPED_TRACE(end.code);
        LogInJane();
        form->loginResults->LoginStarted();
        ResultOfStay(end.code);
        EXPECT_TRUE(signUp.codes.empty());
        EXPECT_FALSE(form->loginResults->LoginUnderWay());
        EXPECT_EQ(Home() != nullptr && Home()->isVisible(), end.home);
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson() != nullptr, end.home);
        form->loginResults->Completion().DisposeHomeScreen();
    }
}

// A request without an answer is told on the login screen only: the home
// screen's waiting requests hear of their own failures by their numbers, so
// another request's is nobody's there.
TEST_F(LoginResultTest, ARequestWithoutAnAnswerIsToldWithoutReachingTheHomeScreen)
{
    form->homeScreen = &recordingHome;
    recordingHome.show();
    Result(kiosk::WebResult::TransportFailure, 502);
    EXPECT_EQ(ErrorFormText(), QStringLiteral("Something went wrong. Error code: 502"));
    EXPECT_TRUE(recordingHome.codes.empty());
}

namespace {

// Records the results the controller posts to the main form, on their way.
class ResultWatch : public QObject
{
public:
    explicit ResultWatch(QObject &form) : form(form) { form.installEventFilter(this); }
    ~ResultWatch() override { form.removeEventFilter(this); }

    std::vector<std::pair<long, long>> results; // code and lParam

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == kiosk::WindowMessageEvent::eventType()) {
            const auto &message = *static_cast<kiosk::WindowMessageEvent *>(event);
            if (message.msg() == WM_KIOSK_WEB_RESULT)
                results.emplace_back(long(message.wParam()), long(message.lParam()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QObject &form;
};

// A request its caller waits for by number, and how its failure is told.
struct NumberedRequest : kiosktest::NamedCase
{
    std::function<int(CommunicationCtrl &)> send; // returns the request's number
    long failure;                                 // the code its failure is reported with
};

}

// Whatever the request, an exchange the server drops is its caller's failure,
// told by its number alone: the kiosk shows no lost connection ("Something
// went wrong") and starts no reconnect round for it.
TEST_F(LoginResultTest, ANumberedRequestsFailureReachesOnlyItsCaller)
{
    using C = CommunicationCtrl;
    const NumberedRequest requests[] = {
        {{"booking"}, [](C &c) { return c.BookClass({}, "{}", "POST"); }, -REQ_BOOK_CLASS},
        {{"cancellation"}, [](C &c) { return c.CancelBooking("77/", {}, "DELETE"); }, -REQ_CANCEL_BOOKING},
        {{"bookings_read_for_a_booking"},
         [](C &c) {
             c.RequestBookings(QStringLiteral("?userid=42&nextthirtydays"), 9000);
             return 9000;
         },
         -REQ_BOOKINGS},
        {{"new_member"}, [](C &c) { return c.RegisterUser({}, "{}", "POST"); }, -REQ_REGISTER_USER},
        {{"first_program"}, [](C &c) { return c.CreateTrainingProgram({}, "{}", "POST"); },
         -REQ_CREATE_TRAINING_PROGRAM},
        {{"card_assignment"}, [](C &c) { return c.AssignCard("42", "{}", "POST"); }, -REQ_ASSIGN_CARD},
        {{"card_owner_look_up"}, [](C &c) { return c.RequestCardOwner("0C0FFEE0"); },
         kiosk::WebResult::CardOwnerUnknown},
        {{"program_save"}, [](C &c) { return c.SendTrainingProgram("8/", "{}", "PUT"); }, -REQ_SAVE_TRAINING_PROGRAM},
        // Its outcome carries the server's status, 0 for none.
        {{"card_login_upload"}, [](C &c) { return c.SendVisitActivity("55/", "{}", "PUT", std::nullopt); },
         REQ_SEND_VISIT_ACTIVITY},
    };
    server->setFaults({{.drop = true}});
    form->TimerReconnectToServer.setEnabled(false);
    const qsizetype shownBefore = ErrorFormShows().size();
    for (const NumberedRequest &request : requests) {
        SCOPED_TRACE(request.name);
        ResultWatch watch(*form);
        const long number = request.send(*CommunicationCtrl::GetInstance());
        ASSERT_TRUE(hometest::RunUntil([&] { return !watch.results.empty(); }, kiosktest::kEventTimeoutMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(watch.results, (std::vector<std::pair<long, long>>{{request.failure, number}}));
        EXPECT_FALSE(form->TimerReconnectToServer.enabled());
    }
    ASSERT_EQ(upload.continued.size(), 1u);
    EXPECT_EQ(upload.continued[0].second, 0) << "no answer, no status";
    EXPECT_EQ(ErrorFormShows().mid(shownBefore).filter(QStringLiteral("Something went wrong")), QStringList{});
    server->setControl("{}");
}

TEST_F(LoginResultTest, AnswersForAHiddenOrMissingScreenAreDropped)
{
    for (const long code : {7L, -7L, 121L, 122L, 130L, 131L, 779L})
        Result(code);
    form->homeScreen = &recordingHome;
    form->registerForm = &signUp;
    for (const long code : {7L, -7L, 121L, 122L, 130L, 131L, 779L})
        Result(code);
    EXPECT_TRUE(recordingHome.codes.empty());
    EXPECT_TRUE(signUp.codes.empty());
    recordingHome.show();
    Result(7);
    Result(-7);
    EXPECT_EQ(recordingHome.codes, (std::vector<long>{7, -7}));
}

// Only the login chain's own end ends a login: another request's result, a
// failed catalogue round among them, leaves it under way.
TEST_F(LoginResultTest, OnlyTheLoginChainsEndEndsTheLogin)
{
    form->loginResults->LoginStarted();
    for (const long code : {715L, 12345L, -7L, long(kiosk::WebResult::CatalogueFailed)}) {
        Result(code);
        EXPECT_TRUE(form->loginResults->LoginUnderWay()) << code;
    }
    EXPECT_EQ(ErrorFormText(), QStringLiteral("Something went wrong. Error code: 0"))
        << "the catalogue round's failure is told as a connection failure";
    EXPECT_TRUE(form->TimerReconnectToServer.enabled());
    ResultOfStay(kiosk::WebResult::LoginRefused);
    EXPECT_FALSE(form->loginResults->LoginUnderWay());
    EXPECT_TRUE(ErrorFormText().startsWith(QLatin1String("Your login was not accepted.")))
        << ErrorFormText().toStdString();
}

namespace {

// An alternative server that names the kiosk's facility but fails its
// activities, so its catalogues stay missing however often it is asked.
class AlternativeRoundTest : public LoginResultTest
{
protected:
    AlternativeRoundTest()
    {
        alternative.setFaults({{.path = "mach-api/available_activities/", .status = 500}});
        CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
        ctrl->SetAlternativeServerAccount(alternative.address(), kiosktest::FixtureServer::kUser,
                                          kiosktest::FixtureServer::kPassword);
        ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
        kiosk::setMainForm(nullptr); // the catalogue chains report nothing here
    }

    // Waits until the alternative's rounds so far have come and gone; how
    // many asked it for the kiosk's facility.
    size_t AlternativeRounds()
    {
        kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::VersionWorker);
        const auto asked = alternative.requests();
        return size_t(std::count_if(asked.begin(), asked.end(), [](const kiosktest::LoggedRequest &r) {
            return r.path == QLatin1String("mach-api/equipments/") && !r.rawQuery.isEmpty();
        }));
    }

    kiosktest::FixtureServer alternative;
};

}

// The alternative's round runs beside the main group, which stays where it
// is; the reader is set up once it has ended.
TEST_F(AlternativeRoundTest, TheAlternativeServersCataloguesAreLoadedOnceThenTheReaderIsSetUp)
{
    form->TimerReconnectToServer.setEnabled(true);
    Result(120);
    EXPECT_FALSE(form->TimerReconnectToServer.enabled());
    EXPECT_EQ(AlternativeRounds(), 1u);
    EXPECT_FALSE(CommunicationCtrl::GetInstance()->MainGroupOnAlternative());
    EXPECT_TRUE(readers.commands.isEmpty());
    EXPECT_TRUE(gWeightUnit.isEmpty());

    Result(kiosk::WebResult::AlternativeRoundEnded);
    EXPECT_EQ(AlternativeRounds(), 1u);
    EXPECT_EQ(readers.commands, QStringList({"attach observers", "resume"}));
    EXPECT_EQ(gWeightUnit, QStringLiteral("hg"));

    // A reconnect ends the chain again: the observers stay attached once.
    gWeightUnit = QStringLiteral("lb");
    readers.subState = 6; // no reader present
    Result(-678);
    EXPECT_EQ(readers.commands, QStringList({"attach observers", "resume"}));
    EXPECT_EQ(gWeightUnit, QStringLiteral("lb"));
    readers.subState = 0;
    Result(-120);
    EXPECT_EQ(readers.commands, QStringList({"attach observers", "resume", "resume"}));
}

// A card user found on the alternative server is read against its
// catalogues: while they are missing (the server did not answer at start),
// every round of the chain on the primary loads them again; once they are
// in, the chain ends there.
TEST_F(AlternativeRoundTest, TheAlternativeServersCataloguesAreLoadedAgainWhileMissing)
{
    for (size_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Result(120);
        EXPECT_EQ(AlternativeRounds(), round);
        Result(kiosk::WebResult::AlternativeRoundFailed);
        EXPECT_EQ(AlternativeRounds(), round);
    }
    gAvailableActivitiesAlternative[2] = webAvailable_Activity();
    gEquipmentAlternative.push_back(WebMachine());
    Result(120);
    EXPECT_EQ(AlternativeRounds(), 2u);
    EXPECT_FALSE(CommunicationCtrl::GetInstance()->MainGroupOnAlternative());
    ClearCatalogues();
}

namespace {

// Reads waiting for their card user's server, as many as the test says.
class WaitingReads : public kiosk::CardResultLedger
{
public:
    WaitingReads() { Set(this); }
    ~WaitingReads() override { Set(nullptr); }
    bool IsSentOrEarlierReads(const QString &, int) override { return false; }
    bool Confirm(const QString &, int) override { return true; }
    bool MarkDropped(const QString &, const QString &) override { return true; }
    bool MarkExerciseDropped(const QString &, int, const QString &) override { return true; }
    bool MarkDone(const QString &) override { return true; }
    QStringList PendingEntries() override { return pending; }
    bool IsDue(const QString &) override { return false; }
    std::optional<kiosk::ReadVisit> Visit(const QString &) const override { return std::nullopt; }
    bool NoteVisit(const QString &, const kiosk::ReadVisit &) override { return true; }

    QStringList pending;
};

}

// An alternative that logins gave up is asked for its catalogues while card
// reads wait for their users, which it may hold, and no longer once none waits.
TEST_F(AlternativeRoundTest, AGivenUpAlternativeIsAskedOnlyWhileReadsWaitForIt)
{
    WaitingReads reads;
    CommunicationCtrl::GetInstance()->SetAlternativeServerStanding(kiosk::AlternativeServer::GivenUp);
    Result(120);
    EXPECT_EQ(AlternativeRounds(), 0u);
    reads.pending = {QStringLiteral("a-read")};
    Result(120);
    EXPECT_EQ(AlternativeRounds(), 1u);
    Result(kiosk::WebResult::AlternativeRoundFailed);
    reads.pending.clear();
    Result(120);
    EXPECT_EQ(AlternativeRounds(), 1u);
}

namespace {

// How the alternative's round ends once its activities are let go.
struct AlternativeOutcome : kiosktest::NamedCase
{
    std::vector<kiosktest::Fault> release;
    bool fails;
};

// Its outcome reaches the login screen.
class AlternativeOutcomeTest : public AlternativeRoundTest, public testing::WithParamInterface<AlternativeOutcome>
{
protected:
    AlternativeOutcomeTest() { kiosk::setMainForm(form.get()); }
};

}

// The alternative's round ends in its own words, whatever the primary's rounds
// did meanwhile: a primary's round that ends while it runs is the primary's
// (the readers open, its failure starts the reconnect timer), and the
// alternative's end, well or not, leaves that timer and that text alone. Its
// failure is the operator's to hear, once.
TEST_P(AlternativeOutcomeTest, TheAlternativesRoundEndsInItsOwnWords)
{
    const AlternativeOutcome &outcome = GetParam();
    kiosk::SetLogFolder(gSettingsFolder);
    alternative.setFaults({{.path = "mach-api/available_activities/", .hold = true}});
    Result(REQ_CONFIG);
    ASSERT_TRUE(hometest::RunUntil(
        [&] {
            const auto asked = alternative.requests();
            return std::any_of(asked.begin(), asked.end(), [](const kiosktest::LoggedRequest &r) {
                return r.path == QLatin1String("mach-api/available_activities/");
            });
        },
        kiosktest::kEventTimeoutMs));
    Result(REQ_CONFIG);
    EXPECT_EQ(readers.commands, QStringList({"attach observers", "resume"}));
    Result(kiosk::WebResult::TransportFailure, 502);
    ASSERT_TRUE(form->TimerReconnectToServer.enabled());

    alternative.setFaults(outcome.release);
    ASSERT_TRUE(hometest::RunUntil([&] { return readers.commands.size() == 3; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(readers.commands.last(), QStringLiteral("resume"));
    EXPECT_TRUE(form->TimerReconnectToServer.enabled());
    EXPECT_EQ(ErrorFormShows().filter(QStringLiteral("Something went wrong")),
              QStringList{QStringLiteral("Something went wrong. Error code: 502")});
    EXPECT_EQ(AlternativeRounds(), 1u);
    EXPECT_EQ(gAvailableActivitiesAlternative.empty(), outcome.fails);
    const QByteArray log = folders.readFile(gSettingsFolder + QStringLiteral("/Kiosk.log"));
    EXPECT_EQ(log.count("the alternative server's catalogues could not be loaded"), outcome.fails ? 1 : 0)
        << log.constData();
    alternative.setControl("{}");
    ClearCatalogues();
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AlternativeOutcomeTest,
    testing::Values(
        AlternativeOutcome{"Loaded", {}, false},
        AlternativeOutcome{"ServerError", {{.path = "mach-api/available_activities/", .status = 500}}, true},
        AlternativeOutcome{"Dropped", {{.path = "mach-api/available_activities/", .drop = true}}, true}),
    kiosktest::CaseName{});

TEST_F(LoginResultTest, AnRfidReaderIsStartedAtEveryChainEnd)
{
    gReaderType = 0;
    Result(678);
    Result(120);
    EXPECT_EQ(readers.commands, QStringList({"start RFID", "start RFID"}));
}

TEST_F(LoginResultTest, VisitStartSentLogsTheMemberOutWithOrWithoutAHomeScreen)
{
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ctrl->SetAlternativeServerAccount(QStringLiteral("alternative.invalid"), QStringLiteral("kiosk"), QString());
    ctrl->SwitchToAlternativeServer();
    ASSERT_TRUE(ctrl->MainGroupOnAlternative());
    ResultOfStay(-5);
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());

    LogInJane();
    OpenHomeScreen();
    const QPointer<TFormShow_Controller> opened = Home();
    ResultOfStay(-5);
    EXPECT_EQ(form->homeScreen, nullptr);
    EXPECT_FALSE(opened->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
}

TEST_F(LoginResultTest, ARefusedLoginDropsTheMemberAndSaysWhy)
{
    const struct
    {
        unsigned char reader;
        long code;
        const char *text;
        bool okPicture;
        QStringList commands;
    } cases[] = {
        {1, -1, "Your login was not accepted.", true, {"public"}},
        {0, -1, "Your login was not accepted.", false, {}},
        {1, -2, "Your training programs could not be loaded.", true, {}},
        {0, -2, "Your training programs could not be loaded.", false, {}},
    };
    for (const auto &c : cases) {
        gReaderType = c.reader;
        readers.commands.clear();
        delete std::exchange(ErrorFrm, nullptr); // a fresh message form shows no picture of an earlier message
        ErrorFrm = new TErrorFrm;
        LogInJane();
        form->dataAnimFrm->ShowWithText(QStringLiteral("Please wait"), false);
        form->loginResults->LoginStarted();
        ResultOfStay(c.code);
        const auto where = ::testing::Message() << "reader " << int(c.reader) << " code " << c.code;
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr) << where;
        EXPECT_FALSE(form->dataAnimFrm->isVisible()) << where;
        EXPECT_TRUE(ErrorFormText().startsWith(QLatin1String(c.text))) << where;
        EXPECT_EQ(ErrorFrm->ui->imgOk->isVisible(), c.okPicture) << where;
        EXPECT_EQ(readers.commands, c.commands) << where;
        ErrorFrm->Close();
    }
}

TEST_F(LoginResultTest, FailuresOutsideALoginNeverFreeTheMemberUnderTheHomeScreen)
{
    OpenHomeScreen();
    for (const long code : {-1L, -2L, 5L, 12345L}) {
        Result(code);
        EXPECT_NE(CommunicationCtrl::GetInstance()->GetPerson(), nullptr) << code;
        EXPECT_TRUE(Home()->isVisible()) << code;
    }
    EXPECT_FALSE(ErrorFrm->isVisible());
}

TEST_F(LoginResultTest, TheLoginChainEndOnlyCompletesALoadedMember)
{
    CommunicationCtrl::GetInstance()->EndCurrentStay();
    form->loginResults->LoginStarted();
    ResultOfStay(0);
    EXPECT_EQ(form->homeScreen, nullptr);
    LogInJane();
    form->loginResults->LoginStarted();
    Result(3); // not a code of the chain's end
    EXPECT_EQ(form->homeScreen, nullptr);
    ResultOfStay(0);
    EXPECT_NE(Home(), nullptr);
}

// A report that ends a stay names it: posted while one member was here and
// handled once the next member's login began, it ends nothing of hers, and
// neither completes nor refuses her login.
TEST_F(LoginResultTest, AReportNamingAnEndedStayEndsNoLaterOne)
{
    const struct
    {
        const char *name;
        long code;
    } reports[] = {
        {"visit start sent", kiosk::WebResult::VisitStartSent},
        {"chain ended", kiosk::WebResult::LoginChainEnded},
        {"login refused", kiosk::WebResult::LoginRefused},
        {"programs not read", kiosk::WebResult::ProgramsNotRead},
        {"login died without an answer", kiosk::WebResult::TransportFailure},
    };
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    for (const auto &report : reports) {
        SCOPED_TRACE(report.name);
        LogInJane();
        form->loginResults->LoginStarted();
        const kiosk::StayMark first = ctrl->CurrentStay();
        kiosk::postEvent(form.get(), new kiosk::StayReportEvent(int(report.code), 0, first));
        ASSERT_TRUE(ctrl->EndStay(first)); // her card pulled before the report is handled
        LogInJane();
        form->loginResults->LoginStarted();
        QCoreApplication::sendPostedEvents(form.get(), kiosk::WindowMessageEvent::eventType());
        EXPECT_NE(ctrl->GetPerson(), nullptr);
        EXPECT_TRUE(ctrl->CurrentStay().Current());
        EXPECT_TRUE(form->loginResults->LoginUnderWay());
        EXPECT_EQ(form->homeScreen, nullptr);
        ctrl->EndCurrentStay();
    }
}

// A held login holds the kiosk for as long as its stay lasts, and no longer,
// whether or not its end reaches the completion.
TEST_F(LoginResultTest, AHeldLoginOfAnEndedStayHoldsNothing)
{
    gReaderType = kSmartCardReader;
    form->loggedInByCard = true;
    upload.sends = true;
    kiosk::LoginCompletion unheard(*form);
    LogInJane();
    unheard.Run();
    ASSERT_TRUE(unheard.Holding()) << "its card's results go up";
    CommunicationCtrl::GetInstance()->EndCurrentStay();
    EXPECT_FALSE(unheard.Holding());
}


// ---------------------------------------------------------------- saving the programs

class ProgramSaveTest : public LoginResultTest
{
protected:
    ProgramSaveTest() { GivePrograms(); }

    void GivePrograms()
    {
        for (const int id : {11, 12, 13}) {
            auto program = std::make_unique<webTrProg>();
            program->SetId(id);
            Member().GetTrainingPrograms().push_back(std::move(program));
        }
        Member().SetCurrentProgram(12);
    }

    std::vector<QString> Saved() const
    {
        std::vector<QString> paths;
        for (const auto &request : server->requests())
            if (request.method == QLatin1String("PUT") && request.path.startsWith(QLatin1String("mach-api/trainings/")))
                paths.push_back(request.path);
        return paths;
    }
};

TEST_F(ProgramSaveTest, EveryProgramIsSavedInTurnUnderALockedNotice)
{
    server->setControl(R"({"routes": [{"method": "PUT", "path": "mach-api/trainings/*", "body": {}}]})");
    OpenHomeScreen();
    Result(109);
    ASSERT_EQ(OwnMessageForms(), 1);
    EXPECT_TRUE(QApplication::topLevelWidgets().contains(form->findChild<TErrorFrm *>()));
    EXPECT_TRUE(form->findChild<TErrorFrm *>()->isVisible());
    ASSERT_TRUE(hometest::RunUntil([this] { return OwnMessageForms() == 0; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Saved(), (std::vector<QString>{"mach-api/trainings/12/", "mach-api/trainings/11/",
                                             "mach-api/trainings/13/"}));
    EXPECT_TRUE(Home()->isVisible());
}

TEST_F(ProgramSaveTest, NothingIsSavedWithoutAVisibleHomeScreen)
{
    OpenHomeScreen();
    Home()->hide();
    Result(109);
    EXPECT_EQ(OwnMessageForms(), 0);
    MainWorkerRequests(); // whatever was queued has arrived
    EXPECT_TRUE(Saved().empty());
}

TEST_F(ProgramSaveTest, ALogoutMidChainTakesTheNoticeAlongAndTheNextChainShowsItsOwn)
{
    server->setControl(kiosktest::FaultsControl({{.method = "PUT", .path = "mach-api/trainings/*", .delay = 0.3}},
                                                R"([{"method": "PUT", "path": "mach-api/trainings/*", "body": {}}])"));
    OpenHomeScreen();
    Result(109);
    ASSERT_EQ(OwnMessageForms(), 1);
    Home()->imgLogoutUpClick();
    EXPECT_EQ(OwnMessageForms(), 0) << "no notice is left over the login screen";
    ASSERT_TRUE(hometest::RunUntil([this] { return !Saved().empty(); }, kiosktest::kEventTimeoutMs));

    LogInJane();
    GivePrograms();
    OpenHomeScreen();
    Result(109);
    ASSERT_EQ(OwnMessageForms(), 1);
    EXPECT_TRUE(form->findChild<TErrorFrm *>()->isVisible());
    ASSERT_TRUE(hometest::RunUntil([this] { return OwnMessageForms() == 0; }, kiosktest::kEventTimeoutMs));
}

TEST_F(ProgramSaveTest, AFailedSaveEndsTheChainAndKeepsTheHomeScreen)
{
    server->setFaults({{.method = "PUT", .path = "mach-api/trainings/*", .status = 500}});
    OpenHomeScreen();
    TFormShow_Controller *opened = Home();
    Result(109);
    ASSERT_TRUE(hometest::RunUntil([this] { return !ErrorFormShows().isEmpty(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(OwnMessageForms(), 0);
    EXPECT_EQ(ErrorFormShows(), QStringList{"Your training programs could not be saved. Please try again."});
    EXPECT_EQ(Home(), opened);
    EXPECT_TRUE(opened->isVisible());
    // The walk's first save, the new current program's, and its put back; no other.
    EXPECT_EQ(Saved(), (std::vector<QString>{"mach-api/trainings/12/", "mach-api/trainings/12/"}));
}

// What the server holds after the saves it took: the programs whose last save
// said they are current.
std::vector<QString> CurrentOnTheServer(const kiosktest::FixtureServer &server)
{
    std::map<QString, bool> current;
    for (const auto &request : kiosktest::RequestsBesidesMarkers(server))
        if (request.method == QLatin1String("PUT") && request.path.startsWith(QLatin1String("mach-api/trainings/")))
            current[request.path] = QJsonDocument::fromJson(request.body).object().value("current").toBool();
    std::vector<QString> paths;
    for (const auto &[path, isCurrent] : current)
        if (isCurrent)
            paths.push_back(path);
    return paths;
}

// Program 11 is current on the server; the member makes 12 current and leaves
// while the walk's first save, 12's, is on its way. The server must not be
// left with both current: whatever the walk sent is put back behind it.
TEST_F(ProgramSaveTest, AMemberWhoLeavesMidWalkLeavesTheServerOneCurrentProgram)
{
    const QByteArray route = R"({"method": "PUT", "path": "mach-api/trainings/*", "body": {}})";
    server->setControl(R"({"routes": [)" + route + "]}");
    Member().SetCurrentProgram(11);
    OpenHomeScreen();
    Result(109);
    ASSERT_TRUE(hometest::RunUntil([this] { return OwnMessageForms() == 0; }, kiosktest::kEventTimeoutMs));
    ASSERT_EQ(CurrentOnTheServer(*server), std::vector<QString>{"mach-api/trainings/11/"});

    server->setControl(kiosktest::FaultsControl({{.method = "PUT", .path = "mach-api/trainings/12/", .hold = true}},
                                                "[" + route + "]"));
    Member().SetCurrentProgram(12);
    Result(109);
    ASSERT_TRUE(hometest::RunUntil([this] { return Saved().size() == 4; }, kiosktest::kEventTimeoutMs));
    Home()->imgLogoutUpClick();
    EXPECT_EQ(OwnMessageForms(), 0) << "no notice is left over the login screen";
    server->setControl(R"({"routes": [)" + route + "]}");
    kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
    EXPECT_EQ(CurrentOnTheServer(*server), std::vector<QString>{"mach-api/trainings/11/"});
    EXPECT_TRUE(ErrorFormShows().isEmpty()) << "nobody is left to be told";
}

// While the walk waits for its first save, answers of saves it did not send
// (a walk the member left, say) come in, a failure and a success: neither
// moves it, and it saves each program once, to its end.
TEST_F(ProgramSaveTest, AnotherSavesAnswerIsNotTheWalks)
{
    const QByteArray route = R"({"method": "PUT", "path": "mach-api/trainings/*", "body": {}})";
    server->setControl(kiosktest::FaultsControl({{.method = "PUT", .path = "mach-api/trainings/12/", .hold = true}},
                                                "[" + route + "]"));
    OpenHomeScreen();
    Result(109);
    ASSERT_TRUE(hometest::RunUntil([this] { return Saved().size() == 1; }, kiosktest::kEventTimeoutMs));
    constexpr long kNotTheWalks = 1'000'000;
    Result(-109, kNotTheWalks);
    Result(109, kNotTheWalks);
    EXPECT_EQ(OwnMessageForms(), 1) << "the walk still waits under its notice";
    server->setControl(R"({"routes": [)" + route + "]}");
    ASSERT_TRUE(hometest::RunUntil([this] { return OwnMessageForms() == 0; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Saved(), (std::vector<QString>{"mach-api/trainings/12/", "mach-api/trainings/11/",
                                             "mach-api/trainings/13/"}));
    EXPECT_TRUE(ErrorFormShows().isEmpty());
}

// The walk's save failed and its put back is on its way when answers of
// saves it did not send come in, a failure and a success: the walk ends, and
// tells so, only once its own put back has answered.
TEST_F(ProgramSaveTest, AnotherSavesAnswerIsNotAPutBacks)
{
    const QByteArray route = R"({"method": "PUT", "path": "mach-api/trainings/*", "body": {}})";
    server->setControl(kiosktest::FaultsControl(
        {{.method = "PUT", .path = "mach-api/trainings/12/", .requestBody = R"(*"current":true*)", .status = 500},
         {.method = "PUT", .path = "mach-api/trainings/12/", .requestBody = R"(*"current":false*)", .hold = true}},
        "[" + route + "]"));
    OpenHomeScreen();
    Result(109);
    ASSERT_TRUE(hometest::RunUntil([this] { return Saved().size() == 2; }, kiosktest::kEventTimeoutMs));
    constexpr long kNotTheWalks = 1'000'000;
    Result(-109, kNotTheWalks);
    Result(109, kNotTheWalks);
    EXPECT_TRUE(ErrorFormShows().isEmpty()) << "the walk still waits for its put back";
    server->setControl(R"({"routes": [)" + route + "]}");
    ASSERT_TRUE(hometest::RunUntil([this] { return !ErrorFormShows().isEmpty(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(ErrorFormShows(), QStringList{"Your training programs could not be saved. Please try again."});
    EXPECT_EQ(Saved(), (std::vector<QString>{"mach-api/trainings/12/", "mach-api/trainings/12/"}));
}

}

#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "comm/WebResultCodes.h"
#include "common/NamedCase.h"
#include "common/OpenVisitRoute.h"
#include "common/ScopedFixedNow.h"
#include "common/Waits.h"
#include "common/ui/FormsTestSupport.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "platform/WindowMessageIds.h"
#include "platform/widgets/MessageBox.h"
#include "settings/Globals.h"
#include "shell/LoginCompletion.h"
#include "shell/LoginResultHandler.h"
#include "shell/MemberScreens.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "ui_TFormShow_Controller.h"
#include "ui_TMainClientLoginForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

using hometest::RunUntil;
using Kind = kiosk::HostedScreenKind;

// A card's results that go up before the home screen opens: the login waits
// for them as long as the test likes.
class PendingUpload : public kiosk::CardResultUpload
{
public:
    bool TakeCardResults(bool &) override
    {
        ++takes;
        return sends;
    }
    void ContinueUpload(int, int) override {}

    bool sends = false;
    int takes = 0;
};

// The login screen on the fixture server with a contact card reader, nobody
// logged in. Anna (id 42) has an unread message; bert's login is the one that
// must not start.
class OneLoginTest : public hometest::LoginFormTest
{
protected:
    OneLoginTest() : LoginFormTest({}, kSmartCardReader)
    {
        server->setControl("{}");
        CommunicationCtrl::GetInstance()->EndCurrentStay();
        kiosk::CardResultUpload::Set(&upload);
        form->showFullScreen();
    }
    ~OneLoginTest() override
    {
        kiosk::CardResultUpload::Set(nullptr);
        server->setControl("{}");
    }

    // Types the user name and password and presses Enter in the password field.
    void TypeAndEnter(const QString &user, const QString &password)
    {
        form->ui->LoginEdit->setText(user);
        form->ui->PasswordEdit->setText(password);
        QTest::keyClick(form->ui->PasswordEdit, Qt::Key_Return);
    }

    // Every member look-up the main worker has sent, with what it looked for.
    QStringList Lookups()
    {
        kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
        QStringList lookups;
        for (const kiosktest::LoggedRequest &r : kiosktest::RequestsBesidesMarkers(*server)) {
            if (r.path != QLatin1String("mach-api/users/"))
                continue;
            lookups << (r.query.contains(QStringLiteral("username")) ? r.query.value(QStringLiteral("username"))
                                                                     : r.query.value(QStringLiteral("cardrfid")));
        }
        return lookups;
    }

    bool HomeShown() const { return Home() != nullptr && Home()->isVisible(); }

    // Whether the server got a request for that path.
    bool Asked(const QString &path) const
    {
        const auto logged = server->requests();
        return std::any_of(logged.begin(), logged.end(), [&](const kiosktest::LoggedRequest &r) { return r.path == path; });
    }

    PendingUpload upload;
};

class SecondLoginTest;

// The ways a member starts a login at the login screen.
struct LoginInput : kiosktest::NamedCase
{
    void (*start)(SecondLoginTest &test);
};

class SecondLoginTest : public OneLoginTest, public testing::WithParamInterface<LoginInput>
{
public:
    void TypeBertAndEnter() { TypeAndEnter(QStringLiteral("bert"), QStringLiteral("bert-pw")); }
    void TapLoginAsBert()
    {
        form->ui->LoginEdit->setText(QStringLiteral("bert"));
        form->ui->PasswordEdit->setText(QStringLiteral("bert-pw"));
        QTest::mouseClick(form->ui->imgLoginUp, Qt::LeftButton);
    }
    void PresentSmartCard()
    {
        readers.smartCard = QStringLiteral("04A1B2C3");
        hometest::Send(form.get(), WM_KIOSK_CARD, 0, kiosk::CardState::kCardIsRead);
    }
    void PresentRfidCard()
    {
        readers.rfid = QStringLiteral("0A1B2C3D4E5F6071");
        hometest::Send(form.get(), WM_KIOSK_RFID, 0, kiosk::CardState::kNumberRead);
    }
};

const LoginInput kInputs[] = {
    {{"enter_in_the_password"}, [](SecondLoginTest &t) { t.TypeBertAndEnter(); }},
    {{"login_button"}, [](SecondLoginTest &t) { t.TapLoginAsBert(); }},
    {{"smart_card"}, [](SecondLoginTest &t) { t.PresentSmartCard(); }},
    {{"rfid_card"}, [](SecondLoginTest &t) { t.PresentRfidCard(); }},
};

INSTANTIATE_TEST_SUITE_P(Inputs, SecondLoginTest, testing::ValuesIn(kInputs), kiosktest::CaseName{});

// The please-wait notice closed with its x gives the login screen back while
// the chain runs: a second login tried then starts nothing, and the first
// member gets their home screen.
TEST_P(SecondLoginTest, StartsNothingWhileTheChainRuns)
{
    server->setFaults({{.path = "mach-api/visits/", .delay = 0.5}});
    TypeAndEnter(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    ASSERT_TRUE(form->dataAnimFrm->isVisible());
    form->dataAnimFrm->Close();
    GetParam().start(*this);
    ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Lookups(), QStringList{"anna"});
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Aalto Anna"));
    EXPECT_EQ(Home()->GetMember(), CommunicationCtrl::GetInstance()->GetPerson());
}

// The chain has ended, and the login waits for the results of its card before
// the home screen opens: it is still under way.
TEST_P(SecondLoginTest, StartsNothingWhileTheFirstWaitsForItsCardResults)
{
    upload.sends = true;
    webPerson &jane = LogInJane();
    form->loggedInByCard = true;
    form->loginResults->LoginStarted();
    ResultOfStay(0);
    ASSERT_EQ(upload.takes, 1);
    form->dataAnimFrm->Close();
    GetParam().start(*this);
    EXPECT_TRUE(Lookups().isEmpty());
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), &jane);
    // The results are in: Jane's screen opens.
    form->loginResults->Completion().OpenHomeScreen(jane, true);
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(Home()->GetMember(), &jane);
}

// Keys reach the login screen under the home screen when the window system
// leaves it the focus. A login typed there blind, right as the first member's
// screen opens, must not replace the member whose screen, and whose unread
// notice a moment later, is up.
TEST_F(OneLoginTest, NoLoginStartsUnderAMembersHomeScreen)
{
    TypeAndEnter(QStringLiteral("anna"), QStringLiteral("anna-pw"));
    ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kiosktest::kEventTimeoutMs));
    TypeAndEnter(QStringLiteral("nobody"), QStringLiteral("wrong"));
    EXPECT_TRUE(form->ui->LoginEdit->text().isEmpty()) << "what was typed blind is not kept";
    EXPECT_TRUE(form->ui->PasswordEdit->text().isEmpty());
    // The unread notice, then the messages page it opens.
    ASSERT_TRUE(RunUntil([this] { return !Screens(Kind::Contact).isEmpty() && !ShowMessageForm->isVisible(); },
                         kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Lookups(), QStringList{"anna"});
    const webPerson *anna = CommunicationCtrl::GetInstance()->GetPerson();
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(anna->GetFirstName(), QStringLiteral("Anna"));
    EXPECT_EQ(Home()->GetMember(), anna);
    EXPECT_EQ(Screens(Kind::Contact).front()->args.member, anna);
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Aalto Anna"));
}

// Another request's failure on the main worker (here the reconnect timer's
// catalogue round, queued among the login's steps: a request without an
// answer, the equipment list refused or unreadable) is not the login's own:
// the login goes on to its home screen, a card login with its card's read.
TEST_F(OneLoginTest, AnotherRequestsFailureLeavesTheLoginRunning)
{
    // The round's first step, the kiosk's own equipment, passes.
    const kiosktest::Fault slowLookUp{.path = "mach-api/users/", .delay = 0.3};
    const kiosktest::Fault ownEquipment{.path = "mach-api/equipments/", .query = {{"aslogged", "1/"}}};
    const struct
    {
        const char *name;
        std::vector<kiosktest::Fault> faults;
    } failures[] = {
        {"no answer", {slowLookUp, {.path = "mach-api/available_activities/", .drop = true}}},
        {"refused",
         {slowLookUp, ownEquipment, {.path = "mach-api/equipments/", .status = 500, .body = "Server error"}}},
        {"unreadable",
         {slowLookUp, ownEquipment,
          {.path = "mach-api/equipments/", .status = 200, .body = "<html>maintenance</html>"}}},
    };
    const struct
    {
        const char *name;
        std::function<void()> start;
        const char *lookup;
        int cardResultsTaken;
    } cases[] = {
        {"typed", [this] { TypeAndEnter(QStringLiteral("anna"), QStringLiteral("anna-pw")); }, "anna", 0},
        {"smart card",
         [this] {
             readers.smartCard = QStringLiteral("04A1B2C3");
             hometest::Send(form.get(), WM_KIOSK_CARD, 0, kiosk::CardState::kCardIsRead);
         },
         "04A1B2C3", 1},
    };
    for (const auto &failure : failures) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(failure.name);
            server->setFaults(failure.faults);
            server->clearRequests();
            upload.takes = 0;
            const qsizetype told = ErrorFormShows().size();
            c.start();
            CommunicationCtrl::GetInstance()->ReconnectAll(gAddress, gAuthUsername, gAuthPassword);
            ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kiosktest::kEventTimeoutMs))
                << ErrorFormShows().join(QLatin1Char('|')).toStdString();
            const QStringList shown = ErrorFormShows().mid(told);
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString &text) {
                return text.startsWith(QLatin1String("Something went wrong"));
            })) << "the catalogue round's failure is told all the same: "
                << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(Lookups(), QStringList{c.lookup});
            EXPECT_EQ(upload.takes, c.cardResultsTaken);
            EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Aalto Anna"));
            Home()->imgLogoutUpClick();
        }
    }
}

// The login screen with the ways a member's login or stay may end.
class LoginEndingTest : public OneLoginTest
{
public:
    using OneLoginTest::Asked;
    using OneLoginTest::Home;
    using OneLoginTest::HomeShown;
    using OneLoginTest::TypeAndEnter;
    using OneLoginTest::form;
    using OneLoginTest::readers;
    using OneLoginTest::server;
    using OneLoginTest::upload;

    LoginEndingTest()
    {
        // The sign-up stands in as a plain window: like the real one it drops
        // every result that is not its own.
        kiosk::MemberScreens::SetSignUpMaker([](QWidget *owner) { return new QWidget(owner, Qt::Window); });
    }
    ~LoginEndingTest() override
    {
        kiosk::MemberScreens::SetSignUpMaker({});
        gReaderType = kSmartCardReader;
        gTimeOut = 0;
    }

    void Faults(const std::vector<kiosktest::Fault> &faults) { server->setFaults(faults); }
    void TypeAnna(const char *password = "anna-pw") { TypeAndEnter(QStringLiteral("anna"), QLatin1String(password)); }
    // Anna's look-up answers late: the chain is still running when the
    // member does what the row says.
    void TypeAnnaSlowly(const char *password = "anna-pw")
    {
        Faults({{.path = "mach-api/users/", .delay = 0.3}});
        TypeAnna(password);
    }
    void WaitForTheLoginsEnd()
    {
        ASSERT_TRUE(RunUntil([this] { return !form->loginResults->LoginUnderWay(); }, kiosktest::kEventTimeoutMs))
            << ErrorFormShows().join(QLatin1Char('|')).toStdString();
    }
    // Her look-up held, the please-wait is closed with its x and "Join"
    // tapped: the sign-up opens neither then nor once her login has ended.
    void TapJoinWhileTheLoginRuns(const char *password)
    {
        Faults({{.path = "mach-api/users/", .hold = true}});
        TypeAnna(password);
        form->dataAnimFrm->Close();
        QTest::mouseClick(form->ui->lblJoin, Qt::LeftButton);
        EXPECT_FALSE(SignUpShown()) << "the sign-up waits for the login under way";
        Faults({});
        WaitForTheLoginsEnd();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(SignUpShown()) << "the tap was not kept for later";
    }
    bool SignUpShown() const { return form->registerForm != nullptr && form->registerForm->isVisible(); }
    void PresentCard(unsigned message, QString &number, const char *value, int state)
    {
        number = QLatin1String(value);
        hometest::Send(form.get(), message, 0, state);
    }
    void PresentSmartCard()
    {
        PresentCard(WM_KIOSK_CARD, readers.smartCard, "04A1B2C3", kiosk::CardState::kCardIsRead);
    }
    void PresentRfidCard()
    {
        PresentCard(WM_KIOSK_RFID, readers.rfid, "0A1B2C3D4E5F6071", kiosk::CardState::kNumberRead);
    }
};

// A login that ends in an odd way, from its start until it is over.
struct OddEnding : kiosktest::NamedCase
{
    void (*run)(LoginEndingTest &test);
};

// However a login ends, it ends: the kiosk takes the next member's login.
class OddEndingTest : public LoginEndingTest, public testing::WithParamInterface<OddEnding>
{
};

const OddEnding kOddEndings[] = {
    {{"chain_request_dropped"},
     [](LoginEndingTest &t) {
         t.Faults({{.path = "mach-api/trainings/", .drop = true}});
         t.TypeAnna();
         t.WaitForTheLoginsEnd();
     }},
    {{"chain_request_timed_out"},
     [](LoginEndingTest &t) {
         // The time-out is shortened only from her look-up's answer until her
         // programs are asked for: a loaded machine may take longer than it
         // for an exchange that is answered (the look-up, the next member's
         // login), never for her programs, which are held.
         t.Faults({{.path = "mach-api/users/", .hold = true}, {.path = "mach-api/trainings/", .hold = true}});
         t.TypeAnna();
         ASSERT_TRUE(RunUntil([&t] { return t.Asked("mach-api/users/"); }, kiosktest::kEventTimeoutMs));
         {
             const kiosktest::ScopedExchangeTimeout shortened(std::chrono::milliseconds(300));
             t.Faults({{.path = "mach-api/trainings/", .hold = true}});
             ASSERT_TRUE(RunUntil([&t] { return t.Asked("mach-api/trainings/"); }, kiosktest::kEventTimeoutMs));
         }
         t.WaitForTheLoginsEnd();
     }},
    {{"chain_request_500"},
     [](LoginEndingTest &t) {
         t.Faults({{.path = "mach-api/trainings/", .status = 500, .body = "Server error"}});
         t.TypeAnna();
         t.WaitForTheLoginsEnd();
     }},
    {{"chain_answer_not_json"},
     [](LoginEndingTest &t) {
         t.Faults({{.path = "mach-api/trainings/", .status = 200, .body = "<html>maintenance</html>"}});
         t.TypeAnna();
         t.WaitForTheLoginsEnd();
     }},
    {{"member_refused"},
     [](LoginEndingTest &t) {
         t.TypeAnna("wrong");
         t.WaitForTheLoginsEnd();
     }},
    {{"reconnect_round_mid_login"},
     [](LoginEndingTest &t) {
         t.TypeAnnaSlowly();
         CommunicationCtrl::GetInstance()->ReconnectAll(gAddress, gAuthUsername, gAuthPassword);
         t.WaitForTheLoginsEnd();
     }},
    {{"staff_dialog_opened"},
     [](LoginEndingTest &t) {
         t.TypeAnnaSlowly();
         t.form->dataAnimFrm->Close();
         formstest::runSoon([] {
             if (QWidget *dialog = QApplication::activeModalWidget())
                 dialog->close();
         });
         t.TypeAndEnter(QStringLiteral("settings"), QString());
         t.WaitForTheLoginsEnd();
     }},
    {{"idle_logout_under_the_unread_notice"},
     [](LoginEndingTest &t) {
         t.TypeAnna();
         // The notice stays until the idle countdown has logged the member
         // out under it; then it is tapped away.
         bool loggedOutUnderTheNotice = false;
         const auto underTheNotice = [&] {
             if (!ShowMessageForm->isVisible())
                 return;
             if (t.HomeShown() && ShowMessageForm->Timer1.interval() != kiosktest::kEventTimeoutMs) {
                 ShowMessageForm->Timer1.setInterval(kiosktest::kEventTimeoutMs);
                 gTimeOut = 5;
                 t.Home()->TimerLogOut.setInterval(1);
             } else if (!t.HomeShown()) {
                 loggedOutUnderTheNotice = true;
                 ShowMessageForm->Close();
             }
         };
         ASSERT_TRUE(RunUntil([&] { return loggedOutUnderTheNotice && !ShowMessageForm->isVisible(); },
                              kiosktest::kEventTimeoutMs, underTheNotice));
     }},
    {{"card_pulled_in_the_card_results_wait"},
     [](LoginEndingTest &t) {
         t.upload.sends = true;
         t.PresentSmartCard();
         ASSERT_TRUE(RunUntil([&t] { return t.upload.takes == 1; }, kiosktest::kEventTimeoutMs));
         t.PresentCard(WM_KIOSK_CARD, t.readers.smartCard, "", kiosk::CardState::kNoCard);
         t.WaitForTheLoginsEnd();
         EXPECT_FALSE(t.HomeShown());
     }},
    {{"card_pulled_during_the_chain"},
     [](LoginEndingTest &t) {
         t.Faults({{.path = "mach-api/trainings/", .hold = true}});
         t.PresentSmartCard();
         ASSERT_TRUE(RunUntil([&t] { return t.Asked("mach-api/trainings/"); }, kiosktest::kEventTimeoutMs));
         t.PresentCard(WM_KIOSK_CARD, t.readers.smartCard, "", kiosk::CardState::kNoCard);
         EXPECT_FALSE(t.form->loginResults->LoginUnderWay()) << "the pull ended the login";
         t.Faults({});
         kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
         EXPECT_FALSE(t.HomeShown());
     }},
    {{"card_pulled_at_the_home_screen"},
     [](LoginEndingTest &t) {
         t.PresentSmartCard();
         ASSERT_TRUE(RunUntil([&t] { return t.HomeShown(); }, kiosktest::kEventTimeoutMs));
         // The last card state outlives home screens: the pull comes after a neutral one.
         t.PresentCard(WM_KIOSK_CARD, t.readers.smartCard, "04A1B2C3", kiosk::CardState::kReadingHeader);
         t.PresentCard(WM_KIOSK_CARD, t.readers.smartCard, "", kiosk::CardState::kNoCard);
         ASSERT_FALSE(t.HomeShown());
     }},
    {{"end_visit_question_left_unanswered"},
     [](LoginEndingTest &t) {
         gReaderType = kRfidReader;
         t.server->setControl(R"({"routes": [)"
                              + kiosktest::AnnasOpenVisitRoute(kiosktest::OpenVisit::PartlyPerformed) + "]}");
         t.PresentRfidCard();
         // The question's countdown ends it unanswered.
         t.WaitForTheLoginsEnd();
     }},
    {{"join_tapped_while_the_login_runs"}, [](LoginEndingTest &t) { t.TapJoinWhileTheLoginRuns("anna-pw"); }},
    {{"join_tapped_while_a_refused_login_runs"}, [](LoginEndingTest &t) { t.TapJoinWhileTheLoginRuns("wrong"); }},
};

INSTANTIATE_TEST_SUITE_P(Endings, OddEndingTest, testing::ValuesIn(kOddEndings), kiosktest::CaseName{});

TEST_P(OddEndingTest, TheNextTypedLoginReachesItsHomeScreen)
{
    GetParam().run(*this);
    ASSERT_FALSE(HasFatalFailure());
    if (HomeShown())
        Home()->imgLogoutUpClick();
    ASSERT_TRUE(RunUntil([this] { return !HomeShown(); }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr) << "the ending ended the stay";
    server->setControl("{}");
    server->clearRequests();
    TypeAndEnter(QStringLiteral("bert"), QStringLiteral("bert-pw"));
    ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kiosktest::kEventTimeoutMs))
        << ErrorFormShows().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Lookups(), QStringList{"bert"});
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Berg Bert"));
}

namespace {

class StayEndTest;

// A way a member's stay ends, from the stay's start until its end, and the
// member the stay held when it ended (none: nobody was loaded).
struct StayEnding : kiosktest::NamedCase
{
    void (*run)(StayEndTest &test);
    const char *member;
    // A sign-up's start ends the stay before it and begins its own.
    bool aStayGoesOn = false;
};

// What the listeners of stay ends heard.
struct HeardEnd
{
    kiosk::StayMark stay;
    QString server;
    QString member;
};

class StayEndTest : public LoginEndingTest, public testing::WithParamInterface<StayEnding>
{
public:
    using LoginEndingTest::Result;
    using LoginEndingTest::ResultOfStay;

    StayEndTest()
    {
        CommunicationCtrl::GetInstance()->ListenToStayEnds(&listener, [this](const kiosk::EndedStay &ended) {
            heard.push_back({ended.stay, ended.server ? ended.server->host : QString(),
                             ended.member != nullptr ? ended.member->GetFirstName() : QString()});
        });
    }

    // One of the odd endings of a login, as the login tests run it.
    void RunOddEnding(const char *name);
    void WaitForHome() { ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kiosktest::kEventTimeoutMs)); }
    // Her chain has run to its end and the member it loaded has gone.
    void WaitForTheLoadedMemberToGo()
    {
        ASSERT_TRUE(RunUntil(
            [this] {
                return Asked(QStringLiteral("mach-api/messages/")) && !form->loginResults->LoginUnderWay()
                       && CommunicationCtrl::GetInstance()->GetPerson() == nullptr;
            },
            kiosktest::kEventTimeoutMs));
    }
    // The sign-up's registration, as the sign-up screen sends it, and its stay.
    void Register()
    {
        CommunicationCtrl::GetInstance()->RegisterUser(QString(), R"({"username": "liisa"})", "POST");
        signUpStay = CommunicationCtrl::GetInstance()->CurrentStay();
    }
    void RegisterAndWaitForTheMember()
    {
        Register();
        ASSERT_TRUE(RunUntil([] { return CommunicationCtrl::GetInstance()->GetPerson() != nullptr; },
                             kiosktest::kEventTimeoutMs));
    }

    QObject listener;
    std::vector<HeardEnd> heard;
    kiosk::StayMark signUpStay;
    std::optional<kiosktest::ScopedFixedNow> now;
};

const StayEnding kStayEndings[] = {
    {{"logout"},
     [](StayEndTest &t) {
         t.TypeAnna();
         t.WaitForHome();
         t.Home()->imgLogoutUpClick();
     },
     "Anna"},
    {{"idle_logout"}, [](StayEndTest &t) { t.RunOddEnding("idle_logout_under_the_unread_notice"); }, "Anna"},
    {{"card_pulled_during_the_chain"}, [](StayEndTest &t) { t.RunOddEnding("card_pulled_during_the_chain"); }, "Anna"},
    {{"card_pulled_in_the_card_results_wait"},
     [](StayEndTest &t) { t.RunOddEnding("card_pulled_in_the_card_results_wait"); },
     "Anna"},
    {{"card_pulled_at_the_home_screen"}, [](StayEndTest &t) { t.RunOddEnding("card_pulled_at_the_home_screen"); }, "Anna"},
    {{"visit_starts_own_logout"},
     [](StayEndTest &t) {
         t.TypeAnna();
         t.WaitForHome();
         t.ResultOfStay(kiosk::WebResult::VisitStartSent);
     },
     "Anna"},
    {{"login_refused"}, [](StayEndTest &t) { t.RunOddEnding("member_refused"); }, ""},
    {{"membership_refused"},
     [](StayEndTest &t) {
         t.now.emplace(kiosktest::LocalAt(2031, 6, 1, 12));
         t.TypeAnna();
         t.WaitForTheLoadedMemberToGo();
     },
     "Anna"},
    {{"dead_chain"}, [](StayEndTest &t) { t.RunOddEnding("chain_request_dropped"); }, "Anna"},
    {{"home_screen_not_built"},
     [](StayEndTest &t) {
         kiosk::MessageBox::SetHandler([](kiosk::MessageBox::Kind, const QString &, const QString &) { return true; });
         kiosk::HostedScreens::SetMaker(Kind::TrainingInfo,
                                        [](const kiosk::HostedScreenArgs &) -> std::unique_ptr<kiosk::HostedScreen> {
                                            throw std::runtime_error("no page");
                                        });
         t.TypeAnna();
         t.WaitForTheLoadedMemberToGo();
         kiosk::MessageBox::SetHandler({});
     },
     "Anna"},
    {{"sign_up_completed"},
     [](StayEndTest &t) {
         t.RegisterAndWaitForTheMember();
         ASSERT_TRUE(CommunicationCtrl::GetInstance()->EndStay(t.signUpStay));
     },
     "Liisa"},
    {{"sign_up_left"},
     [](StayEndTest &t) {
         t.Faults({{.method = "POST", .path = "mach-api/v1/users/", .hold = true}});
         t.Register();
         ASSERT_TRUE(RunUntil([&t] { return t.Asked(QStringLiteral("mach-api/v1/users/")); }, kiosktest::kEventTimeoutMs));
         ASSERT_TRUE(CommunicationCtrl::GetInstance()->EndStay(t.signUpStay));
         t.Faults({});
     },
     ""},
    {{"sign_up_started_over_a_members_stay"},
     [](StayEndTest &t) {
         t.RegisterAndWaitForTheMember();
         t.Register();
     },
     "Liisa", true},
    {{"sign_up_started_again_after_a_refusal"},
     [](StayEndTest &t) {
         t.Faults({{.method = "POST", .path = "mach-api/v1/users/", .status = 400, .body = "taken"}});
         t.Register();
         ASSERT_TRUE(RunUntil([&t] { return t.Asked(QStringLiteral("mach-api/v1/users/")); }, kiosktest::kEventTimeoutMs));
         kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
         t.Faults({});
         t.Register();
     },
     "", true},
};

void StayEndTest::RunOddEnding(const char *name)
{
    const auto found = std::find_if(std::begin(kOddEndings), std::end(kOddEndings),
                                    [name](const OddEnding &e) { return e.name == name; });
    ASSERT_NE(found, std::end(kOddEndings)) << name;
    found->run(*this);
}

}

INSTANTIATE_TEST_SUITE_P(Endings, StayEndTest, testing::ValuesIn(kStayEndings), kiosktest::CaseName{});

// However a member's stay ends, it ends through the one event: every listener
// hears it once, with the stay's number, its server and its member, and
// nothing later (a late answer, the next stay's start) ends it again.
TEST_P(StayEndTest, EveryEndIsHeardOnceWithItsStayServerAndMember)
{
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    const kiosk::StayMark before = ctrl->CurrentStay();
    GetParam().run(*this);
    ASSERT_FALSE(HasFatalFailure());
    kiosktest::WorkerMarker::Settle(*ctrl);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].stay.Is(heard[0].stay)) << "a member stay ended, not the time between two";
    EXPECT_FALSE(heard[0].stay.Is(before));
    EXPECT_FALSE(heard[0].stay.Current()) << "the stay that ended is over";
    EXPECT_EQ(heard[0].server, server->address());
    EXPECT_EQ(heard[0].member, QLatin1String(GetParam().member));
    if (!GetParam().aStayGoesOn) {
        EXPECT_EQ(ctrl->GetPerson(), nullptr);
        EXPECT_FALSE(HomeShown());
    }
}

// A request of anna's card login chain, held by the server when her card is
// taken out: its path and a query item that tells it from the others.
struct ChainRequest : kiosktest::NamedCase
{
    const char *path;
    const char *key;
    const char *value;
};

class CardPulledDuringTheChainTest : public OneLoginTest, public testing::WithParamInterface<ChainRequest>
{
protected:
    bool HeldRequestArrived() const
    {
        const ChainRequest &held = GetParam();
        const auto logged = server->requests();
        return std::any_of(logged.begin(), logged.end(), [&](const kiosktest::LoggedRequest &r) {
            return r.path == QLatin1String(held.path)
                   && r.query.value(QLatin1String(held.key)) == QLatin1String(held.value);
        });
    }
};

const ChainRequest kChainRequests[] = {
    {{"member_look_up"}, "mach-api/users/", "cardrfid", "04A1B2C3"},
    {{"programs"}, "mach-api/trainings/", "userid", "42"},
    {{"todays_programs"}, "mach-api/trainings/", "fortoday", "1"},
    {{"last_visit"}, "mach-api/visits/", "last", "1"},
    {{"program_visits"}, "mach-api/v1/visits/", "training_program__id", "12"},
    {{"messages"}, "mach-api/messages/", "recipientid", "42"},
};

INSTANTIATE_TEST_SUITE_P(HeldRequests, CardPulledDuringTheChainTest, testing::ValuesIn(kChainRequests),
                         kiosktest::CaseName{});

// Her home screen would open for whoever stands at the kiosk next: the login
// ends as a refused one does, and the next member's login is taken at once.
TEST_P(CardPulledDuringTheChainTest, EndsTheLoginBeforeItsHomeScreen)
{
    const ChainRequest &held = GetParam();
    server->setFaults({{.path = held.path, .query = {{held.key, held.value}}, .hold = true}});
    readers.smartCard = QStringLiteral("04A1B2C3");
    hometest::Send(form.get(), WM_KIOSK_CARD, 0, kiosk::CardState::kCardIsRead);
    ASSERT_TRUE(RunUntil([this] { return HeldRequestArrived(); }, kiosktest::kEventTimeoutMs));
    readers.smartCard.clear();
    hometest::Send(form.get(), WM_KIOSK_CARD, 0, kiosk::CardState::kNoCard);
    EXPECT_FALSE(form->loginResults->LoginUnderWay());
    EXPECT_FALSE(form->dataAnimFrm->isVisible());
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);

    // Bert's login goes at once; its look-up waits behind her held request.
    TypeAndEnter(QStringLiteral("bert"), QStringLiteral("bert-pw"));
    EXPECT_TRUE(form->ui->LoginEdit->text().isEmpty()) << "the login was taken";
    server->setControl("{}");
    ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kiosktest::kEventTimeoutMs))
        << ErrorFormShows().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Berg Bert"));
    EXPECT_EQ(Lookups(), (QStringList{"04A1B2C3", "bert"}));
}

}

namespace {

class LeftHistoryTest;

// What ends anna's stay at her home screen on a card kiosk.
struct HistoryLeaving : kiosktest::NamedCase
{
    void (*end)(LeftHistoryTest &test);
};

// A member who leaves while a page of her visit history is on its way leaves
// the next members' histories whole: each is read to its last page, and its
// end opens the Training progress button.
class LeftHistoryTest : public OneLoginTest, public testing::WithParamInterface<HistoryLeaving>
{
public:
    using OneLoginTest::Home;
    using OneLoginTest::HomeShown;
    using OneLoginTest::form;

    LeftHistoryTest() { gMsgBtn = false; } // no unread notice over the home screen
    ~LeftHistoryTest() override { server->setControl("{}"); }

    void Card(int state, const char *number = "04A1B2C3")
    {
        readers.smartCard = QLatin1String(number);
        hometest::Send(form.get(), WM_KIOSK_CARD, 0, state);
    }
    // Anna's card login, up to her home screen.
    void CardLogin()
    {
        Card(kiosk::CardState::kCardIsRead);
        ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kiosktest::kEventTimeoutMs))
            << ErrorFormShows().join(QLatin1Char('|')).toStdString();
    }
    // Her visit-history pages the server was asked for, by page ("1" the first).
    QStringList HistoryPagesAsked() const
    {
        QStringList pages;
        for (const kiosktest::LoggedRequest &r : server->requests()) {
            if (r.path == QLatin1String("mach-api/v1/visits/") && r.query.contains(QStringLiteral("user__id")))
                pages << r.query.value(QStringLiteral("page"), QStringLiteral("1"));
        }
        return pages;
    }
    bool ProgressButtonOn() const { return HomeShown() && Home()->ui->imgProgressDisabled->isHidden(); }
};

const HistoryLeaving kHistoryLeavings[] = {
    {{"logout"}, [](LeftHistoryTest &t) { t.Home()->imgLogoutUpClick(); }},
    {{"idle_logout"},
     [](LeftHistoryTest &t) {
         t.Home()->TimerLogOut.setInterval(1);
         t.Home()->TimerLogOut.setEnabled(true);
     }},
    {{"card_pulled"},
     [](LeftHistoryTest &t) {
         // The last card state outlives home screens: the pull comes after a neutral one.
         t.Card(kiosk::CardState::kReadingHeader);
         t.Card(kiosk::CardState::kNoCard, "");
     }},
    // The check-in of a card kiosk: her program written to her card starts
    // her visit, and the kiosk logs her out once the start is sent.
    {{"visit_start_logout"},
     [](LeftHistoryTest &t) {
         t.Card(kiosk::CardState::kWriting);
         t.Card(kiosk::CardState::kWritten);
     }},
};

INSTANTIATE_TEST_SUITE_P(Endings, LeftHistoryTest, testing::ValuesIn(kHistoryLeavings), kiosktest::CaseName{});

TEST_P(LeftHistoryTest, LeavesTheNextHistoriesWhole)
{
    const struct
    {
        const char *name;
        kiosktest::Fault fault; // holds one page of her history
        QStringList askedUntilHeld;
    } held[] = {
        {"first_page", {.path = "mach-api/v1/visits/", .query = {{"user__id", "42"}}, .hold = true}, {"1"}},
        {"second_page", {.path = "mach-api/v1/visits/", .query = {{"page", "2"}}, .hold = true}, {"1", "2"}},
    };
    for (const auto &h : held) {
        SCOPED_TRACE(h.name);
        server->setFaults({h.fault});
        server->clearRequests();
        CardLogin();
        ASSERT_TRUE(RunUntil([&] { return HistoryPagesAsked() == h.askedUntilHeld; }, kiosktest::kEventTimeoutMs));
        GetParam().end(*this);
        ASSERT_TRUE(RunUntil([this] { return !HomeShown(); }, kiosktest::kEventTimeoutMs));
        ASSERT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr) << "the ending ended her stay";
        server->setControl("{}");
        kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::HistoryWorker);
        for (int next = 1; next <= 2; ++next) {
            SCOPED_TRACE(next);
            server->clearRequests();
            CardLogin();
            ASSERT_TRUE(RunUntil([this] { return ProgressButtonOn(); }, kiosktest::kEventTimeoutMs));
            EXPECT_EQ(HistoryPagesAsked(), (QStringList{"1", "2", "3"}));
            EXPECT_EQ(Home()->GetMember()->GetVisits().size(), 5u) << "every page was read";
            Home()->imgLogoutUpClick();
            ASSERT_TRUE(RunUntil([this] { return !HomeShown(); }, kiosktest::kEventTimeoutMs));
        }
    }
}

}

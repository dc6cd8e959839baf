#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "common/NamedCase.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "platform/WindowMessageIds.h"
#include "settings/Globals.h"
#include "shell/LoginCompletion.h"
#include "shell/LoginResultHandler.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "ui_TFormShow_Controller.h"
#include "ui_TMainClientLoginForm.h"

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>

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
    void ContinueUpload(int) override {}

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
        CommunicationCtrl::GetInstance()->ClearUser();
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
    server->setControl(R"({"faults": [{"path": "mach-api/visits/", "delay": 0.5}]})");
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
    Result(0);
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

// Another request on the main worker that gets no answer (here the reconnect
// timer's catalogue round, queued among the login's steps) is not the login's
// own: the login goes on to its home screen, a card login with its card's read.
TEST_F(OneLoginTest, AnotherRequestsFailureLeavesTheLoginRunning)
{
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->setControl(R"({"faults": [{"path": "mach-api/users/", "delay": 0.3},
                                          {"path": "mach-api/available_activities/", "drop": true}]})");
        server->clearRequests();
        upload.takes = 0;
        c.start();
        CommunicationCtrl::GetInstance()->ReconnectAll(gAddress, gAuthUsername, gAuthPassword);
        ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kiosktest::kEventTimeoutMs))
            << ErrorFormShows().join(QLatin1Char('|')).toStdString();
        const QStringList shown = ErrorFormShows();
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                [](const QString &text) { return text.startsWith(QLatin1String("Something went wrong")); }))
            << "the catalogue round's failure is told all the same: " << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Lookups(), QStringList{c.lookup});
        EXPECT_EQ(upload.takes, c.cardResultsTaken);
        EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Aalto Anna"));
        Home()->imgLogoutUpClick();
    }
}

}

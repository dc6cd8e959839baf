#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "common/NamedCase.h"
#include "common/ScopedFixedNow.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "platform/WindowMessageIds.h"
#include "settings/Globals.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "ui_TMainClientLoginForm.h"

#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>

// A member found on the alternative server writes late: a read of hers is
// held on the main worker and a write of her stay waits behind it when her
// stay ends. However it ends, the main group goes back to the primary then
// (at once, or at the next login), and the write must still reach her
// server: on the primary her ids are other members' (visit 500, card 17,
// program 12).

namespace {

using hometest::RunUntil;
using kiosktest::kEventTimeoutMs;

class LateWriteTest;

// A write made for her stay, and the request it becomes.
struct LateWrite : kiosktest::NamedCase
{
    const char *request;
    void (*queue)(CommunicationCtrl &ctrl);
};

// How her stay ends once the write waits. `refused`: her login is refused,
// and the read and the write are made while she reads why.
struct StayEnding : kiosktest::NamedCase
{
    void (*end)(LateWriteTest &t);
    bool refused = false;
};

using Row = std::tuple<StayEnding, LateWrite>;

// The login screen of a smart-card kiosk on the primary fixture server, with
// an alternative server beside it that alone knows anna's card; bert logs in
// on the primary.
class LateWriteTest : public hometest::LoginFormTest, public testing::WithParamInterface<Row>
{
public:
    using LoginFormTest::Home;

    LateWriteTest() : LoginFormTest({}, kSmartCardReader)
    {
        server->setControl(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1B2C3"},
                                           "body": []}]})");
        CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
        ctrl->ClearUser();
        ctrl->SetAlternativeServerAccount(alternative.address(), kiosktest::FixtureServer::kUser,
                                          kiosktest::FixtureServer::kPassword);
        ctrl->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
        form->showFullScreen();
    }
    ~LateWriteTest() override
    {
        server->setControl("{}");
        gTimeOut = 0;
    }

    bool HomeShown() const { return Home() != nullptr && Home()->isVisible(); }

    void Card(int state)
    {
        readers.smartCard = state == kiosk::CardState::kNoCard ? QString() : QStringLiteral("04A1B2C3");
        hometest::Send(form.get(), WM_KIOSK_CARD, 0, state);
    }

    // The next member types his login; it starts on the primary.
    void BertLogsIn()
    {
        form->ui->LoginEdit->setText(QStringLiteral("bert"));
        form->ui->PasswordEdit->setText(QStringLiteral("bert-pw"));
        QTest::keyClick(form->ui->PasswordEdit, Qt::Key_Return);
        ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kEventTimeoutMs))
            << ErrorFormShows().join(QLatin1Char('|')).toStdString();
    }

    // Her read that the server holds, then the row's write behind it.
    void QueueBehindAHeldRead()
    {
        alternative.setControl(R"({"faults": [{"method": "GET", "path": "mach-api/messages/", "hold": true}]})");
        alternative.clearRequests();
        CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
        ASSERT_NE(ctrl->GetPerson(), nullptr);
        ctrl->RequestMessages();
        std::get<LateWrite>(GetParam()).queue(*ctrl);
    }

    // How many times the server got the row's write.
    int Writes(const kiosktest::FixtureServer &to) const
    {
        const QString request = QLatin1String(std::get<LateWrite>(GetParam()).request);
        const auto logged = kiosktest::RequestsBesidesMarkers(to);
        return int(std::count_if(logged.begin(), logged.end(), [&](const kiosktest::LoggedRequest &r) {
            return r.method + QLatin1Char(' ') + r.path == request;
        }));
    }

    kiosktest::FixtureServer alternative;
};

// Calls back when the widget shows, before its modal loop runs.
class ShowHook : public QObject
{
public:
    ShowHook(QWidget &watched, std::function<void()> shown) : watched(watched), shown(std::move(shown))
    {
        watched.installEventFilter(this);
    }
    ~ShowHook() override { watched.removeEventFilter(this); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && shown)
            std::exchange(shown, nullptr)();
        return QObject::eventFilter(object, event);
    }

private:
    QWidget &watched;
    std::function<void()> shown;
};

const StayEnding kEndings[] = {
    {{"logout"}, [](LateWriteTest &t) { t.Home()->imgLogoutUpClick(); }},
    {{"idle_logout"},
     [](LateWriteTest &t) {
         gTimeOut = 1;
         t.Home()->TimerLogOut.setInterval(1);
         ASSERT_TRUE(RunUntil([&t] { return !t.HomeShown(); }, kEventTimeoutMs,
                              [&t] {
                                  if (t.HomeShown())
                                      t.Home()->TimerLogOut.setEnabled(true);
                              }));
     }},
    {{"card_pull_then_the_next_login"},
     [](LateWriteTest &t) {
         t.Card(kiosk::CardState::kReadingHeader); // the last card state outlives home screens
         t.Card(kiosk::CardState::kNoCard);
         ASSERT_FALSE(t.HomeShown());
         t.BertLogsIn();
     }},
    {{"refusal_then_the_next_login"}, [](LateWriteTest &t) { t.BertLogsIn(); }, true},
};

const LateWrite kWrites[] = {
    {{"visit_end"}, "PUT mach-api/visits/500/",
     [](CommunicationCtrl &c) { c.SendVisitEnd(QStringLiteral("500/"), "{}", "PUT", false); }},
    {{"card_release"}, "DELETE mach-api/cards/17/", [](CommunicationCtrl &c) { c.DeleteCard(); }},
    {{"program_save"}, "PUT mach-api/trainings/12/",
     [](CommunicationCtrl &c) { c.SendTrainingProgram(QStringLiteral("12/"), QStringLiteral("{}"), "PUT"); }},
    {{"booking"}, "POST mach-api/scheduled_activities/",
     [](CommunicationCtrl &c) { c.BookClass(QString(), "{}", "POST"); }},
    {{"message"}, "POST mach-api/messages/", [](CommunicationCtrl &c) { c.SendMessage(QString(), "{}", "POST"); }},
};

INSTANTIATE_TEST_SUITE_P(EndingsAndWrites, LateWriteTest,
                         testing::Combine(testing::ValuesIn(kEndings), testing::ValuesIn(kWrites)),
                         [](const testing::TestParamInfo<Row> &info) {
                             return std::get<StayEnding>(info.param).name + "_"
                                    + std::get<LateWrite>(info.param).name;
                         });

TEST_P(LateWriteTest, ReachesTheServerHerStayIsOn)
{
    const StayEnding &ending = std::get<StayEnding>(GetParam());
    // Her membership has ended by then: she is refused when her login ends.
    std::optional<kiosktest::ScopedFixedNow> afterHerMembership;
    std::unique_ptr<ShowHook> atTheRefusal;
    bool queued = false;
    if (ending.refused) {
        afterHerMembership.emplace(kiosktest::LocalAt(2031, 6, 1, 12));
        atTheRefusal = std::make_unique<ShowHook>(*ShowMessageForm, [this, &queued] {
            QueueBehindAHeldRead();
            queued = true;
        });
    }
    // Her card login, once the kiosk's start-up round has set up the reader.
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    Card(kiosk::CardState::kCardIsRead);
    if (ending.refused) {
        ASSERT_TRUE(RunUntil([] { return CommunicationCtrl::GetInstance()->GetPerson() == nullptr
                                         && !CommunicationCtrl::GetInstance()->LoginChainRunning(); },
                             kEventTimeoutMs));
        ASSERT_FALSE(HomeShown());
        ASSERT_TRUE(queued);
        afterHerMembership.reset(); // the next member's has not
    } else {
        // Her screen is up, its unread notice come and gone (it opens her messages).
        ASSERT_TRUE(RunUntil([this] {
            return HomeShown() && !Screens(kiosk::HostedScreenKind::Contact).isEmpty()
                   && !ShowMessageForm->isVisible();
        }, kEventTimeoutMs))
            << ErrorFormShows().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(gMainGroupOnAlternative);
        QueueBehindAHeldRead();
    }
    ending.end(*this);
    alternative.setControl("{}"); // her read goes on once her stay has ended
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([this] { return Writes(*server) + Writes(alternative) > 0; }, kEventTimeoutMs));
    kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
    EXPECT_EQ(Writes(alternative), 1);
    EXPECT_EQ(Writes(*server), 0);
    if (HomeShown())
        Home()->imgLogoutUpClick();
}

}

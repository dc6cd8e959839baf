#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "comm/RequestDoneEvent.h"
#include "comm/RequestKinds.h"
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

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

// A member found on the alternative server writes late: a read of hers is
// held on the main worker and a write of her stay waits behind it when her
// stay ends. However it ends, the main group goes back to the primary then
// (at once, or at the next login), and the write must still reach her
// server: on the primary her ids are other members' (visit 500, card 17,
// program 12). A card owner look-up she asked for, answered only after her
// stay ended, frees no card for a write nobody goes on with.

namespace {

using hometest::RunUntil;
using kiosktest::kEventTimeoutMs;

class AlternativeStayTest;

// A write made for her stay, and the request it becomes.
struct LateWrite : kiosktest::NamedCase
{
    const char *request;
    void (*queue)(CommunicationCtrl &ctrl);
};

// How her stay ends once the write waits. `refused`: her login is refused,
// and the read and the write are made while she reads why. `inTheChain`: the
// write is made while her login chain's last request is held.
struct StayEnding : kiosktest::NamedCase
{
    void (*end)(AlternativeStayTest &t);
    bool refused = false;
    bool inTheChain = false;
};

// Anna's card login on the alternative server; bert logs in on the primary.
class AlternativeStayTest : public hometest::AlternativeServerLoginTest
{
public:
    // The next member types his login; it starts on the primary.
    void BertLogsIn()
    {
        form->ui->LoginEdit->setText(QStringLiteral("bert"));
        form->ui->PasswordEdit->setText(QStringLiteral("bert-pw"));
        QTest::keyClick(form->ui->PasswordEdit, Qt::Key_Return);
        ASSERT_TRUE(RunUntil([this] { return HomeShown(); }, kEventTimeoutMs))
            << ErrorFormShows().join(QLatin1Char('|')).toStdString();
    }

    // However her stay ended, the main group is back on the primary once
    // what was on its way has gone.
    void ExpectTheMainGroupHome()
    {
        CommunicationCtrl &ctrl = *CommunicationCtrl::GetInstance();
        kiosktest::WorkerMarker::Settle(ctrl);
        EXPECT_EQ(ctrl.AccountOf(CommunicationCtrl::MainWorker).host, server->address());
    }

    // Her login chain's last request, which her server holds.
    void HoldHerChain()
    {
        SetAlternativeFaults({{.method = "GET", .path = "mach-api/messages/", .hold = true}});
    }
    bool HerChainHeld() const
    {
        const auto logged = alternative.requests();
        return std::any_of(logged.begin(), logged.end(),
                           [](const kiosktest::LoggedRequest &r) { return r.path == QLatin1String("mach-api/messages/"); });
    }

    // Her held read goes on once her stay has ended; before the next login,
    // which would otherwise wait behind it on the main worker.
    void LetHerReadGo() { SetAlternativeFaults({}); }

    // The alternative's faults, beside the routes a test gave it: a new
    // control replaces the whole of the old.
    void SetAlternativeFaults(const std::vector<kiosktest::Fault> &faults)
    {
        alternative.setControl(kiosktest::FaultsControl(faults, alternativeRoutes));
    }

    // Her card login, then `duringHerStay` (on her home screen, or while she
    // reads why her login was refused), then the ending.
    void LiveHerStay(const StayEnding &ending, const std::function<void()> &duringHerStay);

    QByteArray alternativeRoutes = "[]";
};

using Row = std::tuple<StayEnding, LateWrite>;

class LateWriteTest : public AlternativeStayTest, public testing::WithParamInterface<Row>
{
public:
    // Her read that the server holds, then the row's write behind it. In the
    // chain, the chain's held last request is that read already: a new fault
    // here would take the place of its hold, and its answer could go out
    // before the row's ending asks what becomes of it.
    void QueueBehindAHeldRead()
    {
        CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
        if (!std::get<StayEnding>(GetParam()).inTheChain) {
            SetAlternativeFaults({{.method = "GET", .path = "mach-api/messages/", .hold = true}});
            alternative.clearRequests();
            ASSERT_NE(ctrl->GetPerson(), nullptr);
            ctrl->RequestMessages();
        }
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
    {{"logout"}, [](AlternativeStayTest &t) { t.Home()->imgLogoutUpClick(); }},
    {{"idle_logout"},
     [](AlternativeStayTest &t) {
         gTimeOut = 1;
         t.Home()->TimerLogOut.setInterval(1);
         ASSERT_TRUE(RunUntil([&t] { return !t.HomeShown(); }, kEventTimeoutMs,
                              [&t] {
                                  if (t.HomeShown())
                                      t.Home()->TimerLogOut.setEnabled(true);
                              }));
     }},
    {{"card_pull_then_the_next_login"},
     [](AlternativeStayTest &t) {
         t.Card(kiosk::CardState::kReadingHeader); // the last card state outlives home screens
         t.Card(kiosk::CardState::kNoCard);
         ASSERT_FALSE(t.HomeShown());
         t.LetHerReadGo();
         t.ExpectTheMainGroupHome();
         t.BertLogsIn();
     }},
    {{"refusal_then_the_next_login"},
     [](AlternativeStayTest &t) {
         t.LetHerReadGo();
         t.ExpectTheMainGroupHome();
         t.BertLogsIn();
     },
     true},
    {{"card_pull_in_the_chain_then_the_next_login"},
     [](AlternativeStayTest &t) {
         // Released first, the chain's answer is still read only after the
         // pull: the kiosk reads it back in its event loop.
         t.LetHerReadGo();
         t.Card(kiosk::CardState::kNoCard);
         t.ExpectTheMainGroupHome();
         ASSERT_FALSE(t.HomeShown());
         t.BertLogsIn();
     },
     false, true},
    {{"dead_chain_then_the_next_login"},
     [](AlternativeStayTest &t) {
         t.SetAlternativeFaults({{.method = "GET", .path = "mach-api/messages/", .drop = true}});
         t.ExpectTheMainGroupHome();
         ASSERT_FALSE(t.HomeShown());
         t.BertLogsIn();
     },
     false, true},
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

void AlternativeStayTest::LiveHerStay(const StayEnding &ending, const std::function<void()> &duringHerStay)
{
    // Her membership has ended by then: she is refused when her login ends.
    std::optional<kiosktest::ScopedFixedNow> afterHerMembership;
    std::unique_ptr<ShowHook> atTheRefusal;
    bool queued = false;
    if (ending.refused) {
        afterHerMembership.emplace(kiosktest::LocalAt(2031, 6, 1, 12));
        atTheRefusal = std::make_unique<ShowHook>(*ShowMessageForm, [&duringHerStay, &queued] {
            duringHerStay();
            queued = true;
        });
    }
    // Her card login, once the kiosk's start-up round has set up the reader.
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    if (ending.inTheChain)
        HoldHerChain();
    Card(kiosk::CardState::kCardIsRead);
    if (ending.inTheChain) {
        ASSERT_TRUE(RunUntil([this] { return HerChainHeld(); }, kEventTimeoutMs));
        duringHerStay();
    } else if (ending.refused) {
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
        ASSERT_TRUE(CommunicationCtrl::GetInstance()->MainGroupOnAlternative());
        duringHerStay();
    }
    ending.end(*this);
}

TEST_P(LateWriteTest, ReachesTheServerHerStayIsOn)
{
    LiveHerStay(std::get<StayEnding>(GetParam()), [this] { QueueBehindAHeldRead(); });
    LetHerReadGo();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([this] { return Writes(*server) + Writes(alternative) > 0; }, kEventTimeoutMs));
    kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
    EXPECT_EQ(Writes(alternative), 1);
    EXPECT_EQ(Writes(*server), 0);
    ExpectTheMainGroupHome();
    if (HomeShown())
        Home()->imgLogoutUpClick();
}

// Keeps the controller's first completion of a kind from it until the test
// hands it on: an answer the kiosk gets to only once the stay that asked has
// ended (an answer that comes late, or while the kiosk is busy).
class HeldCompletion : public QObject
{
public:
    explicit HeldCompletion(int kind) : kind(kind)
    {
        CommunicationCtrl::GetInstance()->GetWindow()->installEventFilter(this);
    }
    ~HeldCompletion() override { CommunicationCtrl::GetInstance()->GetWindow()->removeEventFilter(this); }

    bool Holds() const { return held != nullptr; }
    void HandOn()
    {
        CommunicationCtrl::GetInstance()->GetWindow()->removeEventFilter(this);
        QCoreApplication::sendEvent(CommunicationCtrl::GetInstance()->GetWindow(), held.get());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto *done = dynamic_cast<const kiosk::RequestDoneEvent *>(event);
        if (done == nullptr || done->kind() != kind || held != nullptr)
            return QObject::eventFilter(watched, event);
        held = std::make_unique<kiosk::RequestDoneEvent>(done->msg(), done->wParam(), done->lParam(), done->kind(),
                                                         done->answer(), done->answered(), done->context(),
                                                         done->server(), done->httpStatus());
        return true;
    }

private:
    const int kind;
    std::unique_ptr<kiosk::RequestDoneEvent> held;
};

// The card she wants written is another member's temporary card on her
// server (card 88). The kiosk gets to the look-up's answer only once her stay
// is over: then nobody goes on with the write, and no server hears of card 88,
// the primary least, where card 88 is someone else's.
class LateOwnerLookUpTest : public AlternativeStayTest, public testing::WithParamInterface<StayEnding>
{
public:
    static constexpr char kOwnersRoute[] = R"({"path": "mach-api/users/", "query": {"cardrfid": "0C0FFEE0"},
        "body": [{"id": 50, "first_name": "Olli", "last_name": "Omistaja", "is_active": true,
                  "membership": {"personal_trainer": 7, "end_date": "2030-12-31T00:00:00Z", "on_hold": false,
                                 "start_time": "null", "end_time": "null", "visits_left": null},
                  "card": [{"id": 88, "expiry_date": "null", "card_type": 3, "rfid_number": "0C0FFEE0"}]}]})";

    // The requests a server got about card 0C0FFEE0 or card 88.
    static QStringList AboutTheCard(const kiosktest::FixtureServer &to)
    {
        QStringList lines;
        for (const auto &r : kiosktest::RequestsBesidesMarkers(to)) {
            if (r.path == QLatin1String("mach-api/cards/88/") || r.rawQuery.contains(QLatin1String("0C0FFEE0")))
                lines << r.method + QLatin1Char(' ') + r.path;
        }
        return lines;
    }
};

INSTANTIATE_TEST_SUITE_P(Endings, LateOwnerLookUpTest, testing::ValuesIn(kEndings), kiosktest::CaseName{});

TEST_P(LateOwnerLookUpTest, ReleasesNoCardOnceHerStayIsOver)
{
    alternativeRoutes = QByteArray("[") + kOwnersRoute + "]";
    SetAlternativeFaults({});
    HeldCompletion answer(REQ_CARD_OWNER);
    LiveHerStay(GetParam(), [] { CommunicationCtrl::GetInstance()->RequestCardOwner("0C0FFEE0"); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&answer] { return answer.Holds(); }, kEventTimeoutMs));
    answer.HandOn();
    kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), CommunicationCtrl::CardOwnerWorker);
    EXPECT_EQ(AboutTheCard(alternative), QStringList{"GET mach-api/users/"}) << "asked on her stay's server alone";
    EXPECT_EQ(AboutTheCard(*server), QStringList{});
    if (HomeShown())
        Home()->imgLogoutUpClick();
}

}

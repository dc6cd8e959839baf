#include "common/ui/HomeTestSupport.h"

#include "card/CardImages.h"
#include "card/CardStatus.h"
#include "card/forms/TSCAccessForm.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "common/CompletionRecorder.h"
#include "common/NoticeRecorder.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/KioskForm.h"
#include "settings/Globals.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "ui_TErrorFrm.h"
#include "ui_TFormShow_Controller.h"
#include "ui_TSCAccessForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace {

using namespace kiosk::CardState;
using hometest::Send;
using Lines = std::vector<QString>;

constexpr char kOwnCard[] = "0A0A0A0A";
constexpr char kOtherCard[] = "0C0FFEE0";

// Jane on a smart-card kiosk, with a current program and her own card; the
// fake readers hold the card in the reader, a recorder stands in for the
// login form and passes the controller's card results on to the home screen.
class HomeCardTest : public hometest::HomeTest
{
protected:
    HomeCardTest()
    {
        kiosk::CardReaders::Set(&readers);
        kiosk::setMainForm(&loginForm);
        auto program = std::make_unique<webTrProg>();
        program->SetId(12);
        program->SetCurrent(true);
        Member().GetTrainingPrograms().push_back(std::move(program));
        auto card = std::make_unique<WebCard>();
        card->SetRfidNumber(kOwnCard);
        card->SetCardType(2);
        Member().GetCards().push_back(std::move(card));
        Member().SetCardId(17);
        Make().show();
        // The last card state outlives home screens: start from a neutral one.
        Card(kReadingHeader);
    }

    ~HomeCardTest() override
    {
        server->setControl("{}");
        home.reset();
        kiosk::setMainForm(nullptr);
        kiosk::CardReaders::Set(nullptr);
    }

    void Card(int state, int subState = 0) { Send(home.get(), WM_KIOSK_CARD, subState, state); }

    // The card in the reader as read: its kind byte and an image with results
    // on its second exercise, or none.
    void Insert(const QString &serial, int kind, bool withResults = false)
    {
        readers.smartCard = serial;
        readers.lastRead = {};
        readers.lastRead.serial = serial;
        readers.lastRead.kind = kind;
        readers.lastRead.exerciseCount = 3;
        if (withResults)
            readers.lastRead.image = kiosktest::Bytes(kiosktest::ProgramCard(kind));
    }

    // Waits for the controller's reports of the requests so far and hands
    // them to the home screen as the login form does.
    void PassReportsOn(size_t count)
    {
        ASSERT_TRUE(loginForm.waitFor(count));
        for (const auto &report : std::exchange(loginForm.messages, {}))
            Send(home.get(), report.msg, long(report.wParam), long(report.lParam));
    }

    // The requests the server received (method and path with its query).
    Lines Requests(CommunicationCtrl::Worker worker = CommunicationCtrl::MainWorker)
    {
        kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance(), worker);
        Lines lines;
        for (const auto &r : kiosktest::RequestsBesidesMarkers(*server))
            lines.push_back(r.method + QLatin1Char(' ') + r.rawPath
                            + (r.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + r.rawQuery));
        return lines;
    }

    bool ButtonEnabled() const { return FrontAt(home->ui->imgWriteToCardUp) == home->ui->imgWriteToCardUp; }

    kiosktest::FakeCardReaders readers;
    kiosktest::CompletionRecorder loginForm;
};

TEST_F(HomeCardTest, RepeatedWriteSuccessStartsOneVisit)
{
    Card(kWriting);
    Card(kWritten);
    Card(kWritten);
    EXPECT_EQ(Requests(), Lines{"POST mach-api/visits/"});
    EXPECT_TRUE(ButtonEnabled());
}

// The card pulled out closes the screen and ends the member's stay, except
// while a write is under way or after it failed; a message with a substate
// only becomes the last state.
TEST_F(HomeCardTest, PullingTheCardClosesTheScreenUnlessAWriteIsPending)
{
    const struct
    {
        int lastState;
        int subState;
        bool staysOpen;
    } cases[] = {
        {kWriting, 0, true}, {kWriteFailed, 0, true}, {kWriteFailed, 6, true},
        {kWritten, 6, false}, {kCardIsRead, 0, false}, {kCardInReader, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastState << "/" << c.subState);
        if (CommunicationCtrl::GetInstance()->GetPerson() == nullptr)
            LogInJane();
        Make().show();
        Card(c.lastState, c.subState);
        Card(kNoCard);
        EXPECT_EQ(home->isVisible(), c.staysOpen);
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson() != nullptr, c.staysOpen);
    }
    EXPECT_TRUE(Requests().empty()); // the written state with a substate starts no visit
}

// A round that fell due while she was in (a return to the primary after her
// login went on on the alternative, the reconnect timer's) waited for her
// stay's end: a pulled card is that end, as much as the logout button.
TEST_F(HomeCardTest, RoundsHeldForTheStayRunWhenTheCardIsPulled)
{
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ctrl->SetAlternativeServerAccount(QStringLiteral("alternative.invalid"), QStringLiteral("kiosk"), QString());
    ctrl->SwitchToAlternativeServer();
    ASSERT_TRUE(ctrl->MainGroupOnAlternative());
    ctrl->RestoreServers();
    ctrl->ReconnectAll(gAddress, gAuthUsername, gAuthPassword);
    EXPECT_TRUE(ctrl->MainGroupOnAlternative());
    EXPECT_TRUE(Requests().empty());
    Card(kNoCard);
    EXPECT_FALSE(ctrl->MainGroupOnAlternative());
    const Lines sent = Requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "GET mach-api/available_activities/");
    // The round's catalogues must not reach the next test.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return std::any_of(loginForm.messages.begin(), loginForm.messages.end(),
                           [](const kiosktest::RecordedMessage &m) { return std::abs(long(m.wParam)) == REQ_CONFIG; });
    }, kiosktest::kEventTimeoutMs));
    ClearCatalogues();
}

TEST_F(HomeCardTest, FailedWriteShowsItsTextAndEnablesTheButton)
{
    Card(kWriteFailed);
    EXPECT_EQ(ErrorFrm->ui->Label1->text(),
              TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_FAILED_TO_WRITE")));
    EXPECT_TRUE(ButtonEnabled());
}

// A public card without results is looked up once per home screen, a blank
// card at every read, the member's own card never.
TEST_F(HomeCardTest, OwnerLookUpsFollowTheCardsKind)
{
    const QString lookUp = QStringLiteral("GET mach-api/users/?cardrfid=") + kOtherCard;
    const struct
    {
        const char *name;
        const char *serial;
        int kind;
        Lines requests;
    } cases[] = {
        {"public card", kOtherCard, 1, {lookUp}},
        {"blank card", kOtherCard, 3, {lookUp, lookUp, lookUp}},
        {"own card", kOwnCard, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Make().show();
        ClearRequests();
        Insert(QString::fromLatin1(c.serial), c.kind);
        Card(kCardInReader);
        Card(kCardIsRead);
        Card(kCardIsRead);
        EXPECT_EQ(Requests(CommunicationCtrl::CardOwnerWorker), c.requests);
    }
    EXPECT_TRUE(ButtonEnabled()); // the own card is ready to be written
}

struct OwnerCase
{
    const char *name;
    QByteArray control;
    Lines requests;
    bool enabled;
    bool free;
    const char *notice; // none when null
};

// Only a card the server confirms as free for the member is marked public; a
// look-up that failed gives the button back with a notice, so that a tap asks
// again.
TEST_F(HomeCardTest, OwnerAnswersDecideTheButton)
{
    const QString lookUp = QStringLiteral("GET mach-api/users/?cardrfid=") + kOtherCard;
    const auto owner = [](int cardType) {
        return QByteArray(R"({"routes": [{"path": "mach-api/users/", "query": {"cardrfid": "0C0FFEE0"},
            "body": [{"id": 50, "first_name": "Olli", "last_name": "O", "is_active": true,
                      "membership": {"personal_trainer": 7, "end_date": "2030-12-31T00:00:00Z", "on_hold": false,
                                     "start_time": "null", "end_time": "null", "visits_left": null},
                      "card": [{"id": 88, "expiry_date": "null", "card_type": )") + QByteArray::number(cardType)
               + R"(, "rfid_number": "0C0FFEE0"}]}]}]})";
    };
    const OwnerCase cases[] = {
        {"another member's temporary card", owner(3), {lookUp, "DELETE mach-api/cards/88/"}, true, true, nullptr},
        {"another member's private card", owner(2), {lookUp}, false, false, "_CARD_PRIVATE_ERROR"},
        {"look-up answered 500", kiosktest::FaultsControl({{.path = "mach-api/users/", .status = 500}}), {lookUp}, true,
         false, "_FAILED_TO_WRITE"},
        {"look-up cut off", kiosktest::FaultsControl({{.path = "mach-api/users/", .truncate = true}}), {lookUp}, true,
         false, "_FAILED_TO_WRITE"},
    };
    for (const OwnerCase &c : cases) {
        SCOPED_TRACE(c.name);
        Make().show();
        server->setControl(c.control);
        ClearRequests();
        ErrorFrm->ui->Label1->clear();
        Insert(QString::fromLatin1(kOtherCard), 3);
        Card(kCardIsRead);
        EXPECT_EQ(Requests(CommunicationCtrl::CardOwnerWorker), c.requests);
        PassReportsOn(1);
        EXPECT_EQ(ButtonEnabled(), c.enabled);
        EXPECT_EQ(readers.commands.contains(QStringLiteral("public")), c.free);
        EXPECT_EQ(ErrorFrm->ui->Label1->text(),
                  c.notice == nullptr ? QString() : TextCtrl::Text(QStringLiteral("ErrorFrm"), c.notice));
        readers.commands.clear();
    }
}

// A look-up or an assignment that failed or got no answer writes nothing and
// is told; the button is back, and its next tap asks the server again.
TEST_F(HomeCardTest, AFailedLookUpOrAssignmentIsAskedAgainAtTheNextTap)
{
    Member().GetCards().clear();
    const QString lookUp = QStringLiteral("GET mach-api/users/?cardrfid=") + kOtherCard;
    const QString assignment = QStringLiteral("POST mach-api/cards/?userid=42");
    const struct
    {
        const char *name;
        QByteArray control;
        bool failsAtAssignment;
        QString askedAgain;
        CommunicationCtrl::Worker worker;
        size_t assignmentReports; // a failed exchange is told by the assignment's own report alone
    } cases[] = {
        {"look-up answered 500", kiosktest::FaultsControl({{.path = "mach-api/users/", .status = 500}}), false, lookUp,
         CommunicationCtrl::CardOwnerWorker, 0},
        {"assignment answered 500", kiosktest::FaultsControl({{.path = "mach-api/cards/", .status = 500}}), true,
         assignment, CommunicationCtrl::MainWorker, 1},
        {"assignment without an answer", kiosktest::FaultsControl({{.path = "mach-api/cards/", .drop = true}}), true,
         assignment, CommunicationCtrl::MainWorker, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Make().show();
        server->setControl(c.control);
        ErrorFrm->ui->Label1->clear();
        Insert(QString::fromLatin1(kOtherCard), 1);
        Card(kCardIsRead);
        PassReportsOn(1);
        if (c.failsAtAssignment) {
            home->imgWriteToCardUpClick();
            PassReportsOn(c.assignmentReports);
        }
        EXPECT_EQ(ErrorFrm->ui->Label1->text(),
                  TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_FAILED_TO_WRITE")));
        EXPECT_TRUE(ButtonEnabled());
        EXPECT_TRUE(readers.commands.filter(QStringLiteral("write")).isEmpty());

        server->setControl("{}");
        ClearRequests();
        home->imgWriteToCardUpClick();
        EXPECT_EQ(Requests(c.worker), Lines{c.askedAgain});
        PassReportsOn(1);
        readers.commands.clear();
    }
}

// An answer about a card read earlier changes nothing for the card now in the reader.
TEST_F(HomeCardTest, AnOwnerAnswerForAnEarlierCardChangesNothing)
{
    Insert(QString::fromLatin1(kOtherCard), 3);
    Card(kCardIsRead);
    Insert(QStringLiteral("0D0D0D0D"), 3);
    Card(kCardIsRead);
    ASSERT_TRUE(loginForm.waitFor(2));
    Send(home.get(), WM_KIOSK_WEB_RESULT, -REQ_CARD_OWNER, long(loginForm.messages.front().lParam));
    EXPECT_FALSE(ButtonEnabled());
    home->imgWriteToCardUpClick();
    EXPECT_TRUE(readers.commands.filter(QStringLiteral("write")).isEmpty());
}

// The private-card notice is modal: a new member's login may replace and
// delete the screen while it shows, and nothing touches the screen after it.
TEST_F(HomeCardTest, AScreenDeletedDuringThePrivateCardNoticeIsLeftAlone)
{
    Insert(QString::fromLatin1(kOtherCard), 3);
    Card(kCardIsRead);
    ASSERT_TRUE(loginForm.waitFor(1));
    const long lookUp = long(loginForm.messages.front().lParam);
    const QPointer<TFormShow_Controller> screen = home.get();
    // The notice keeps its full countdown and the test closes it once the
    // screen is gone: a notice that ended first would return to a screen that
    // is still there, and the test would pass with the fault in place.
    kiosk::KioskForm::SetCountdownScale(1.0);
    bool noticeUp = false;
    QTimer::singleShot(0, [&] {
        noticeUp = ErrorFrm->IsShownModally();
        TFormShow_Controller *replaced = home.release();
        QObject::connect(replaced, &QObject::destroyed, ErrorFrm,
                         [] { QTimer::singleShot(0, ErrorFrm, [] { ErrorFrm->Close(); }); });
        replaced->deleteLater();
    });
    Send(screen, WM_KIOSK_WEB_RESULT, REQ_CARD_OWNER, lookUp);
    EXPECT_TRUE(noticeUp);
    EXPECT_TRUE(screen.isNull());
}

// Results the outbox could not store are left on the card and not sent:
// the member reads so once for the read, over the screen, which goes on.
TEST_F(HomeCardTest, ResultsThatCannotBeStoredAreToldOnceAndNotSent)
{
    kiosktest::NoticeRecorder notices;
    Insert(QString::fromLatin1(kOwnCard), 0, true);
    readers.lastRead.resultsUnstored = true;
    Card(kCardIsRead);
    EXPECT_EQ(notices.shown,
              QStringList{TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_RESULTS_STAY_ON_CARD"))});
    EXPECT_TRUE(notices.modal.isEmpty());
    EXPECT_TRUE(Requests(CommunicationCtrl::CardUserWorker).empty());
    EXPECT_TRUE(home->isVisible());
}

// A card reported in the reader that was not read (it came in unseen, or
// with Ctrl held) has no number: it is read first, and nothing is asked or
// written on the number of the card read before it.
TEST_F(HomeCardTest, UnreadCardInTheReaderIsReadBeforeItsOwnerIsAsked)
{
    Insert(QString::fromLatin1(kOwnCard), 0);
    readers.smartCard.clear();
    Card(kCardInReader);
    EXPECT_EQ(readers.commands, QStringList{"read again"});
    home->imgWriteToCardUpClick();
    EXPECT_EQ(readers.commands, QStringList{"read again"});

    Insert(QString::fromLatin1(kOtherCard), 3);
    Card(kCardIsRead);
    EXPECT_EQ(Requests(CommunicationCtrl::CardOwnerWorker),
              Lines{QStringLiteral("GET mach-api/users/?cardrfid=") + kOtherCard});
}

TEST_F(HomeCardTest, OwnCardIsWrittenAsTheMembersCardWithoutALookUp)
{
    Insert(QString::fromLatin1(kOwnCard), 0);
    home->imgWriteToCardUpClick();
    EXPECT_EQ(readers.commands, QStringList{"write 2"});
    EXPECT_FALSE(ButtonEnabled()); // until the write's outcome arrives
    EXPECT_TRUE(Requests().empty());
}

TEST_F(HomeCardTest, AnotherMembersPrivateCardIsRefusedBeforeAnythingIsSent)
{
    Insert(QString::fromLatin1(kOtherCard), 0);
    home->imgWriteToCardUpClick();
    EXPECT_TRUE(readers.commands.isEmpty());
    EXPECT_EQ(ErrorFrm->ui->Label1->text(),
              TextCtrl::Text(QStringLiteral("ErrorFrm"), QStringLiteral("_CARD_PRIVATE_ERROR")));
    EXPECT_FALSE(ButtonEnabled());
    EXPECT_TRUE(Requests(CommunicationCtrl::CardOwnerWorker).empty());
}

// A free card becomes the member's temporary card on the server first; it is
// written only once the server took the assignment.
TEST_F(HomeCardTest, FreeCardIsAssignedThenWritten)
{
    Member().GetCards().clear();
    const struct
    {
        const char *name;
        QByteArray control;
        QStringList written;
    } cases[] = {
        {"assigned", R"({"routes": [{"method": "POST", "path": "mach-api/cards/", "status": 201, "body": {"id": 91}}]})",
         {"write 3"}},
        {"refused", kiosktest::FaultsControl({{.path = "mach-api/cards/", .status = 400}}), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Make().show();
        Insert(QString::fromLatin1(kOtherCard), 1);
        Card(kCardIsRead);
        PassReportsOn(1); // nobody holds the card
        readers.commands.clear();
        server->setControl(c.control);
        ClearRequests();
        home->imgWriteToCardUpClick();
        EXPECT_TRUE(readers.commands.isEmpty());
        const Lines sent = Requests();
        ASSERT_EQ(sent, Lines{"POST mach-api/cards/?userid=42"});
        EXPECT_EQ(kiosktest::RequestsBesidesMarkers(*server).back().body,
                  R"({"user":42,"rfid_number":"0C0FFEE0","card_type":3})");
        PassReportsOn(1);
        EXPECT_EQ(readers.commands, c.written);
        EXPECT_EQ(ButtonEnabled(), c.written.isEmpty());
    }
}

// Another request's failure while the assignment waits is not the
// assignment's, nor is an assignment's failure with another number (an
// earlier screen's, or none): nothing is told, and the card is written once
// the server took it.
TEST_F(HomeCardTest, AnotherRequestsFailureIsNotTheAssignments)
{
    Member().GetCards().clear();
    Make().show();
    Insert(QString::fromLatin1(kOtherCard), 1);
    Card(kCardIsRead);
    PassReportsOn(1); // nobody holds the card
    readers.commands.clear();
    ErrorFrm->ui->Label1->clear();
    server->setControl(R"({"routes": [{"method": "POST", "path": "mach-api/cards/", "status": 201, "body": {"id": 91}}]})");
    home->imgWriteToCardUpClick();
    Send(home.get(), WM_KIOSK_WEB_RESULT, kiosk::WebResult::TransportFailure, 0);
    for (const long other : {0L, 1L << 30})
        Send(home.get(), WM_KIOSK_WEB_RESULT, -REQ_ASSIGN_CARD, other);
    EXPECT_TRUE(ErrorFrm->ui->Label1->text().isEmpty());
    PassReportsOn(1);
    EXPECT_EQ(readers.commands, QStringList{QStringLiteral("write 3")});
}

// A card read with results on the home screen: they go to the last visit of
// its member in the background. That visit is closed on the server: it is
// not ended again.
TEST_F(HomeCardTest, ResultsOfACardReadHereGoToItsUsersVisit)
{
    webAvailable_Activity legPress;
    legPress.SetId(102);
    legPress.SetActivityType(1);
    legPress.SetMachine(2);
    legPress.SetFacility(1);
    gAvailableActivitiesPrimary[102] = legPress;
    WebMachine machine;
    machine.SetMachine(2);
    machine.SetFacility(1);
    machine.SetMachineId(1);
    machine.SetManufacturerId(1);
    gEquipmentPrimary.push_back(machine);
    gWeightUnit = QStringLiteral("kg");
    Insert(QStringLiteral("04A1B2C3"), 1, true);
    Card(kCardIsRead);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->requests().size() >= 3; }, kiosktest::kEventTimeoutMs));
    EXPECT_EQ(Requests(CommunicationCtrl::CardUserWorker),
              (Lines{"GET mach-api/users/?cardrfid=04A1B2C3", "GET mach-api/visits/?userid=42&last=1",
                     "PUT mach-api/visits_activities/5002/"}));
    ClearCatalogues();
}

// On an RFID kiosk the button opens the card assignment dialog, which shows
// each card the reader reads meanwhile.
TEST_F(HomeCardTest, RfidKioskOpensTheAssignmentDialogThatCardReadsRefresh)
{
    gReaderType = 0;
    readers.rfid = QStringLiteral("04A1B2C3");
    QString shown;
    QTimer::singleShot(0, [&] {
        TSCAccessForm *dialog = nullptr;
        for (QWidget *widget : QApplication::allWidgets())
            dialog = dialog != nullptr ? dialog : qobject_cast<TSCAccessForm *>(widget);
        ASSERT_NE(dialog, nullptr);
        Send(home.get(), WM_KIOSK_RFID, 0, kNumberRead);
        shown = dialog->ui->Edit1->text();
        dialog->Close();
    });
    home->imgWriteToCardUpClick();
    EXPECT_EQ(shown, QStringLiteral("04A1B2C3"));
    Send(home.get(), WM_KIOSK_RFID, 0, kNumberRead); // no dialog: nothing happens
    gReaderType = 1;
}

// The dialog holds the member: the idle logout while it is up closes it with
// the screen, so no tap on it reaches a member who has gone.
TEST_F(HomeCardTest, ALogoutClosesTheAssignmentDialog)
{
    gReaderType = 0;
    QPointer<TSCAccessForm> dialog;
    bool upAfterLogout = true;
    QTimer::singleShot(0, [&] {
        dialog = home->findChild<TSCAccessForm *>();
        ASSERT_NE(dialog, nullptr);
        home->imgLogoutUpClick();
        upAfterLogout = dialog->isVisible();
    });
    home->imgWriteToCardUpClick();
    EXPECT_FALSE(upAfterLogout);
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, kiosktest::kEventTimeoutMs));
    gReaderType = 1;
}

}

/*
 * Drives the login screen's main form with card reader and RFID window messages and checks where
 * each one ends up: in a card login sent to the server, in a form lying over the login screen, or
 * nowhere. The fixture swaps in fake readers and pre-fills the login fields, then each test sends
 * a message and checks the form's state, the logins sent and what the forwarding targets recorded.
 * The start-up test instead shows a new form and waits for the readers to be opened. Two tests at
 * the end need no form: they check the card status texts and that the message ids differ.
 */
#include "LoginScreenFixture.h"

#include "card/CardReaders.h"
#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "comm/WebResultCodes.h"
#include "common/FakeCardReaders.h"
#include "common/Waits.h"
#include "platform/MainForm.h"
#include "platform/WindowMessage.h"
#include "shell/LoginResultHandler.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "settings/Globals.h"
#include "common/NamedCase.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <set>

namespace {

using logintest::LoginScreenTest;

// The first four are states, which send() passes in lParam; kNoDevicePresent is a substate and
// goes in wParam. A finished read has a different state on each reader: 17 on the smart card
// reader, 9 on the RFID reader.
constexpr int kCardInReader = 0;
constexpr int kNoCardInReader = 1;
constexpr int kRfidCardRead = 9; // "Exercises Read from Card Successfully"
constexpr int kCardIsRead = 17;
constexpr int kNoDevicePresent = 6;

struct Message
{
    unsigned msg;
    kiosk::WPARAM wParam;
    kiosk::LPARAM lParam;
};

// A form the main form forwards to: it records what reaches it.
class ForwardTarget : public QWidget
{
public:
    ForwardTarget() : QWidget(nullptr, Qt::Window) {}

    // Only the window message event type is recorded, and returning true ends its handling here.
    // All other events go to QWidget, since show() and hide() must keep working: the tests use
    // visibility to pick the receiver.
    bool event(QEvent *event) override
    {
        if (event->type() != kiosk::WindowMessageEvent::eventType())
            return QWidget::event(event);
        const auto *m = static_cast<kiosk::WindowMessageEvent *>(event);
        received.push_back({m->msg(), m->wParam(), m->lParam()});
        return true;
    }

    std::vector<Message> received;
};

// Counts the number lookups, so a test can tell a message that was ignored from one that was
// handled but found no number.
class FakeReaders : public kiosktest::FakeCardReaders
{
public:
    QString SmartCardNumber() override
    {
        ++smartCardReads;
        return smartCard;
    }

    int smartCardReads = 0;
};

class MainFormRoutingTest : public LoginScreenTest
{
protected:
    MainFormRoutingTest()
    {
        kiosk::CardReaders::Set(&readers);
        createForm();
        // The fields start filled and loginEditActive starts false, so that editsReset() can only
        // become true if a card login really cleared them.
        loginEdit()->setText(QStringLiteral("typed"));
        passwordEdit()->setText(QStringLiteral("pw"));
        form->loginEditActive = false;
    }
    // The readers member is destroyed after this body runs, so the global pointer to it is dropped
    // first.
    ~MainFormRoutingTest() override { kiosk::CardReaders::Set(nullptr); }

    // Takes the state before the substate, the reverse of the message itself, where the substate
    // is wParam and the state is lParam. The tests check results straight after the call, so they
    // count on the form handling the message before it returns.
    void send(unsigned msg, int state, int subState = 0)
    {
        kiosk::sendMessage(form.get(), msg, subState, state);
    }
    bool loginUnderWay() const { return form->loginResults->LoginUnderWay(); }
    bool editsReset() const
    {
        return loginEdit()->text().isEmpty() && passwordEdit()->text().isEmpty() && form->loginEditActive;
    }

    FakeReaders readers;
    ForwardTarget signUp;
    ForwardTarget home;
};

struct CardCase : kiosktest::NamedCase
{
    int state;
    int subState;
    bool logsIn;
};

class CardMessageTest : public MainFormRoutingTest, public testing::WithParamInterface<CardCase>
{
};

TEST_P(CardMessageTest, OnlyAReadCardStartsALogin)
{
    const CardCase &c = GetParam();
    // Every case has a card number ready, so where no login starts, the state or substate is the
    // reason and not a missing number.
    readers.smartCard = QStringLiteral("04A1B2C3");
    send(WM_KIOSK_CARD, c.state, c.subState);
    EXPECT_EQ(loginUnderWay(), c.logsIn);
    EXPECT_EQ(form->loggedInByCard, c.logsIn);
    EXPECT_EQ(editsReset(), c.logsIn);
    EXPECT_EQ(form->dataAnimFrm->isVisible(), c.logsIn);
    EXPECT_EQ(cardLogins(), c.logsIn ? QStringList{"04A1B2C3"} : QStringList{});
}

// A login needs substate 0 together with state 0 or 17. State 17 with substate 3 starts nothing,
// and neither does state 18, one past the last state.
const CardCase kCardCases[] = {
    {"card_in_reader", kCardInReader, 0, true},
    {"card_is_read", kCardIsRead, 0, true},
    {"substate_is_never_a_login", kCardIsRead, 3, false},
    {"no_device_present", kCardInReader, kNoDevicePresent, false},
    {"writing", 4, 0, false},
    {"state_beyond_the_table", 18, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, CardMessageTest, testing::ValuesIn(kCardCases),
                         kiosktest::CaseName{});

// The catalogue chain at start-up ends with the card readers opened even
// when it first fails: an equipment list refused outside a login is asked
// again by the reconnect timer, and an alternative server that cannot be
// reached is passed over.
TEST_F(MainFormRoutingTest, StartUpCatalogueDeadEndsStillOpenTheReaders)
{
    const struct
    {
        const char *name;
        unsigned char readerType;
        const char *control;
        bool alternativeUnreachable;
        QString opened;
    } cases[] = {
        {"equipment list 502, RFID", kRfidReader,
         R"({"routes": [{"path": "mach-api/equipments/", "query": {"aslogged": "1/"}, "body": [{"id": 3, "facility": {"id": 1}}]},
                        {"path": "mach-api/equipments/", "status": 502, "body": "Bad gateway"}]})",
         false, QStringLiteral("start RFID")},
        {"equipment list 502, smart card", kSmartCardReader,
         R"({"routes": [{"path": "mach-api/equipments/", "query": {"aslogged": "1/"}, "body": [{"id": 3, "facility": {"id": 1}}]},
                        {"path": "mach-api/equipments/", "status": 502, "body": "Bad gateway"}]})",
         false, QStringLiteral("attach observers")},
        {"alternative unreachable", kRfidReader, "{}", true, QStringLiteral("start RFID")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new form and a new communication controller, so no timer, server
        // standing or account carries over from the case before.
        form.reset();
        CommunicationCtrl::DestroyInstance();
        createForm();
        // The controller reports to the main form only, as at start-up.
        kiosk::setMainForm(form.get());
        readers.commands.clear();
        gReaderType = c.readerType;
        if (c.alternativeUnreachable) {
            CommunicationCtrl::GetInstance()->SetAlternativeServerStanding(kiosk::AlternativeServer::Usable);
            // A host name cannot contain a space, so connecting to this server fails without
            // depending on the network.
            CommunicationCtrl::GetInstance()->SetAlternativeServerAccount(QStringLiteral("bad host"),
                                                                          QStringLiteral("kiosk"), QStringLiteral("x"));
        }
        // The short interval and the server's answers have to be in place before show(), which
        // sets the start-up chain going.
        form->TimerReconnectToServer.setInterval(200);
        server.setControl(c.control);
        form->show();
        if (!c.alternativeUnreachable) {
            // A running reconnect timer shows that the refusal has arrived. Only then are the
            // faults lifted, so the readers are opened by the retry and not by a first attempt
            // that happened to succeed.
            ASSERT_TRUE(QTest::qWaitFor([&] { return form->TimerReconnectToServer.enabled(); }, kiosktest::kEventTimeoutMs));
            server.setControl("{}");
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return readers.commands.contains(c.opened); }, kiosktest::kEventTimeoutMs))
            << readers.commands.join(u',').toStdString();
        form->hide();
    }
}

TEST_F(MainFormRoutingTest, CardWithoutANumberDoesNothing)
{
    send(WM_KIOSK_CARD, kCardIsRead);
    // One lookup proves that the message got as far as asking for the number, so it is the missing
    // number that stops the login.
    EXPECT_EQ(readers.smartCardReads, 1);
    EXPECT_FALSE(loginUnderWay());
    EXPECT_FALSE(editsReset());
    EXPECT_TRUE(cardLogins().isEmpty());
}

TEST_F(MainFormRoutingTest, SecondCardDuringACardLoginSendsNothing)
{
    readers.smartCard = QStringLiteral("04A1B2C3");
    send(WM_KIOSK_CARD, kCardIsRead);
    // The second card comes from the other reader with another number, so a login for it would
    // show up as a second entry in the list.
    readers.rfid = QStringLiteral("DEADBEEF");
    send(WM_KIOSK_RFID, kRfidCardRead);
    EXPECT_TRUE(loginUnderWay());
    EXPECT_EQ(cardLogins(), QStringList{"04A1B2C3"});
}

// Only the login's own end lets the next card in: neither another request's
// result nor the please-wait's countdown ends the card login under way.
TEST_F(MainFormRoutingTest, NeitherAnotherResultNorThePleaseWaitsCountdownEndsTheCardLogin)
{
    // The answer comes too late to be what ends it.
    server.setFaults({{.path = "mach-api/users/", .delay = 1}});
    readers.smartCard = QStringLiteral("04A1B2C3");
    send(WM_KIOSK_CARD, kCardIsRead);
    ASSERT_TRUE(loginUnderWay());
    kiosk::sendMessage(form.get(), WM_KIOSK_WEB_RESULT, 715, 0);
    // Shortens the countdown so that the please-wait closes by itself while the server is still
    // holding back its answer.
    form->dataAnimFrm->Timer1.setInterval(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->dataAnimFrm->isVisible(); }, kiosktest::kEventTimeoutMs));
    EXPECT_TRUE(loginUnderWay());
    readers.rfid = QStringLiteral("DEADBEEF");
    send(WM_KIOSK_RFID, kRfidCardRead);
    EXPECT_EQ(cardLogins(), QStringList{"04A1B2C3"});
}

TEST_F(MainFormRoutingTest, RfidCardLogsInWithItsUid)
{
    readers.rfid = QStringLiteral("DEADBEEF");
    send(WM_KIOSK_RFID, kRfidCardRead);
    EXPECT_TRUE(loginUnderWay());
    EXPECT_TRUE(form->loggedInByCard);
    EXPECT_TRUE(editsReset());
    EXPECT_EQ(cardLogins(), QStringList{"DEADBEEF"});
}

TEST_F(MainFormRoutingTest, RfidCardWithoutAUidSendsNothing)
{
    send(WM_KIOSK_RFID, kRfidCardRead);
    EXPECT_FALSE(loginUnderWay());
    EXPECT_FALSE(editsReset());
    EXPECT_TRUE(cardLogins().isEmpty());
}

// With both forms visible the sign-up form gets both messages, whatever their state. Once it is
// hidden the home screen gets the next one, and with both hidden the last card logs in. That makes
// 2 + 1 = 3 forwarded messages and a single login.
TEST_F(MainFormRoutingTest, VisibleSignUpFormTakesEveryCardMessageBeforeTheHomeScreen)
{
    readers.smartCard = QStringLiteral("04A1B2C3");
    form->registerForm = &signUp;
    form->homeScreen = &home;
    signUp.show();
    home.show();
    send(WM_KIOSK_CARD, kCardIsRead);
    send(WM_KIOSK_CARD, kNoCardInReader, 2);
    ASSERT_EQ(signUp.received.size(), 2u);
    EXPECT_EQ(signUp.received[1].msg, WM_KIOSK_CARD);
    EXPECT_EQ(signUp.received[1].wParam, 2);
    EXPECT_EQ(signUp.received[1].lParam, kNoCardInReader);
    EXPECT_TRUE(home.received.empty());
    signUp.hide();
    send(WM_KIOSK_CARD, kCardIsRead);
    EXPECT_EQ(home.received.size(), 1u);
    home.hide();
    send(WM_KIOSK_CARD, kCardIsRead);
    EXPECT_EQ(signUp.received.size() + home.received.size(), 3u) << "hidden forms get nothing";
    EXPECT_EQ(cardLogins(), QStringList{"04A1B2C3"});
    // The targets belong to this fixture and are destroyed before the inherited form, so the form
    // must not keep pointing at them.
    form->registerForm = nullptr;
    form->homeScreen = nullptr;
}

// Unlike smart card messages, which are forwarded in any state, RFID messages reach the sign-up
// form only with state 9. The others merely update the reader icon.
TEST_F(MainFormRoutingTest, OnlyTheReadRfidCardIsForwarded)
{
    readers.rfid = QStringLiteral("DEADBEEF");
    form->registerForm = &signUp;
    signUp.show();
    QLabel *noReader = label(QStringLiteral("imgNoReaderConnected"));
    noReader->show();
    send(WM_KIOSK_RFID, kCardInReader, kNoDevicePresent);
    // isVisibleTo() tells whether the label would show if the form did, so the check holds even
    // while the form itself is not on screen.
    EXPECT_TRUE(noReader->isVisibleTo(form.get())) << "only a present reader hides the icon";
    send(WM_KIOSK_RFID, kNoCardInReader);
    EXPECT_FALSE(noReader->isVisibleTo(form.get()));
    EXPECT_TRUE(signUp.received.empty()) << "other reader states stay on the login screen";
    send(WM_KIOSK_RFID, kRfidCardRead);
    ASSERT_EQ(signUp.received.size(), 1u);
    EXPECT_EQ(signUp.received[0].msg, WM_KIOSK_RFID);
    EXPECT_FALSE(loginUnderWay());
    EXPECT_TRUE(cardLogins().isEmpty());
    form->registerForm = nullptr;
}

TEST_F(MainFormRoutingTest, CardTakenOutClosesTheSharedMessage)
{
    TErrorFrm shared;
    ErrorFrm = &shared;
    shared.ShowMessageText(QStringLiteral("No member has this card"));
    ASSERT_TRUE(shared.isVisible());
    // Substate 1 has the same value as the state for a removed card, so this would close the
    // message if the two were mixed up.
    send(WM_KIOSK_CARD, kCardInReader, 1);
    EXPECT_TRUE(shared.isVisible()) << "a substate is not the card taken out";
    send(WM_KIOSK_CARD, kNoCardInReader);
    EXPECT_FALSE(shared.isVisible());
    // The shared form is a local of this test, so the global pointer is cleared before it goes out
    // of scope.
    ErrorFrm = nullptr;
}

// State 17 has a text for the smart card reader but lies past the end of the RFID table. A
// substate other than 0 decides the text, so 0 with 6 gives the substate's. Values outside the
// tables, such as substate 8 or state -1, give an empty text.
TEST(CardStatusText, SubstateTextWinsAndTablesEndWhereTheReadersDo)
{
    using kiosk::CardReaderKind;
    EXPECT_EQ(kiosk::CardStatusText(17, 0, CardReaderKind::SmartCard), "Card Is Read");
    EXPECT_EQ(kiosk::CardStatusText(17, 0, CardReaderKind::Rfid), "");
    EXPECT_EQ(kiosk::CardStatusText(9, 0, CardReaderKind::Rfid), "Exercises Read from Card Successfully");
    EXPECT_EQ(kiosk::CardStatusText(0, 6, CardReaderKind::Rfid), "No Device Present");
    EXPECT_EQ(kiosk::CardStatusText(0, 8, CardReaderKind::SmartCard), "");
    EXPECT_EQ(kiosk::CardStatusText(-1, 0, CardReaderKind::SmartCard), "");
}

// The ids are defined where each message is made; no two may be alike, or a
// dispatch that takes both would read one as the other.
TEST(WindowMessageIds, NoTwoMessagesShareAnId)
{
    // A set keeps equal values once, so two equal ids among these ten would leave nine. The list
    // is kept by hand: a new message is covered only once it is added here.
    const unsigned ids[] = {WM_KIOSK_RFID,           WM_KIOSK_CARD,           WM_KIOSK_READER_INFO,
                            WM_KIOSK_WEB_RESULT,     WM_KIOSK_REQUEST_DONE,   WM_KIOSK_HISTORY_DONE,
                            WM_KIOSK_CARD_USER_DONE, WM_KIOSK_PICTURE_DONE,   WM_KIOSK_CARD_OWNER_DONE,
                            WM_KIOSK_UPLOAD_DONE};
    EXPECT_EQ(std::set<unsigned>(std::begin(ids), std::end(ids)).size(), std::size(ids));
}

}

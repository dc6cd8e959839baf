#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "card/forms/TSCAccessForm.h"
#include "catalogue/Catalogues.h"
#include "comm/CommunicationCtrl.h"
#include "comm/RequestKinds.h"
#include "common/LanguageFiles.h"
#include "common/ScopedFixedNow.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "model/webPerson.h"
#include "platform/JsonDocument.h"
#include "platform/TextCtrl.h"
#include "readers/TemplateReader.h"
#include "screens/member/TFormHelp.h"
#include "screens/member/Tregister_Form.h"
#include "settings/Globals.h"
#include "shell/MemberScreens.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMyHintWindow.h"
#include "shell/TShowMessageForm.h"
#include "shell/TMainClientLoginForm.h"
#include "ui_TFormHelp.h"
#include "ui_TFormShow_Controller.h"
#include "ui_TMainClientLoginForm.h"
#include "ui_TSCAccessForm.h"
#include "ui_TShowMessageForm.h"
#include "ui_Tregister_Form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <gmock/gmock.h>

namespace {

using hometest::RunUntil;
using kiosktest::kEventTimeoutMs;

const QByteArray kLiisaBody =
    R"({"username":"liisa.u","first_name":"Liisa","last_name":"Uusi","password":"Abc123","is_staff":"false",)"
    R"("is_active":"true","membership":{"facility":1,"membership_type":1,"on_hold":"false"},)"
    R"("profile":{"privacy":"registered","language":"fi","welcome_name":"Liisa","gender":"M",)"
    R"("date_of_birth":"1994-2-28","tags":["Morning"]}})";

QString ErrorText(const char *key)
{
    return TextCtrl::Text(QStringLiteral("ErrorFrm"), QString::fromLatin1(key));
}

// The login screen of the fixture server's kiosk with the sign-up screen and
// the help overlay installed; the kiosk has gone through its start-up chain
// (template 1, new members in Finnish, passwords of 6 characters at least).
class SignUpTest : public hometest::LoginFormTest
{
protected:
    explicit SignUpTest(int readerType = kRfidReader)
        : LoginFormTest("TagsBtn=1\nTrainingTemplatesID=1\n", readerType)
    {
        CommunicationCtrl::GetInstance()->EndCurrentStay();
        kiosk::MemberScreens::SetSignUpMaker([](QWidget *owner) { return new Tregister_Form(owner); });
        kiosk::MemberScreens::SetHelpMaker([](QWidget *owner) { return std::make_unique<TFormHelp>(owner); });
    }
    ~SignUpTest() override
    {
        server->setControl("{}");
        kiosk::MemberScreens::SetSignUpMaker({});
        kiosk::MemberScreens::SetHelpMaker({});
        Tregister_Form::SetIdleTimeout(120000);
        CommunicationCtrl::GetInstance()->EndCurrentStay();
    }

    void StartKiosk()
    {
        form->showFullScreen();
        ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty() && gPasswordMinLength == 6; },
                             kEventTimeoutMs));
        ASSERT_NE(FindTrainingTemplateById(1), nullptr);
        ClearRequests();
    }

    // The join press of the login screen.
    Tregister_Form &Join()
    {
        QTest::mouseClick(form->findChild<QWidget *>(QStringLiteral("lblJoin")), Qt::LeftButton);
        auto *screen = qobject_cast<Tregister_Form *>(form->registerForm.data());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    Tregister_Form &JoinWithTags()
    {
        Tregister_Form &screen = Join();
        EXPECT_TRUE(RunUntil([&] { return screen.ui->btnTags->isEnabled(); }, kEventTimeoutMs));
        return screen;
    }

    static void Tap(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center()); }

    // A tap on the field, then its text key by key on the on-screen keyboard.
    static void Type(Tregister_Form &screen, QLineEdit *field, const QString &text)
    {
        Tap(field);
        for (const QChar c : text)
            screen.OnKeyboardKey(QString(c));
    }

    static void FillIn(Tregister_Form &screen, const QString &age = QStringLiteral("30"),
                       const QString &password = QStringLiteral("Abc123"))
    {
        Type(screen, screen.ui->txtFirstName, QStringLiteral("Liisa"));
        Type(screen, screen.ui->txtLastName, QStringLiteral("Uusi"));
        Type(screen, screen.ui->txtAge, age);
        Type(screen, screen.ui->txtUserName, QStringLiteral("liisa.u"));
        Type(screen, screen.ui->txtPassword, password);
    }

    std::vector<kiosktest::LoggedRequest> Requests(const QString &method, const QString &path) const
    {
        std::vector<kiosktest::LoggedRequest> found;
        for (const auto &request : server->requests()) {
            if (request.method == method && request.path == path)
                found.push_back(request);
        }
        return found;
    }

    // What the shared message form showed from the given count on, the
    // welcome left out (its timer may tick in between).
    QStringList ShownSince(qsizetype count) const
    {
        QStringList shown = ErrorFormShows().mid(count);
        shown.removeAll(TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("REGISTERHELP")));
        return shown;
    }

    // Whether a notice starting with the text was shown since then.
    bool ToldSince(qsizetype count, const QString &start) const
    {
        const QStringList shown = ShownSince(count);
        return std::any_of(shown.begin(), shown.end(), [&](const QString &t) { return t.startsWith(start); });
    }

    bool Shown(const QString &text) const { return ErrorFormShows().contains(text) || ErrorFormText() == text; }

    void Card(int state) { hometest::Send(form.get(), WM_KIOSK_CARD, 0, state); }

    // Registers and waits for the member's program.
    void RegisterUntilProgram(Tregister_Form &screen)
    {
        FillIn(screen);
        Tap(screen.ui->imgRegisterUp);
        ASSERT_TRUE(RunUntil([this] { return !Requests("POST", "mach-api/trainings/").empty(); }, kEventTimeoutMs));
    }

    // Registers, then acts once in the card dialog while it is shown
    // modally (or never, without an action), until the screen closes.
    bool RegisterThroughCardDialog(Tregister_Form &screen, const std::function<void(TSCAccessForm &)> &act)
    {
        bool acted = false;
        Tap(screen.ui->imgRegisterUp);
        const bool closed = RunUntil([&] { return !screen.isVisible(); }, kEventTimeoutMs, [&] {
            TSCAccessForm *dialog = ShownCardDialog();
            if (!act || acted || dialog == nullptr || !dialog->IsShownModally())
                return;
            acted = true;
            act(*dialog);
        });
        return closed && (acted || !act);
    }

    static void SaveScreenshot(QWidget &window, const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/member");
        QDir().mkpath(folder);
        EXPECT_TRUE(window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    static TSCAccessForm *ShownCardDialog()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<TSCAccessForm *>(window); dialog != nullptr && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
};

class SmartCardSignUpTest : public SignUpTest
{
protected:
    SmartCardSignUpTest() : SignUpTest(kSmartCardReader) {}

    // Registers and waits for the invitation to insert the card.
    void RegisterUntilCardWanted(Tregister_Form &screen)
    {
        RegisterUntilProgram(screen);
        const QString wanted = TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("_MEMBER_ADDED"));
        ASSERT_TRUE(RunUntil([&] { return Shown(wanted); }, kEventTimeoutMs));
    }

    void WaitForAssignments(std::size_t count)
    {
        ASSERT_TRUE(RunUntil([&] { return Requests("POST", "mach-api/cards/").size() >= count; }, kEventTimeoutMs));
    }
};

// A visitor signs up on an RFID kiosk: tags from two pages, the new member
// with the chosen tag, the program from the template, the card held to the
// reader in the card dialog, the visit, and the screen gone with the member.
TEST_F(SignUpTest, RfidSignUpFromTagsToTheFirstVisit)
{
    kiosktest::ScopedFixedNow now(kiosktest::LocalAt(2024, 2, 29, 12));
    StartKiosk();
    Tregister_Form &screen = JoinWithTags();
    const auto tagPages = Requests("GET", "mach-api/v1/tags/");
    ASSERT_EQ(tagPages.size(), 2u);
    EXPECT_EQ(tagPages[0].query.value("page_size"), "100");
    EXPECT_EQ(tagPages[1].query.value("page"), "2");
    FillIn(screen);
    SaveScreenshot(*form, QStringLiteral("signup"));

    Tap(screen.ui->btnTags);
    EXPECT_TRUE(screen.ui->pnlTags->isVisible());
    const QWidget *overRegister = FrontAt(screen.ui->imgRegisterUp);
    EXPECT_TRUE(overRegister == screen.ui->pnlTags || screen.ui->pnlTags->isAncestorOf(overRegister))
        << "the panel covers the register picture";
    EXPECT_EQ(screen.ui->StringGrid1->Cells(0, 0), "Morning");
    Tap(screen.ui->imgSelectTag);
    SaveScreenshot(*form, QStringLiteral("signup_tags"));
    Tap(screen.ui->imgTagSelected);

    readers.rfid = QStringLiteral("04A1B2C3");
    ASSERT_TRUE(RegisterThroughCardDialog(screen, [&](TSCAccessForm &dialog) {
        hometest::Send(form.get(), WM_KIOSK_RFID, 0, kiosk::CardState::kNumberRead);
        Tap(dialog.ui->imgAssign);
    }));

    const auto users = Requests("POST", "mach-api/v1/users/");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].body, kLiisaBody);
    ASSERT_EQ(Requests("POST", "mach-api/trainings/").size(), 1u);
    const auto cards = Requests("POST", "mach-api/cards/");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].query.value("userid"), "77");
    EXPECT_EQ(cards[0].body, R"({"user":77,"rfid_number":"04A1B2C3","card_type":0})");
    EXPECT_FALSE(Requests("POST", "mach-api/visits/").empty());
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_TRUE(screen.ui->txtPassword->text().isEmpty()) << "the password leaves with the screen";
}

// Once a member has opened the progress screen, its hint window is
// installed; passwords still show as "#".
TEST_F(SignUpTest, PasswordsShowAsHashes)
{
    TMyHintWindow::Install();
    StartKiosk();
    form->ui->PasswordEdit->setText(QStringLiteral("anna-pw"));
    Tregister_Form &screen = Join();
    Type(screen, screen.ui->txtPassword, QStringLiteral("Abc123"));
    EXPECT_EQ(screen.ui->txtPassword->displayText(), QStringLiteral("######"));
    EXPECT_EQ(form->ui->PasswordEdit->displayText(), QStringLiteral("#######"));
}

TEST_F(SignUpTest, CardDialogGetsTheTemporaryCardType)
{
    StartKiosk();
    gCreateTemporaryCard = true;
    Tregister_Form &screen = Join();
    FillIn(screen);
    ASSERT_TRUE(RegisterThroughCardDialog(screen, [&](TSCAccessForm &dialog) {
        readers.rfid = QStringLiteral("04A1B2C3");
        dialog.UpdateRfidNumber();
        Tap(dialog.ui->imgAssign);
    }));
    const auto cards = Requests("POST", "mach-api/cards/");
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_TRUE(cards[0].body.endsWith("\"card_type\":1}")) << cards[0].body.constData();
}

// Leaving once the member exists, by the dialog's exit or by walking away,
// logs the member out so that nobody else's card goes to it.
TEST_F(SignUpTest, LeavingTheCardDialogLogsTheNewMemberOut)
{
    StartKiosk();
    for (const bool walkAway : {false, true}) {
        SCOPED_TRACE(walkAway ? "idle" : "exit");
        Tregister_Form::SetIdleTimeout(walkAway ? 50 : 120000);
        Tregister_Form &screen = Join();
        FillIn(screen);
        if (walkAway) {
            ASSERT_TRUE(RegisterThroughCardDialog(screen, {}));
        } else {
            ASSERT_TRUE(RegisterThroughCardDialog(screen, [&](TSCAccessForm &dialog) { Tap(dialog.ui->imgExit); }));
        }
        EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
        const QString added = TextCtrl::Text(QStringLiteral("CommunicationCtrl"), QStringLiteral("_NEW_MEMBER_ADDED"));
        EXPECT_TRUE(RunUntil([&] { return Shown(added); }, kEventTimeoutMs));
        EXPECT_EQ(ShownCardDialog(), nullptr);
        EXPECT_TRUE(Requests("POST", "mach-api/cards/").empty());
        ClearRequests();
    }
}

// A smart card inserted once the program exists is assigned once, written
// after the server's yes, and its write starts the visit.
TEST_F(SmartCardSignUpTest, InsertedCardIsAssignedThenWrittenThenTheVisitStarts)
{
    StartKiosk();
    Tregister_Form &screen = Join();
    readers.smartCard = QStringLiteral("1234567");
    Card(kiosk::CardState::kCardInReader);
    Card(kiosk::CardState::kNoCard);
    RegisterUntilCardWanted(screen);
    EXPECT_TRUE(Requests("POST", "mach-api/cards/").empty()) << "a card before the member changes nothing";

    readers.smartCard.clear();
    Card(kiosk::CardState::kCardIsRead);
    readers.smartCard = QStringLiteral("1234567");
    Card(kiosk::CardState::kCardIsRead);
    Card(kiosk::CardState::kCardInReader);
    WaitForAssignments(1);
    ASSERT_TRUE(RunUntil([&] { return readers.commands.contains("write 2"); }, kEventTimeoutMs));
    const auto cards = Requests("POST", "mach-api/cards/");
    ASSERT_EQ(cards.size(), 1u) << "an empty number and the same card twice give one assignment";
    EXPECT_EQ(cards[0].query.value("userid"), "77");
    EXPECT_EQ(cards[0].body, R"({"user":77,"rfid_number":"1234567","card_type":2})");

    // The card taken out and put back is assigned and written again.
    Card(kiosk::CardState::kNoCard);
    Card(kiosk::CardState::kCardInReader);
    WaitForAssignments(2);
    ASSERT_TRUE(RunUntil([&] { return readers.commands.count("write 2") == 2; }, kEventTimeoutMs));

    Card(kiosk::CardState::kWritten);
    ASSERT_TRUE(RunUntil([&] { return !screen.isVisible(); }, kEventTimeoutMs));
    EXPECT_EQ(Requests("POST", "mach-api/visits/").size(), 1u);
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
}

// The sign-up hands out one card at a time: a card put in while the server
// decides on the first is not assigned, and the server's yes for the first
// card writes nothing on it; the first card is written once it is back. A
// request queued before the assignment that fails meanwhile is not the
// assignment: the second card is not taken for a card that may go in.
TEST_F(SmartCardSignUpTest, CardSwappedWhileTheAssignmentWaitsGetsNothing)
{
    StartKiosk();
    for (const bool otherRequestFails : {false, true}) {
        SCOPED_TRACE(otherRequestFails ? "another request failed meanwhile" : "plain swap");
        Tregister_Form &screen = Join();
        RegisterUntilCardWanted(screen);
        if (otherRequestFails) {
            server->setFaults({{.path = "mach-api/config/", .hold = true}});
            CommunicationCtrl::GetInstance()->RequestConfig();
            ASSERT_TRUE(RunUntil([&] { return !Requests("GET", "mach-api/config/").empty(); }, kEventTimeoutMs));
        }
        const qsizetype shownBefore = ErrorFormShows().size();
        readers.smartCard = QStringLiteral("1234567");
        Card(kiosk::CardState::kCardIsRead);
        server->setFaults({{.path = "mach-api/config/", .drop = true}, {.path = "mach-api/cards/", .hold = true}});
        WaitForAssignments(1);
        if (otherRequestFails) {
            const QString failed = TextCtrl::Text(QStringLiteral("CommunicationCtrl"),
                                                  QStringLiteral("_SOMETHING_WENT_WRONG"));
            ASSERT_TRUE(RunUntil([&] { return ToldSince(shownBefore, failed); }, kEventTimeoutMs));
        }
        Card(kiosk::CardState::kNoCard);
        readers.smartCard = QStringLiteral("7654321");
        Card(kiosk::CardState::kCardIsRead);
        server->setControl("{}");
        MainWorkerRequests(); // the server's yes has been handled
        EXPECT_TRUE(readers.commands.filter(QStringLiteral("write")).isEmpty());
        EXPECT_EQ(Requests("POST", "mach-api/cards/").size(), 1u);
        const QString again = ErrorText("_FAILED_TO_WRITE");
        EXPECT_TRUE(ShownSince(shownBefore).contains(again) || ErrorFormText() == again);

        Card(kiosk::CardState::kNoCard);
        readers.smartCard = QStringLiteral("1234567");
        Card(kiosk::CardState::kCardIsRead);
        EXPECT_EQ(readers.commands.filter(QStringLiteral("write")), QStringList{"write 2"});
        EXPECT_EQ(Requests("POST", "mach-api/cards/").size(), 1u);
        EXPECT_TRUE(screen.isVisible());

        Card(kiosk::CardState::kNoCard);
        CommunicationCtrl::GetInstance()->EndCurrentStay();
        readers.commands.clear();
        ClearRequests();
    }
}

// A write that fails, or never begins because the card came in unread (out
// and in again between two looks of the reader), is told; the card put in
// again is assigned and written again, and its write starts the visit.
TEST_F(SmartCardSignUpTest, AFailedCardWriteIsToldAndTheCardWrittenWhenPutInAgain)
{
    StartKiosk();
    for (const bool cameInUnread : {false, true}) {
        SCOPED_TRACE(cameInUnread ? "the card came in unread" : "the write failed");
        Tregister_Form &screen = Join();
        RegisterUntilCardWanted(screen);
        readers.smartCard = QStringLiteral("1234567");
        Card(kiosk::CardState::kCardIsRead);
        ASSERT_TRUE(RunUntil([&] { return readers.commands.contains("write 2"); }, kEventTimeoutMs));

        const qsizetype shownBefore = ErrorFormShows().size();
        Card(kiosk::CardState::kWriteFailed);
        // A notice that replaces the one showing is seen by the next event.
        ASSERT_TRUE(RunUntil([&] { return !ShownSince(shownBefore).isEmpty(); }, kEventTimeoutMs));
        EXPECT_EQ(ShownSince(shownBefore), QStringList{ErrorText("_FAILED_TO_WRITE")});
        if (cameInUnread) {
            readers.smartCard.clear();
            Card(kiosk::CardState::kCardInReader);
            EXPECT_TRUE(readers.commands.contains("read again"));
            readers.smartCard = QStringLiteral("1234567");
        } else {
            Card(kiosk::CardState::kNoCard);
        }
        Card(kiosk::CardState::kCardIsRead);
        WaitForAssignments(2);
        ASSERT_TRUE(RunUntil([&] { return readers.commands.count("write 2") == 2; }, kEventTimeoutMs));
        Card(kiosk::CardState::kWritten);
        ASSERT_TRUE(RunUntil([&] { return !screen.isVisible(); }, kEventTimeoutMs));
        EXPECT_EQ(Requests("POST", "mach-api/visits/").size(), 1u);
        readers.commands.clear();
        ClearRequests();
    }
}

// An assignment refused or left without an answer writes nothing and holds
// up no card: the visitor reads that the card goes in again, and the card put
// in again is asked for again and written once the server takes it.
TEST_F(SmartCardSignUpTest, AFailedAssignmentAsksForTheCardAgain)
{
    StartKiosk();
    const struct
    {
        const char *why;
        kiosktest::Fault fault;
    } cases[] = {
        {"no answer", {.path = "mach-api/cards/", .drop = true}},
        {"refused", {.path = "mach-api/cards/", .status = 500}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        Tregister_Form &screen = Join();
        RegisterUntilCardWanted(screen);
        server->setFaults({c.fault});
        const qsizetype shownBefore = ErrorFormShows().size();
        readers.smartCard = QStringLiteral("1234567");
        Card(kiosk::CardState::kCardIsRead);
        WaitForAssignments(1);
        const QString again = ErrorText("_FAILED_TO_WRITE");
        ASSERT_TRUE(RunUntil([&] { return ShownSince(shownBefore).contains(again) || ErrorFormText() == again; },
                             kEventTimeoutMs));
        EXPECT_TRUE(readers.commands.filter(QStringLiteral("write")).isEmpty());

        server->setControl("{}");
        Card(kiosk::CardState::kNoCard);
        Card(kiosk::CardState::kCardIsRead);
        WaitForAssignments(2);
        ASSERT_TRUE(RunUntil([&] { return readers.commands.contains("write 2"); }, kEventTimeoutMs));
        Card(kiosk::CardState::kWritten);
        ASSERT_TRUE(RunUntil([&] { return !screen.isVisible(); }, kEventTimeoutMs));
        readers.commands.clear();
        ClearRequests();
    }
}

// A card the server refuses (another member's, say) is left as it was, and a
// member without a current program gets the card but nothing on it.
TEST_F(SmartCardSignUpTest, RefusedCardOrMissingProgramWritesNothing)
{
    StartKiosk();
    const struct
    {
        QByteArray control;
        const char *why;
    } cases[] = {
        {kiosktest::FaultsControl({{.path = "mach-api/cards/", .status = 400}}), "the card was refused"},
        {R"({"routes": [{"method": "POST", "path": "mach-api/trainings/", "status": 201,
            "body": {"id": 13, "name": "First", "training_category": 1, "active": true, "current": false,
                     "facility": 1, "fast_mode": 1, "activities": []}}]})",
         "no current program"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        server->setControl(c.control);
        Tregister_Form &screen = Join();
        RegisterUntilCardWanted(screen);
        readers.smartCard = QStringLiteral("1234567");
        Card(kiosk::CardState::kCardInReader);
        WaitForAssignments(1);
        MainWorkerRequests(); // the answer has been handled
        EXPECT_FALSE(readers.commands.contains("write 2"));
        EXPECT_TRUE(screen.isVisible());
        Card(kiosk::CardState::kNoCard);
        CommunicationCtrl::GetInstance()->EndCurrentStay();
        ClearRequests();
    }
}

TEST_F(SmartCardSignUpTest, CardTypeThreeForATemporaryCard)
{
    StartKiosk();
    gCreateTemporaryCard = true;
    Tregister_Form &screen = Join();
    RegisterUntilCardWanted(screen);
    readers.smartCard = QStringLiteral("1234567");
    Card(kiosk::CardState::kCardInReader);
    ASSERT_TRUE(RunUntil([&] { return readers.commands.contains("write 3"); }, kEventTimeoutMs));
    EXPECT_TRUE(Requests("POST", "mach-api/cards/").at(0).body.endsWith("\"card_type\":3}"));
}

// After the program failed the member exists for good: a second register
// press asks for the program alone.
TEST_F(SmartCardSignUpTest, RegisterAfterAFailedProgramSendsOnlyTheProgram)
{
    StartKiosk();
    server->setFaults({{.path = "mach-api/trainings/", .status = 400}});
    Tregister_Form &screen = Join();
    RegisterUntilProgram(screen);
    ASSERT_TRUE(RunUntil([&] { return FrontAt(screen.ui->imgRegisterUp) == screen.ui->imgRegisterUp; },
                         kEventTimeoutMs));
    server->setControl("{}");
    ClearRequests();
    Tap(screen.ui->imgRegisterUp);
    EXPECT_EQ(MainWorkerRequests(), std::vector<QString>{"POST mach-api/trainings/"});
}

// The reconnect round's catalogue request fails on the main worker while the
// sign-up waits for its member, or for its program: that failure is not the
// sign-up's. The register button stays disabled, so a tap sends nothing, and
// the sign-up goes on with its own answer, each request sent once.
TEST_F(SmartCardSignUpTest, AnotherRequestsFailureLeavesTheSignUpWaitingForItsOwn)
{
    const struct
    {
        const char *name;
        const char *waitingFor;
    } cases[] = {{"member", "mach-api/v1/users/"}, {"program", "mach-api/trainings/"}};
    const QString failure = TextCtrl::Text(QStringLiteral("CommunicationCtrl"), QStringLiteral("_SOMETHING_WENT_WRONG"));
    const QString wanted = TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("_MEMBER_ADDED"));
    StartKiosk();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ShowMessageForm->SetMessageText(QString());
        const qsizetype shown = ErrorFormShows().size();
        Tregister_Form &screen = Join();
        FillIn(screen);
        form->TimerReconnectToServer.setEnabled(false); // no round of its own in between
        ClearRequests();
        const bool duringProgram = QLatin1String(c.name) == QLatin1String("program");
        // The catalogue request lies on the main worker ahead of the sign-up's.
        server->setFaults({{.path = "mach-api/available_activities/", .hold = true}});
        if (!duringProgram)
            CommunicationCtrl::GetInstance()->RequestAvailableActivities();
        Tap(screen.ui->imgRegisterUp);
        if (duringProgram)
            CommunicationCtrl::GetInstance()->RequestAvailableActivities();
        ASSERT_TRUE(RunUntil([&] { return !Requests("GET", "mach-api/available_activities/").empty(); },
                             kEventTimeoutMs));
        server->setFaults({{.path = "mach-api/available_activities/", .status = 500},
                           {.method = "POST", .path = c.waitingFor, .hold = true}});
        ASSERT_TRUE(RunUntil([&] { return ToldSince(shown, failure); }, kEventTimeoutMs));
        ASSERT_NE(FrontAt(screen.ui->imgRegisterUp), screen.ui->imgRegisterUp) << "the sign-up's own request ended first";
        Tap(FrontAt(screen.ui->imgRegisterUp));
        screen.imgRegisterUpClick(); // even a press that reached the button

        server->setControl("{}");
        ASSERT_TRUE(RunUntil([&] { return ShownSince(shown).contains(wanted); }, kEventTimeoutMs));
        EXPECT_EQ(Requests("POST", "mach-api/v1/users/").size(), 1u);
        EXPECT_EQ(Requests("POST", "mach-api/trainings/").size(), 1u);
        EXPECT_FALSE(ShowMessageForm->ui->lblUnreadMsg->text().startsWith(ErrorText("_REG_ERROR")));
        Tap(screen.ui->Image3);
    }
}

// A failure of the sign-up's own kind that comes with another request's
// number (an earlier sign-up's, or none) is not the sign-up's: while it waits
// for its member, its program or its card's assignment, nothing is told, and
// its own answer goes on with the sign-up.
TEST_F(SmartCardSignUpTest, AFailureNumberedForAnotherRequestIsNotTheSignUps)
{
    StartKiosk();
    const QString registerError = ErrorText("_REG_ERROR");
    const QString cardAgain = ErrorText("_FAILED_TO_WRITE");
    const struct
    {
        const char *name;
        const char *held; // the path of the request whose answer is awaited
        int failure;
    } cases[] = {
        {"member", "mach-api/v1/users/", -REQ_REGISTER_USER},
        {"program", "mach-api/trainings/", -REQ_CREATE_TRAINING_PROGRAM},
        {"card", "mach-api/cards/", -REQ_ASSIGN_CARD},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ShowMessageForm->SetMessageText(QString());
        Tregister_Form &screen = Join();
        const bool card = c.failure == -REQ_ASSIGN_CARD;
        const std::vector<kiosktest::Fault> hold{{.method = "POST", .path = c.held, .hold = true}};
        if (card) {
            RegisterUntilCardWanted(screen);
            server->setFaults(hold);
            readers.smartCard = QStringLiteral("1234567");
            Card(kiosk::CardState::kCardIsRead);
            WaitForAssignments(1);
        } else {
            server->setFaults(hold);
            FillIn(screen);
            Tap(screen.ui->imgRegisterUp);
            ASSERT_TRUE(RunUntil([&] { return !Requests("POST", QLatin1String(c.held)).empty(); }, kEventTimeoutMs));
        }
        const qsizetype shown = ErrorFormShows().size();
        for (const long other : {0L, 1L << 30})
            hometest::Send(&screen, WM_KIOSK_WEB_RESULT, c.failure, other);
        EXPECT_FALSE(ShowMessageForm->ui->lblUnreadMsg->text().startsWith(registerError));
        EXPECT_FALSE(ShownSince(shown).contains(cardAgain) || ErrorFormText() == cardAgain);

        server->setControl("{}");
        if (card) {
            ASSERT_TRUE(RunUntil([&] { return readers.commands.contains("write 2"); }, kEventTimeoutMs));
            Card(kiosk::CardState::kWritten);
        } else {
            const QString wanted = TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("_MEMBER_ADDED"));
            ASSERT_TRUE(RunUntil([&] { return Shown(wanted); }, kEventTimeoutMs));
            Tap(screen.ui->Image3);
        }
        ASSERT_TRUE(RunUntil([&] { return !screen.isVisible(); }, kEventTimeoutMs));
        readers.commands.clear();
        ClearRequests();
    }
}

TEST_F(SmartCardSignUpTest, IdleTimeAfterTheMemberLogsOut)
{
    StartKiosk();
    Tregister_Form &screen = Join();
    RegisterUntilCardWanted(screen);
    Tregister_Form::SetIdleTimeout(20);
    Card(kiosk::CardState::kNoCard); // any card message starts the count anew
    ASSERT_TRUE(RunUntil([&] { return !screen.isVisible(); }, kEventTimeoutMs));
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
}

TEST_F(SignUpTest, EntriesAreCheckedBeforeAnythingIsSent)
{
    StartKiosk();
    const struct
    {
        const char *age;
        const char *password;
        const char *message; // null: sent
    } cases[] = {
        {"3", "Abc123", "_REG_AGE_ERROR"},   {"151", "Abc123", "_REG_AGE_ERROR"},
        {"12a", "Abc123", "_REG_AGE_ERROR"}, {"$10", "Abc123", "_REG_AGE_ERROR"},
        {"30", "Abc12", "_INVALID_PASSWORD"}, {"", "Abc123", ""},
        {"4", "Abc123", nullptr},             {"150", "Abc123", nullptr},
    };
    server->setFaults({{.path = "mach-api/v1/users/", .status = 400}});
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.age) + " " + c.password);
        Tregister_Form &screen = Join();
        FillIn(screen, QString::fromLatin1(c.age), QString::fromLatin1(c.password));
        const qsizetype shownBefore = ErrorFormShows().size();
        Tap(screen.ui->imgRegisterUp);
        if (c.message != nullptr) {
            EXPECT_EQ(ShownSince(shownBefore), *c.message ? QStringList{ErrorText(c.message)} : QStringList());
            EXPECT_EQ(FrontAt(screen.ui->imgRegisterUp), screen.ui->imgRegisterUp);
            continue;
        }
        // Refused by the server: the visitor may correct and try again.
        EXPECT_EQ(FrontAt(screen.ui->imgRegisterUp), screen.ui->imgRegisterDisabled);
        ASSERT_TRUE(RunUntil([&] { return FrontAt(screen.ui->imgRegisterUp) == screen.ui->imgRegisterUp; },
                             kEventTimeoutMs));
    }
    EXPECT_EQ(Requests("POST", "mach-api/v1/users/").size(), 2u);
}

TEST_F(SignUpTest, WithoutTheTemplateNothingIsSent)
{
    StartKiosk();
    gTrainingTemplatesID = 99;
    Tregister_Form &screen = Join();
    FillIn(screen);
    Tap(screen.ui->imgRegisterUp);
    EXPECT_TRUE(Shown(ErrorText("_NO_TEMPLATE_FOUND")));
    EXPECT_TRUE(Requests("POST", "mach-api/v1/users/").empty());
}

// A reconnect reads the template catalogue again and replaces its templates:
// the press and the first program take the template as it is then.
TEST_F(SignUpTest, TheTemplateIsTakenAsTheCatalogueHoldsItAtEachUse)
{
    StartKiosk();
    const auto replaceTemplate = [](int facility) {
        const std::string answer = R"([{"id": 1, "facility": )" + std::to_string(facility)
                                   + R"(, "name": "Renewed", "active": true, "update_1rm_values": false,
                                       "fast_mode": false, "activities": []}])";
        ASSERT_TRUE(ParseTemplates(kiosk::JsonDocument::parse(answer).root()));
    };
    Tregister_Form &screen = Join();
    FillIn(screen);
    replaceTemplate(7);
    server->setFaults({{.method = "POST", .path = "mach-api/v1/users/", .hold = true}});
    Tap(screen.ui->imgRegisterUp);
    ASSERT_TRUE(RunUntil([this] { return !Requests("POST", "mach-api/v1/users/").empty(); }, kEventTimeoutMs));
    replaceTemplate(8);
    // The program is refused, so that the sign-up stops short of the card.
    server->setFaults({{.method = "POST", .path = "mach-api/trainings/", .status = 400}});
    ASSERT_TRUE(RunUntil([&] { return FrontAt(screen.ui->imgRegisterUp) == screen.ui->imgRegisterUp; },
                         kEventTimeoutMs));
    EXPECT_TRUE(Requests("POST", "mach-api/v1/users/")[0].body.contains("\"facility\":7"));
    const QByteArray program = Requests("POST", "mach-api/trainings/")[0].body;
    EXPECT_TRUE(program.contains("\"facility\":8")) << program.constData();
    EXPECT_TRUE(program.contains("\"name\":\"Renewed\"")) << program.constData();
}

// A sign-up request without an answer, or refused, lets the visitor press
// again: the member anew, or only the program once the member exists. A
// refusal's reason shows in the failure notice, and an answer that names no
// member leaves none behind.
TEST_F(SignUpTest, AFailedSignUpRequestLetsTheVisitorTryAgain)
{
    const struct
    {
        const char *name;
        kiosktest::Fault fault;
        const char *failedPath;
        const char *reason;
    } cases[] = {
        {"member unanswered", {.method = "POST", .path = "mach-api/v1/users/", .drop = true}, "mach-api/v1/users/",
         nullptr},
        {"member refused",
         {.method = "POST", .path = "mach-api/v1/users/", .status = 400,
          .body = QJsonObject{{"username", QJsonArray{"A user with that username already exists."}}}},
         "mach-api/v1/users/", "A user with that username already exists."},
        {"member answer without a member",
         {.method = "POST", .path = "mach-api/v1/users/", .status = 201, .body = QJsonArray()}, "mach-api/v1/users/",
         nullptr},
        {"program unanswered", {.method = "POST", .path = "mach-api/trainings/", .drop = true}, "mach-api/trainings/",
         nullptr},
    };
    StartKiosk();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ShowMessageForm->SetMessageText(QString());
        Tregister_Form &screen = Join();
        FillIn(screen);
        server->setFaults({c.fault});
        Tap(screen.ui->imgRegisterUp);
        ASSERT_TRUE(RunUntil([&] { return FrontAt(screen.ui->imgRegisterUp) == screen.ui->imgRegisterUp; },
                             kEventTimeoutMs));
        const QString notice = ShowMessageForm->ui->lblUnreadMsg->text();
        EXPECT_TRUE(notice.startsWith(ErrorText("_REG_ERROR"))) << notice.toStdString();
        if (c.reason != nullptr) {
            EXPECT_TRUE(notice.contains(QLatin1String(c.reason))) << notice.toStdString();
        }
        EXPECT_EQ(hometest::Overflow(*ShowMessageForm->ui->lblUnreadMsg, QString::fromLatin1(c.name)), std::nullopt);
        if (QLatin1String(c.failedPath) == QLatin1String("mach-api/v1/users/")) {
            EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
        }

        // The second press is refused in turn, so that the sign-up stops there.
        server->setFaults({{.method = "POST", .path = c.failedPath, .status = 400}});
        ClearRequests();
        Tap(screen.ui->imgRegisterUp);
        // A reconnect after a request without an answer may read the catalogues meanwhile.
        std::vector<QString> posts = MainWorkerRequests();
        std::erase_if(posts, [](const QString &request) { return !request.startsWith(QLatin1String("POST ")); });
        EXPECT_EQ(posts, std::vector<QString>{QStringLiteral("POST ") + QLatin1String(c.failedPath)});
        ASSERT_TRUE(RunUntil([&] { return FrontAt(screen.ui->imgRegisterUp) == screen.ui->imgRegisterUp; },
                             kEventTimeoutMs));
        Tap(screen.ui->Image3);
    }
}

// Taps anywhere keep the visitor on the sign-up, so it watches the whole
// application, but only while it shows.
TEST_F(SignUpTest, AClosedSignUpStopsWatchingTheApplication)
{
    struct Watching : Tregister_Form
    {
        using Tregister_Form::Tregister_Form;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            ++seen;
            return Tregister_Form::eventFilter(watched, event);
        }
        int seen = 0;
    };
    StartKiosk();
    Watching screen(form.get());
    screen.show();
    Tap(form->ui->LoginEdit);
    EXPECT_GT(screen.seen, 0);
    screen.hide();
    screen.seen = 0;
    Tap(form->ui->LoginEdit);
    EXPECT_EQ(screen.seen, 0);
}

TEST_F(SignUpTest, ChosenTagsGoOutOnlyWhenConfirmed)
{
    StartKiosk();
    server->setFaults({{.path = "mach-api/v1/users/", .status = 400}});
    Tregister_Form &screen = JoinWithTags();
    FillIn(screen);
    Tap(screen.ui->btnTags);
    Tap(screen.ui->imgSelectTag);
    Tap(screen.ui->imgSelectTag);
    screen.AddSelectedTag(QStringLiteral("morning"));
    screen.ui->StringGrid1->SetRow(1);
    Tap(screen.ui->imgSelectTag);
    EXPECT_EQ(screen.SelectedTags(), (QStringList{"Morning", "Evening"}));
    Tap(screen.ui->imgCloseTags);
    EXPECT_FALSE(screen.ui->pnlTags->isVisible());
    EXPECT_TRUE(screen.ui->btnTags->isVisible());

    const auto registerAndBody = [&] {
        const std::size_t before = Requests("POST", "mach-api/v1/users/").size();
        Tap(screen.ui->imgRegisterUp);
        EXPECT_TRUE(RunUntil([&] { return FrontAt(screen.ui->imgRegisterUp) == screen.ui->imgRegisterUp; },
                             kEventTimeoutMs));
        const auto sent = Requests("POST", "mach-api/v1/users/");
        return sent.size() > before ? sent.back().body : QByteArray();
    };
    EXPECT_FALSE(registerAndBody().contains("\"tags\""));
    Tap(screen.ui->btnTags);
    EXPECT_EQ(screen.ui->StringGrid2->RowCount(), 2) << "the close image kept the choice";
    Tap(screen.ui->imgTagSelected);
    EXPECT_TRUE(registerAndBody().endsWith(R"("tags":["Morning","Evening"]}})"));

    Tap(screen.ui->btnTags);
    for (int i = 0; i < 2; ++i)
        Tap(screen.ui->imgRemoveTag);
    EXPECT_TRUE(screen.SelectedTags().isEmpty());
    EXPECT_EQ(screen.ui->StringGrid2->RowCount(), 1);
    EXPECT_EQ(screen.ui->StringGrid2->Cells(0, 0), QString());
}

TEST_F(SignUpTest, TagScrollerShowsOnlyForMoreThanTenTags)
{
    StartKiosk();
    for (const int count : {10, 11}) {
        QByteArray results;
        for (int i = 1; i <= count; ++i)
            results += (i > 1 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + R"(,"name":"Tag )"
                       + QByteArray::number(i) + R"(","slug":"t"})";
        server->setControl(R"({"routes": [{"path": "mach-api/v1/tags/", "body": {"next": null, "results": [)"
                           + results + "]}}]}");
        Tregister_Form &screen = JoinWithTags();
        EXPECT_EQ(screen.ui->StringGrid1->RowCount(), count);
        EXPECT_EQ(screen.ui->pnlExListScroller_Quiro->isVisibleTo(screen.ui->pnlTags), count == 11);
    }
}

// The user name takes a fixed set of characters, the names any; Enter walks
// down the fields and stops at the password.
TEST_F(SignUpTest, OnScreenKeysFollowTheFieldsRules)
{
    Tregister_Form screen(form.get());
    EXPECT_EQ(screen.TargetField(), Tregister_Form::FirstName);
    screen.OnKeyboardKey(QStringLiteral("Ä"));
    screen.OnKeyboardKey(QStringLiteral("KE_Space"));
    EXPECT_EQ(screen.ui->txtFirstName->text(), "Ä ");
    screen.ui->txtFirstName->setCursorPosition(0);
    screen.OnKeyboardKey(QStringLiteral("KE_Back"));
    EXPECT_EQ(screen.ui->txtFirstName->text(), "Ä ") << "nothing lies before the caret";

    screen.SetTargetField(Tregister_Form::UserName);
    for (const char *key : {"a", "Ä", "KE_Space", "-", "ö", "_", "KE_Caps"})
        screen.OnKeyboardKey(QString::fromUtf8(key));
    EXPECT_EQ(screen.ui->txtUserName->text(), "a -_");
    QTest::keyClicks(screen.ui->txtUserName, QStringLiteral("bÄ!"));
    QTest::keyClick(screen.ui->txtUserName, Qt::Key_Backspace);
    EXPECT_EQ(screen.ui->txtUserName->text(), "a -_") << "typed b, refused Ä and !, then Backspace";

    screen.SetTargetField(Tregister_Form::Age);
    for (const char *digit : {"1", "2", "3", "4"})
        screen.OnKeyboardKey(QString::fromLatin1(digit));
    EXPECT_EQ(screen.ui->txtAge->text(), "1234") << "the on-screen keys are not limited";
    screen.OnKeyboardKey(QStringLiteral("KE_Enter"));
    EXPECT_EQ(screen.TargetField(), Tregister_Form::UserName);
    screen.OnKeyboardKey(QStringLiteral("KE_Tab"));
    EXPECT_EQ(screen.TargetField(), Tregister_Form::Password);
    screen.OnKeyboardKey(QStringLiteral("KE_Enter"));
    EXPECT_EQ(screen.TargetField(), Tregister_Form::Password);
    screen.SetTargetField(9);
    EXPECT_EQ(screen.TargetField(), Tregister_Form::Password);
}

TEST_F(SignUpTest, GenderChoiceAndRowsWithAndWithoutTags)
{
    for (const bool tags : {false, true}) {
        gTagsBtn = tags;
        Tregister_Form screen(form.get());
        EXPECT_EQ(screen.ui->txtUserName->y(), tags ? 196 : 236);
        EXPECT_EQ(screen.ui->txtPassword->y(), tags ? 277 : 317);
        EXPECT_EQ(screen.ui->btnTags->isVisibleTo(&screen), tags);
        EXPECT_EQ(screen.Gender(), "M");
        EXPECT_EQ(FrontAt(screen.ui->imgMaleGrey), screen.ui->imgMaleBlue);
        Tap(screen.ui->imgMaleBlue); // the chosen picture has no handler
        Tap(screen.ui->lblFemale);
        EXPECT_EQ(screen.Gender(), "F");
        EXPECT_EQ(FrontAt(screen.ui->imgFemaleGrey), screen.ui->imgFemaleBlue);
        EXPECT_EQ(FrontAt(screen.ui->imgMaleBlue), screen.ui->imgMaleGrey);
        Tap(screen.ui->imgMaleGrey);
        EXPECT_EQ(screen.Gender(), "M");
    }
}

// The rules show while the password is typed, over nothing the member reads
// or taps: no field, label, key or button, with and without the tags row.
TEST_F(SignUpTest, PasswordRulesCoverNothingOfTheScreen)
{
    StartKiosk();
    for (const bool tags : {false, true}) {
        gTagsBtn = tags;
        Tregister_Form &screen = Join();
        Tap(screen.ui->txtPassword);
        QWidget &panel = *screen.ui->pnlPassHelp;
        ASSERT_TRUE(RunUntil([&] { return panel.isVisible(); }, kEventTimeoutMs)) << tags;
        const QRect rules = panel.geometry();
        EXPECT_TRUE(screen.rect().contains(rules)) << tags;
        for (const QWidget *other : screen.findChildren<QWidget *>()) {
            const bool holdsOthers = !other->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
            const bool background = other->objectName() == QLatin1String("imgBack")
                                    || other->objectName() == QLatin1String("Image1")
                                    || other->objectName() == QLatin1String("BckImage");
            if (!other->isVisible() || other == &panel || panel.isAncestorOf(other) || holdsOthers || background)
                continue;
            EXPECT_FALSE(rules.intersects(QRect(other->mapTo(&screen, QPoint(0, 0)), other->size())))
                << other->objectName().toStdString() << " " << tags;
        }
        // Laid over the keyboard, the rules must be in front of it.
        const QWidget *front = screen.childAt(rules.center());
        EXPECT_TRUE(front == &panel || panel.isAncestorOf(front)) << tags;
    }
}

TEST_F(SignUpTest, WelcomeShowsAtTheFirstTickAndHelpOpensTheSignUpPage)
{
    StartKiosk();
    Tregister_Form &screen = Join();
    EXPECT_EQ(screen.TimerShowInfoMsg.interval(), 500);
    const QString welcome = TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("REGISTERHELP"));
    ASSERT_TRUE(RunUntil([&] { return Shown(welcome); }, kEventTimeoutMs));
    EXPECT_FALSE(screen.TimerShowInfoMsg.enabled());

    Tap(screen.ui->imgHelpUp);
    auto *help = screen.findChild<TFormHelp *>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->VisiblePage(), help->ui->pnlRegister);
    EXPECT_EQ(screen.ui->lblHelp->text(), "Close help");
    SaveScreenshot(*form, QStringLiteral("help_page6"));
    Tap(help->closeImage());
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(screen.ui->lblHelp->text(), "Help");
    EXPECT_EQ(FrontAt(screen.ui->imgHelpUp), screen.ui->imgHelpUp);
}

// The help overlay lies over the whole screen, the screen's own close-help
// picture too: a tap at the close picture the member sees closes it, on the
// login screen as on the sign-up, and the help button is back.
TEST_F(SignUpTest, HelpClosesWithTheClosePictureTheMemberSees)
{
    const QPoint closePlace(1712 + 40, 23 + 40);
    const auto closeByTap = [&](QWidget &screen, QWidget *helpUp, const QLabel *caption, const QString &help) {
        Tap(helpUp);
        auto *overlay = screen.findChild<TFormHelp *>();
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(overlay->isVisible());
        QWidget *hit = form->childAt(closePlace);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit, overlay->closeImage()) << hit->objectName().toStdString();
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(form.get(), closePlace));
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_EQ(caption->text(), help);
        EXPECT_EQ(FrontAt(helpUp), helpUp);
    };
    StartKiosk();
    {
        SCOPED_TRACE("login screen");
        closeByTap(*form, form->ui->imgHelpUp, form->ui->lblHelp,
                   TextCtrl::Text(QStringLiteral("MainClientLoginForm"), QStringLiteral("lblHelp")));
    }
    {
        SCOPED_TRACE("sign-up");
        Tregister_Form &screen = Join();
        closeByTap(screen, screen.ui->imgHelpUp, screen.ui->lblHelp,
                   TextCtrl::Text(QStringLiteral("register_Form"), QStringLiteral("lblHelp")));
    }
}

// A registration the server answers after its sign-up was left starts no
// stay and touches no other login: the next member's login, waiting behind
// it on the main worker, reaches his home screen, and nobody else is logged in.
TEST_F(SignUpTest, ARegistrationAnsweredAfterTheSignUpWasLeftTouchesNoLogin)
{
    StartKiosk();
    server->setFaults({{.method = "POST", .path = "mach-api/v1/users/", .hold = true}});
    Tregister_Form &screen = Join();
    FillIn(screen);
    Tap(screen.ui->imgRegisterUp);
    ASSERT_TRUE(RunUntil([this] { return !Requests("POST", "mach-api/v1/users/").empty(); }, kEventTimeoutMs));
    Tap(screen.ui->Image3);
    ASSERT_FALSE(screen.isVisible());
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    form->ui->LoginEdit->setText(QStringLiteral("bert"));
    form->ui->PasswordEdit->setText(QStringLiteral("bert-pw"));
    form->LoginButtonClick();
    server->setControl("{}"); // the registration is answered with his login queued behind it
    ASSERT_TRUE(RunUntil([this] { return Home() != nullptr && Home()->isVisible(); }, kEventTimeoutMs))
        << ErrorFormShows().join(QLatin1Char('|')).toStdString();
    kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
    EXPECT_EQ(Home()->ui->lblPersonCard->text(), QStringLiteral("Berg Bert"));
    ASSERT_NE(CommunicationCtrl::GetInstance()->GetPerson(), nullptr);
    EXPECT_EQ(CommunicationCtrl::GetInstance()->GetPerson()->GetId(), 43);
    Home()->imgLogoutUpClick();
}

// German, Finnish and Russian run longer than English: every shipped language's
// sign-up texts and help tiles must fit where the member sees them.
TEST_F(SignUpTest, EveryLanguageFitsTheSignUpFormAndItsHelp)
{
    const QString shownLanguage = TextCtrl::GetTranslationText();
    std::vector<std::string> overflows;
    for (const QString &file : kiosktest::shippedLanguageFiles()) {
        TextCtrl::GetTranslationText() = kiosktest::loadShippedLanguage(file);
        Tregister_Form screen(form.get());
        hometest::CollectOverflows(screen, file, QStringLiteral("register_Form"), overflows);
        TFormHelp help(form.get());
        help.TranslateTexts();
        for (const TFormHelp::Topic &topic : help.Topics()) {
            for (QLabel *label : {static_cast<QLabel *>(topic.title), static_cast<QLabel *>(topic.text)}) {
                label->ensurePolished();
                if (auto overflow = hometest::Overflow(*label, file + QStringLiteral(" FormHelp/") + label->objectName()))
                    overflows.push_back(*overflow);
            }
        }
    }
    TextCtrl::GetTranslationText() = shownLanguage;
    EXPECT_THAT(overflows, testing::IsEmpty());
}

}

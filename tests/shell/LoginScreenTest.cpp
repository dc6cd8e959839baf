/*
 * Checks the login screen from outside: its layout, both ways of typing, the staff words and staff
 * password, the ways to close it, and the help and sign-up forms it opens. A test builds the
 * screen with createForm, acts on its controls or calls its handlers, then looks at the widgets,
 * at closedCount and questions, or at what the fixture server logged. Settings kept in globals,
 * such as gStaffPassword, are set after createForm where the screen must notice them at the moment
 * of use. Tests that open the staff dialog arm whenDialogOpens beforehand, because the call that
 * opens the dialog does not return until it is closed.
 */
#include "LoginScreenFixture.h"

#include "comm/CommunicationCtrl.h"

#include "common/FakeHelpOverlay.h"
#include "common/Waits.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "platform/widgets/PictureFile.h"
#include "shell/MemberScreens.h"
#include "shell/TDataAnimFrm.h"
#include "shell/TFrmPreferneces.h"
#include "shell/TKeybForm.h"
#include "shell/TMainClientLoginForm.h"
#include "settings/Globals.h"
#include "common/NamedCase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

using logintest::LoginScreenTest;

// Runs an action once a modal dialog has opened (the settings dialog); the
// watch ends with its owner.
void whenDialogOpens(QObject *owner, std::function<void(QWidget *)> action)
{
    // The caller is held up inside the dialog's own event loop, and this timer still fires there.
    // It has to be started before the dialog is opened. If no dialog comes, the timer keeps
    // looking until its owner is destroyed.
    auto *timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        // Stopped before the action so that it runs once, even if the action lets further events
        // through. Deletion is put off because the lambda being run belongs to this timer's
        // connection.
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

// Pins the design coordinates and the state of a freshly created screen that has not been shown.
// Several pictures share one rectangle, such as imgLoginUp and imgLoginDown, so their geometry
// alone does not tell which of them a member sees; the stacking checks further down settle that.
TEST_F(LoginScreenTest, ControlsLieWhereTheScreenWasDesigned)
{
    createForm();
    const std::pair<const char *, QRect> places[] = {
        {"BckImage", {0, 0, 1920, 1080}},         {"imgMemberPanel", {232, 153, 970, 345}},
        {"lblUsername", {254, 256, 232, 40}},     {"imgUsernameBox", {496, 233, 450, 90}},
        {"LoginEdit", {516, 251, 409, 53}},       {"lblPassword", {254, 371, 232, 40}},
        {"imgPasswordBox", {496, 345, 450, 90}},  {"PasswordEdit", {516, 364, 409, 53}},
        {"imgLoginUp", {1015, 273, 110, 110}},    {"imgLoginDown", {1015, 273, 110, 110}},
        {"lblLogin", {947, 389, 238, 32}},        {"imgCompanyLogo", {1224, 166, 369, 320}},
        {"imgRegister", {1593, 149, 110, 110}},   {"lblJoin", {1520, 251, 257, 60}},
        {"imgHelpUp", {1712, 23, 80, 80}},        {"imgCloseHelpUp", {1712, 23, 80, 80}},
        {"imgHelpDown", {1712, 23, 80, 80}},      {"lblHelp", {1638, 97, 233, 41}},
        {"imgLogo", {470, 0, 237, 147}},          {"Image1", {1674, 910, 300, 162}},
        {"Image2", {496, 23, 865, 83}},           {"imgNoReaderConnected", {1826, 998, 86, 74}},
        {"pnlKeyb", {218, 504, 1450, 569}},       {"imgFlag1", {2, 0, 64, 64}},
        {"imgFlagDown8", {72, 96, 64, 64}},       {"imgFlag10", {2, 145, 64, 64}},
        {"imgFlag15", {142, 195, 64, 64}},
    };
    for (const auto &[name, place] : places) {
        const QWidget *control = form->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->geometry(), place) << name;
    }
    EXPECT_EQ(form->size(), QSize(1920, 1080));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->windowTitle(), "Client");
    EXPECT_EQ(label("lblMember")->pos(), QPoint(304, 177));
    EXPECT_EQ(passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(passwordEdit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, passwordEdit()),
              '#');
    // Stacking: the released login and help pictures show, the keyboard fills its panel.
    EXPECT_EQ(shownAt("imgLoginUp")->objectName(), "imgLoginUp");
    // imgHelpUp, imgCloseHelpUp and imgHelpDown all lie at (1712, 23) with a size of 80 by 80. The
    // point looked up is their common centre, (1751, 62) in whole pixels, and the released help
    // picture has to be on top there.
    EXPECT_EQ(shownAt("imgHelpUp")->objectName(), "imgHelpUp");
    EXPECT_EQ(form->keybForm->parentWidget()->objectName(), "pnlKeyb");
    // The panel itself starts at (218, 504), so the same point for the keyboard means it sits in
    // the panel's top left corner with no offset.
    EXPECT_EQ(form->keybForm->mapTo(form.get(), QPoint(0, 0)), QPoint(218, 504));
    // The form is not shown yet, so isVisible would be false for every control. isVisibleTo tells
    // whether the control would appear once the form does.
    for (const char *hidden : {"imgCompanyLogo", "lblHeaderCaption", "imgLogo", "imgNoReaderConnected"})
        EXPECT_FALSE(form->findChild<QWidget *>(QString::fromLatin1(hidden))->isVisibleTo(form.get())) << hidden;
    EXPECT_EQ(label("lblJoin")->text(), "Register as a new member");
    EXPECT_EQ(label("lblHelp")->text(), "Help");
    EXPECT_FALSE(form->TimerReconnectToServer.enabled());
    EXPECT_EQ(form->TimerReconnectToServer.interval(), 40000);
}

// A login typed on the on-screen keys, the login button pressed: the server
// receives both values whole.
TEST_F(LoginScreenTest, OnScreenKeysTypeALoginThatReachesTheServerIntact)
{
    // Has to be set before createForm, which writes the language to Kiosk.ini and loads its
    // translation before it creates the form.
    language = QStringLiteral("Finnish.xml"); // the keyboard with national letters
    createForm();
    form->show();
    const QString user = QStringLiteral("Anna.Maria-Virtanen_1234567890 Åkerö"); // 36 characters
    const QString password = QStringLiteral("sala sana-ä.9");
    // Each of the four capitals A, M, V and Å is followed by a small letter, so Caps is tapped
    // eight times and ends switched off. The password has no capitals and needs no Caps tap.
    typeOnKeys(user);
    EXPECT_EQ(loginEdit()->text(), user) << "the on-screen keys are not cut at 30 characters";
    // Enter on the user name moves to the password field and does not log in yet. The keys typed
    // next must therefore leave the user name unchanged.
    tapKey(QStringLiteral("Enter"));
    EXPECT_FALSE(form->loginEditActive);
    typeOnKeys(password);
    EXPECT_EQ(passwordEdit()->text(), password);
    EXPECT_EQ(loginEdit()->text(), user) << "keys went to the password only";
    // The button empties both fields, so from here on the typed values can be checked only in the
    // request the server received.
    tap(form->findChild<QWidget *>(QStringLiteral("imgLoginUp")));
    EXPECT_TRUE(loginEdit()->text().isEmpty());
    EXPECT_TRUE(passwordEdit()->text().isEmpty());
    EXPECT_TRUE(form->dataAnimFrm->isVisible());
    const auto logins = nameLogins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].first, user);
    EXPECT_EQ(logins[0].second, password);
    for (const kiosktest::LoggedRequest &r : userLookups())
        EXPECT_FALSE(r.rawQuery.contains(QLatin1Char(' '))) << "values are percent-encoded";
}

// The limit of 30 holds for keys typed into the edit, not for the on-screen keys, which put their
// text in through OnKeyboardKey. Of 35 typed letters 30 stay, and one on-screen key then makes 31.
TEST_F(LoginScreenTest, PhysicalKeyboardTypesAtMostThirtyCharacters)
{
    createForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    loginEdit()->setFocus();
    QTest::keyClicks(loginEdit(), QString(35, QLatin1Char('a')));
    EXPECT_EQ(loginEdit()->text(), QString(30, QLatin1Char('a')));
    form->OnKeyboardKey(QStringLiteral("b"));
    EXPECT_EQ(loginEdit()->text().size(), 31);
}

// Covers a missing name, a missing password and both missing. The log is read once after the loop;
// nameLogins waits for the worker first, so a login sent by any of the three cases would show up
// there.
TEST_F(LoginScreenTest, EmptyUserNameOrPasswordSendsNothing)
{
    createForm();
    const std::pair<const char *, const char *> cases[] = {{"", "secret"}, {"anna", ""}, {"", ""}};
    for (const auto &[user, password] : cases) {
        loginEdit()->setText(QString::fromUtf8(user));
        passwordEdit()->setText(QString::fromUtf8(password));
        form->LoginButtonClick();
        EXPECT_FALSE(form->dataAnimFrm->isVisible());
    }
    EXPECT_TRUE(nameLogins().empty());
    EXPECT_EQ(closedCount, 0);
}

// One press of the login button with the given name and password. staffPasswordSet tells whether a
// staff password is in force; the last three flags are the expected outcomes. When all three are
// false, the press must have no effect beyond emptying the password field.
struct StaffWordCase : kiosktest::NamedCase
{
    const char *user;
    const char *password;
    bool staffPasswordSet;
    bool closes;
    bool opensDialog;
    bool sentAsLogin;
};

// The staff password used in these cases is "staff-pw".
const StaffWordCase kStaffWordCases[] = {
    {"shutdown_closes", "shutdown", "", false, true, false, false},
    {"settings_opens_dialog_with_any_password", "settings", "anything", false, false, true, false},
    {"capitals_are_a_member_login", "Shutdown", "pw", false, false, false, true},
    {"capitals_without_password_do_nothing", "Settings", "", false, false, false, false},
    {"staff_password_lets_shutdown_close", "shutdown", "staff-pw", true, true, false, false},
    {"staff_password_opens_settings", "settings", "staff-pw", true, false, true, false},
    {"wrong_staff_password_keeps_kiosk_open", "shutdown", "guess", true, false, false, false},
    {"no_staff_password_keeps_settings_shut", "settings", "", true, false, false, false},
};

class StaffWordTest : public LoginScreenTest, public testing::WithParamInterface<StaffWordCase>
{
};

// The words count only in small letters: "Shutdown" with "pw" goes to the server as a member's
// login, while "Settings" without a password sends nothing, like any other name with an empty
// password. Once a staff password is set, "shutdown" and "settings" need it in the password field,
// and a wrong one is not sent to the server as a login either.
TEST_P(StaffWordTest, OnlyTheExactWordsActAndOnlyWithTheStaffPassword)
{
    const StaffWordCase &c = GetParam();
    createForm();
    // Set after the form exists, so these cases pass only if the screen looks at the staff
    // password when the button is pressed and not when it is created.
    if (c.staffPasswordSet)
        gStaffPassword = kiosk::PasswordHash::Make(QStringLiteral("staff-pw"), 1000);
    bool dialogOpened = false;
    // Armed for every case, also those that expect no dialog. An unexpected dialog is then closed
    // and reported through dialogOpened instead of holding up the test run.
    whenDialogOpens(form.get(), [&dialogOpened](QWidget *dialog) {
        dialogOpened = true;
        dialog->close();
    });
    loginEdit()->setText(QString::fromUtf8(c.user));
    passwordEdit()->setText(QString::fromUtf8(c.password));
    form->LoginButtonClick();
    EXPECT_EQ(closedCount, c.closes ? 1 : 0);
    EXPECT_EQ(dialogOpened, c.opensDialog);
    EXPECT_TRUE(passwordEdit()->text().isEmpty()) << "the password never stays after the button";
    const auto logins = nameLogins();
    EXPECT_EQ(logins.size(), c.sentAsLogin ? 1u : 0u);
    if (c.opensDialog) {
        EXPECT_TRUE(loginEdit()->text().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StaffWordTest, testing::ValuesIn(kStaffWordCases),
                         kiosktest::CaseName{});

// Starts with Finland as the sole language, which hides the flags. England is switched on in
// Kiosk.ini while the dialog is open, so the screen has to read the file again after the dialog
// closes and then show the flags for two languages.
TEST_F(LoginScreenTest, SettingsDialogIsFollowedBySettingsFlagsAndServers)
{
    createForm("Finland=1\n");
    EXPECT_FALSE(form->findChild<QLabel *>("imgFlag1")->isVisibleTo(form.get())) << "one language shows no flag";
    whenDialogOpens(form.get(), [this](QWidget *dialog) {
        EXPECT_EQ(dialog->parentWidget(), form.get()) << "the dialog belongs to the login screen";
        // What the staff changes in the dialog reaches Kiosk.ini.
        kiosk::IniFile(settingsIni()).writeBool(QStringLiteral("Flags"), QStringLiteral("England"), true);
        dialog->close();
    });
    loginEdit()->setText(QStringLiteral("settings"));
    // Returns after the dialog has closed, so the checks below see the screen with its new
    // settings.
    form->LoginButtonClick();
    EXPECT_TRUE(gFlagEngland) << "Kiosk.ini was read again";
    EXPECT_TRUE(form->findChild<QLabel *>("imgFlag1")->isVisibleTo(form.get())) << "flags laid out again";
}

// The next request of the controller reaches this server, under the
// credentials it takes.
void ExpectNextConfigRequestAt(const kiosktest::FixtureServer &expected)
{
    CommunicationCtrl::GetInstance()->RequestConfig();
    // A failed ASSERT leaves just this helper, not the test that called it. It also keeps front()
    // from being used on an empty list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !expected.requests().empty(); }, kiosktest::kEventTimeoutMs));
    // This is the oldest request in the log. Anything the server logged before the call would be
    // judged in its place, which is why a caller may have to clear the log first.
    const kiosktest::LoggedRequest request = expected.requests().front();
    EXPECT_EQ(request.path, "mach-api/config/");
    EXPECT_EQ(request.user, expected.options().user);
    EXPECT_EQ(request.password, expected.options().password);
}

// The server and credentials saved in the staff dialog, at the first start
// or later through "settings", are what the next request uses.
TEST_F(LoginScreenTest, ServersSavedInTheStaffDialogTakeEffectAtOnce)
{
    // The second server has its own credentials, so a request that took over the new address but
    // kept the old user or password would fail as well.
    kiosktest::FixtureServer::Options options;
    options.user = QStringLiteral("staff-kiosk");
    options.password = QStringLiteral("new-secret");
    kiosktest::FixtureServer moved(options);
    const struct
    {
        const char *name;
        // Runs after createForm has made the form for that round. The lambdas hold this and look
        // form up when called, so they never keep a form from the round before.
        std::function<void()> open;
    } entries[] = {
        {"first start", [this] { form->ShowSettingsDialog(); }},
        {"settings",
         [this] {
             loginEdit()->setText(QStringLiteral("settings"));
             form->LoginButtonClick();
         }},
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.name);
        // Writes Kiosk.ini again with the first server and puts gAddress back, which undoes what
        // the previous round saved. Each way of opening the dialog thus starts from the old
        // server.
        createForm();
        whenDialogOpens(form.get(), [&](QWidget *dialog) {
            kiosk::IniFile ini(settingsIni());
            ini.writeString(QStringLiteral("Kiosk"), QStringLiteral("Address"), moved.address());
            ini.writeString(QStringLiteral("Settings"), QStringLiteral("AuthUsername"), options.user);
            ini.writeString(QStringLiteral("Settings"), QStringLiteral("AuthPassword"), options.password);
            gAddress = moved.address(); // as the dialog's save applies it
            dialog->close();
        });
        entry.open();
        // Both logs are emptied after the dialog has closed. Requests made up to then do not
        // count, neither as the expected next request on the new server nor as a stray one on the
        // old server.
        moved.clearRequests();
        server.clearRequests();
        ExpectNextConfigRequestAt(moved);
        EXPECT_TRUE(server.requests().empty());
        // The form goes before the controller, in the same order as in the fixture's destructor.
        // Without this the second round would begin with a controller that already talks to the
        // new server, and would prove nothing.
        form.reset();
        CommunicationCtrl::DestroyInstance();
    }
}

// An alternative server saved through the dialog's own save goes with its
// own credentials: none of the old address or the old credentials remains.
TEST_F(LoginScreenTest, AlternativeSavedInTheStaffDialogIsWhatTheAlternativeGets)
{
    kiosktest::FixtureServer::Options options;
    options.user = QStringLiteral("alt-kiosk");
    options.password = QStringLiteral("alt-secret");
    kiosktest::FixtureServer saved(options);
    // The old address, user and password are all put in place first, so a value that the save
    // fails to replace shows up in the request at the end.
    gSecondaryAddress = QStringLiteral("old-alternative.invalid"); // as start-up read it
    createForm("Finland=1\n", "txtSecondaryUsername=old-user\ntxtSecondaryPassword=old-secret\n");
    whenDialogOpens(form.get(), [&](QWidget *dialog) {
        // Fills in the dialog's own fields and presses its save button, unlike the test above,
        // which writes Kiosk.ini by hand. The dialog's save code is thereby part of what is
        // tested.
        dialog->findChild<QComboBox *>(QStringLiteral("cmbBoxSecondayServer"))->setEditText(saved.address());
        dialog->findChild<QLineEdit *>(QStringLiteral("txtSecondaryUsername"))->setText(options.user);
        dialog->findChild<QLineEdit *>(QStringLiteral("txtSecondaryPassword"))->setText(options.password);
        dialog->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
    });
    loginEdit()->setText(QStringLiteral("settings"));
    form->LoginButtonClick();
    // Stops the test here if the save did not give a usable alternative. Otherwise the same
    // failure would show later as a request that never arrived.
    ASSERT_EQ(CommunicationCtrl::GetInstance()->AlternativeServerStanding(), kiosk::AlternativeServer::Usable);

    CommunicationCtrl::GetInstance()->SwitchToAlternativeServer();
    ExpectNextConfigRequestAt(saved);
}

// One on-screen key pressed in a field that holds text, with the caret before the character at
// index caret. Keys whose names start with KE_ are commands; a plain character is inserted as it
// is.
struct KeyCase : kiosktest::NamedCase
{
    const char *text;
    int caret;
    const char *key;
    const char *expectedText;
    int expectedCaret;
};

// With "anna" and caret 2 the caret stands between the two n. The key x gives "anxna" and moves
// the caret to 3; KE_Back removes the first n, which leaves "ana" with the caret at 1.
const KeyCase kKeyCases[] = {
    {"character_at_caret", "anna", 2, "x", "anxna", 3},
    {"space_at_caret", "ab", 1, "KE_Space", "a b", 2},
    {"back_removes_before_caret", "anna", 2, "KE_Back", "ana", 1},
    {"back_at_start_does_nothing", "anna", 0, "KE_Back", "anna", 0},
    {"back_on_empty_does_nothing", "", 0, "KE_Back", "", 0},
    {"caps_changes_nothing", "ab", 1, "KE_Caps", "ab", 1},
};

class KeyboardKeyTest : public LoginScreenTest, public testing::WithParamInterface<KeyCase>
{
};

// Runs each case on both fields, since the same keys serve whichever one loginEditActive selects.
// The other field holds a fixed text that would betray a key sent to the wrong place.
TEST_P(KeyboardKeyTest, EditsTheActiveFieldAtItsCaret)
{
    const KeyCase &c = GetParam();
    createForm();
    for (const bool login : {true, false}) {
        QLineEdit *active = login ? loginEdit() : passwordEdit();
        QLineEdit *other = login ? passwordEdit() : loginEdit();
        form->loginEditActive = login;
        other->setText(QStringLiteral("other"));
        active->setText(QString::fromUtf8(c.text));
        // Has to follow setText, which moves the caret to the end of the text.
        active->setCursorPosition(c.caret);
        form->OnKeyboardKey(QString::fromUtf8(c.key));
        EXPECT_EQ(active->text(), QString::fromUtf8(c.expectedText)) << (login ? "login" : "password");
        EXPECT_EQ(active->cursorPosition(), c.expectedCaret);
        EXPECT_EQ(other->text(), "other");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardKeyTest, testing::ValuesIn(kKeyCases),
                         kiosktest::CaseName{});

// Tab moves from the user name to the password but never logs in. Enter on the password does, and
// makes the user name active again for the next member.
TEST_F(LoginScreenTest, EnterAndTabMoveToThePasswordWhereEnterLogsIn)
{
    createForm();
    loginEdit()->setText(QStringLiteral("anna"));
    form->OnKeyboardKey(QStringLiteral("KE_Tab"));
    EXPECT_FALSE(form->loginEditActive);
    passwordEdit()->setText(QStringLiteral("pw"));
    form->OnKeyboardKey(QStringLiteral("KE_Tab"));
    EXPECT_FALSE(form->loginEditActive) << "Tab on the password does nothing";
    EXPECT_EQ(passwordEdit()->text(), "pw");
    // Checked before Enter is pressed. A login sent by one of the Tab keys would otherwise be hard
    // to tell from the one that Enter sends.
    EXPECT_TRUE(nameLogins().empty());
    form->OnKeyboardKey(QStringLiteral("KE_Enter"));
    EXPECT_TRUE(form->loginEditActive) << "the login returns to the user name";
    const auto logins = nameLogins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0], std::make_pair(QStringLiteral("anna"), QStringLiteral("pw")));
}

// The same path with a physical keyboard. QTest delivers the keys to the edit it is given,
// whatever has the focus, so loginEditActive is what shows that Return moved on to the password.
TEST_F(LoginScreenTest, ReturnKeyInTheEditsMovesOnAndLogsIn)
{
    createForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    loginEdit()->setFocus();
    QTest::keyClicks(loginEdit(), QStringLiteral("anna"));
    QTest::keyClick(loginEdit(), Qt::Key_Return);
    EXPECT_FALSE(form->loginEditActive);
    QTest::keyClicks(passwordEdit(), QStringLiteral("pw"));
    QTest::keyClick(passwordEdit(), Qt::Key_Return);
    const auto logins = nameLogins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0], std::make_pair(QStringLiteral("anna"), QStringLiteral("pw")));
}

TEST_F(LoginScreenTest, ActiveFieldFollowsTapsAndLightsItsBox)
{
    createForm();
    // The boxes are compared by image content, because the label does not tell which picture file
    // it was given. The reference is loaded with kiosk::loadPicture.
    const QImage lit = kiosk::loadPicture(QStringLiteral("BackgroundPics//textBox_lighted2.png")).toImage();
    const auto userBoxLit = [&] { return label("imgUsernameBox")->pixmap().toImage() == lit; };
    const auto passwordBoxLit = [&] { return label("imgPasswordBox")->pixmap().toImage() == lit; };
    EXPECT_TRUE(form->loginEditActive);
    EXPECT_TRUE(userBoxLit());
    EXPECT_FALSE(passwordBoxLit());
    QTest::mouseClick(passwordEdit(), Qt::LeftButton);
    EXPECT_FALSE(form->loginEditActive);
    EXPECT_TRUE(passwordBoxLit());
    EXPECT_FALSE(userBoxLit());
    QTest::mouseClick(loginEdit(), Qt::LeftButton);
    EXPECT_TRUE(form->loginEditActive);
    EXPECT_TRUE(userBoxLit());
}

// Sends Escape once to the form with the answer No and once to the user name field with Yes. Both
// must ask, but only the second closes the screen, so closedCount goes from 0 to 1 while the
// number of questions reaches 2.
TEST_F(LoginScreenTest, EscapeAsksBeforeClosing)
{
    createForm();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].kind, kiosk::MessageBox::Kind::Question);
    EXPECT_EQ(questions[0].caption, QApplication::applicationDisplayName());
    EXPECT_EQ(questions[0].text, "Do you want to close the kiosk?");
    EXPECT_EQ(closedCount, 0) << "No keeps the kiosk open";
    answerYes = true;
    QTest::keyClick(loginEdit(), Qt::Key_Escape);
    EXPECT_EQ(questions.size(), 2u) << "the form sees the key before the edit";
    EXPECT_EQ(closedCount, 1);
}

// The staff password comes before the question. A wrong one asks nothing and is wiped from the
// field, so it has to be typed anew; the right one still leads to the question, and the Yes then
// closes the screen.
TEST_F(LoginScreenTest, EscapeNeedsTheStaffPasswordWhenOneIsSet)
{
    createForm();
    gStaffPassword = kiosk::PasswordHash::Make(QStringLiteral("staff-pw"), 1000);
    answerYes = true;
    passwordEdit()->setText(QStringLiteral("guess"));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(passwordEdit()->text().isEmpty());
    passwordEdit()->setText(QStringLiteral("staff-pw"));
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(closedCount, 1);
}

// Alt+F4 or a window manager's close must not end the kiosk past the staff password.
TEST_F(LoginScreenTest, WindowSystemCloseNeedsTheStaffPasswordWhenOneIsSet)
{
    createForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    gStaffPassword = kiosk::PasswordHash::Make(QStringLiteral("staff-pw"), 1000);
    answerYes = true;
    // Closes the platform window and not the widget, which is the way a request from the window
    // system arrives. The last test calls close() on the form itself, and there the screen closes
    // without a Yes.
    form->windowHandle()->close();
    EXPECT_EQ(closedCount, 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(form->loginEditActive) << "the password field is offered for the staff password";

    // With the right password in the field the same request gets as far as the question, and the
    // Yes set above lets it close.
    passwordEdit()->setText(QStringLiteral("staff-pw"));
    form->windowHandle()->close();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(closedCount, 1);
}

// The logo is switched on but its picture is missing, so the logo stays hidden. The sign-up
// controls must be hidden all the same, which ties them to ShowVersion and not to whether a logo
// could be loaded.
TEST_F(LoginScreenTest, ShowVersionOneHidesSignUpEvenWithoutALogo)
{
    createForm({}, "ShowVersion=1\nUse_Logo=1\nLogo_Image=BackgroundPics//missing.png\n");
    EXPECT_FALSE(form->findChild<QWidget *>("lblJoin")->isVisibleTo(form.get()));
    EXPECT_FALSE(form->findChild<QWidget *>("imgRegister")->isVisibleTo(form.get()));
    EXPECT_FALSE(form->findChild<QWidget *>("imgCompanyLogo")->isVisibleTo(form.get()));
}

// The counterpart with ShowVersion=0 and a picture that loads: the logo and the sign-up text are
// both there.
TEST_F(LoginScreenTest, CompanyLogoShowsWhenItLoads)
{
    createForm({}, "ShowVersion=0\nUse_Logo=1\nLogo_Image=BackgroundPics//register_110.png\n");
    EXPECT_TRUE(form->findChild<QWidget *>("imgCompanyLogo")->isVisibleTo(form.get()));
    EXPECT_TRUE(form->findChild<QWidget *>("lblJoin")->isVisibleTo(form.get()));
}

using FakeHelp = kiosktest::FakeHelpOverlay;

TEST_F(LoginScreenTest, HelpOpensTheLoginPageOnceAndResetsItsCaptionWhenClosed)
{
    QStringList calls;
    int made = 0;
    FakeHelp *help = nullptr;
    // The maker counts its calls and keeps a plain pointer to the overlay, whose ownership passes
    // to the caller. The pointer is good for the rest of the test because the overlay is kept and
    // reused.
    kiosk::MemberScreens::SetHelpMaker([&](QWidget *) {
        ++made;
        auto overlay = std::make_unique<FakeHelp>(calls);
        help = overlay.get();
        return overlay;
    });
    createForm();
    tap(form->findChild<QWidget *>("imgHelpUp"));
    // The order matters here: the page is chosen first, then translated, and shown last, so a
    // member never sees the overlay with another page or language.
    EXPECT_EQ(calls, (QStringList{"page 4", "translate", "show"}));
    EXPECT_EQ(label("lblHelp")->text(), "Close help");
    EXPECT_EQ(shownAt("imgHelpUp")->objectName(), "imgCloseHelpUp");
    // Stands for the overlay closing by itself. Further down it is closed with the button on the
    // login screen instead, and both ways must bring back the caption and the help picture.
    help->onClose(1);
    EXPECT_EQ(label("lblHelp")->text(), "Help");
    EXPECT_EQ(shownAt("imgHelpUp")->objectName(), "imgHelpUp");
    tap(form->findChild<QWidget *>("imgHelpUp"));
    tap(form->findChild<QWidget *>("imgCloseHelpUp"));
    EXPECT_EQ(label("lblHelp")->text(), "Help");
    EXPECT_EQ(made, 1) << "the overlay is made once and reused";
    // The maker refers to local variables of this test, so it must not stay registered after they
    // are gone.
    kiosk::MemberScreens::SetHelpMaker({});
}

TEST_F(LoginScreenTest, EachSignUpTapReplacesTheSignUpForm)
{
    // The owner becomes the parent of the new widget, so Qt destroys the sign-up form together
    // with it at the latest.
    kiosk::MemberScreens::SetSignUpMaker([](QWidget *owner) { return new QWidget(owner, Qt::Window); });
    createForm();
    tap(form->findChild<QWidget *>("lblJoin"));
    // A QPointer turns null when its widget is destroyed. That is how the test can tell a replaced
    // form from one that was merely hidden.
    const QPointer<QWidget> first = form->registerForm;
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    tap(form->findChild<QWidget *>("imgRegister"));
    EXPECT_TRUE(first.isNull()) << "the old form was destroyed";
    EXPECT_TRUE(form->registerForm->isVisible());
    kiosk::MemberScreens::SetSignUpMaker({});
}

// The point (55, 55) is the middle of the 110 by 110 picture. The release goes to the same widget
// as the press, although imgLoginDown lies on top by then, because the widget that took the press
// also gets the release.
TEST_F(LoginScreenTest, LoginPictureShowsPressedWhileHeld)
{
    createForm();
    QWidget *up = form->findChild<QWidget *>("imgLoginUp");
    QTest::mousePress(up, Qt::LeftButton, {}, QPoint(55, 55));
    EXPECT_EQ(shownAt("imgLoginUp")->objectName(), "imgLoginDown");
    QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(55, 55));
    EXPECT_EQ(shownAt("imgLoginUp")->objectName(), "imgLoginUp");
}

// Showing the form is enough to start the requests; the test makes no call of its own to the
// controller. It waits until the equipment request turns up in the log.
TEST_F(LoginScreenTest, ShowingTheScreenStartsTheCatalogueChainAndClosingEndsIt)
{
    createForm();
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([this] {
        for (const kiosktest::LoggedRequest &r : server.requests()) {
            // The compared value includes the slash that ends the address, since aslogged is the
            // last thing in it.
            if (r.path == QLatin1String("mach-api/equipments/") && r.query.value("aslogged") == "1/")
                return true;
        }
        return false;
    }, kiosktest::kEventTimeoutMs));
    // answerYes is still false, so a question at this point would have kept the screen open. After
    // closing, keybForm and dataAnimFrm are null and must not be used, although the form object
    // itself still exists.
    form->close();
    EXPECT_EQ(closedCount, 1);
    EXPECT_EQ(form->keybForm, nullptr);
    EXPECT_EQ(form->dataAnimFrm, nullptr);
}

}

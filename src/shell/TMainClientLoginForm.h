#pragma once

#include "platform/VclTimer.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class TDataAnimFrm;
class TKeybForm;
class QLabel;
namespace Ui {
class MainClientLoginForm;
}
namespace kiosk {
class HelpOverlay;
class CardLoginUpload;
class LoginResultHandler;
class WindowMessageEvent;
}

// The main form and login screen: the first form start-up creates, the target
// of every background message, and closing it ends the program. Members log in
// with a user name and password typed on the embedded on-screen keyboard (or a
// physical one) or with a card; staff type "settings" or "shutdown".
class TMainClientLoginForm : public QWidget
{
    Q_OBJECT
public:
    explicit TMainClientLoginForm(QWidget *parent = nullptr);
    ~TMainClientLoginForm() override;

    static void LoadSettings();
    // Hands the servers of the settings to the request controller.
    static void UseServersOfSettings();
    static void WriteDefaultSettings();

    // The staff settings dialog; afterwards the settings are read again and
    // the request controller talks to the servers they name.
    void ShowSettingsDialog();

    void LoginButtonClick();
    // The on-screen keyboard's callback: edits the active field, moves on to
    // the password with Enter or Tab, logs in with Enter on the password.
    void OnKeyboardKey(const QString &key);
    // 1 lights the user-name box, any other value the password box.
    void HighlightEdit(int which);
    void ApplyTranslations();
    // The please-wait overlay with a text of section "DataAnimFrm".
    void ShowPleaseWait(const char *key = "_PLEASE_WAIT");
    void HelpFormClosed(int code);

    // The language flags: one slot per switched-on language; a tap loads the
    // language, re-captions the screen, sets the keyboard and stores the choice.
    void LayoutFlags();
    void ClearFlagImages();
    void imgFlag1Click(QObject *sender);
    void SaveLanguage(const QString &fileName);
    void ApplyKeyboardLayout(int code);

    // Card logins: refused as any login is (TakesALogin).
    void LoginBySmartCard(const QString &cardNumber);
    void LoginByRfidCard(const QString &cardNumber);

    void HandleCardMessage(const kiosk::WindowMessageEvent &message);
    void HandleRfidMessage(const kiosk::WindowMessageEvent &message);
    void HandleWebResponse(const kiosk::WindowMessageEvent &message);

    // The form's controls under their design names.
    const std::unique_ptr<Ui::MainClientLoginForm> ui;
    // Restarts the catalogue chain every 40 s while the server cannot be reached.
    kiosk::VclTimer TimerReconnectToServer;

    TKeybForm *keybForm = nullptr;
    // The member home screen, made by the login result handling.
    QPointer<QWidget> homeScreen;
    QPointer<QWidget> registerForm;
    TDataAnimFrm *dataAnimFrm = nullptr;
    std::unique_ptr<kiosk::HelpOverlay> helpForm;
    // What the server's results do on this screen; it opens the home screen.
    std::unique_ptr<kiosk::LoginResultHandler> loginResults;
    // The results a smart card brings to its login, and the resends of
    // earlier ones the server has not confirmed.
    std::unique_ptr<kiosk::CardLoginUpload> cardResults;

    bool loginEditActive = true;
    bool loggedInByCard = false;
    // Set once the staff has confirmed the exit, so the close goes through.
    bool exitConfirmed = false;

signals:
    void closed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ConnectControls();
    void LoadLogos();
    void CreateKeyboard();

    void FormShow();
    void FormClose();
    // Returns true when the key was taken (the Escape question).
    bool FormKeyDown(int key);
    void LoginEditKeyDown(int key);
    void PasswordEditKeyDown(int key);
    void ActivateLoginEdit();
    void ActivatePasswordEdit();
    void imgHelpUpClick();
    void imgCloseHelpUpClick();
    void lblJoinClick();
    void TimerReconnectToServerTimer();

    // The one rule for every way in (typed, tapped, a card, the sign-up):
    // one login at a time, from its start until its home screen or its
    // refusal, and none under a member's home screen, whatever the input (a
    // key typed blind, a card, the please-wait notice closed).
    bool TakesALogin() const;
    bool HomeScreenShown() const;
    void LoginByCard(const QString &cardNumber);
    void ResetEditsAfterCardLogin();
    // Staff words and the Escape exit need the staff password when one is set.
    bool StaffPasswordTyped() const;
    // The Escape exit: the staff password when one is set, then a yes/no question.
    bool ExitConfirmed();
    void CloseConfirmed();
    bool ForwardToVisibleForm(const kiosk::WindowMessageEvent &message);
};

extern TMainClientLoginForm *MainClientLoginForm;

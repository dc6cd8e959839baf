#pragma once

#include "common/FixtureServer.h"
#include "common/KioskFolders.h"
#include "common/Waits.h"
#include "platform/widgets/MessageBox.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class TMainClientLoginForm;

namespace logintest {

// One question the login screen asked with the platform message box.
struct Question
{
    kiosk::MessageBox::Kind kind;
    QString caption;
    QString text;
};

// The login screen on a fixture server, built from a Kiosk.ini in the settings
// folder, in the chosen language, not yet shown.
class LoginScreenTest : public testing::Test
{
protected:
    LoginScreenTest();
    ~LoginScreenTest() override;

    // Writes Kiosk.ini (server, credentials, CA, language, the given lines of
    // sections Flags and Settings) and creates the login screen.
    void createForm(const QByteArray &flags = "Finland=1\nEngland=1\n", const QByteArray &settings = {});

    QString settingsIni() const;
    QLineEdit *loginEdit() const;
    QLineEdit *passwordEdit() const;
    QLabel *label(const QString &name) const;
    // The control of the form's design that a member sees and taps at its place.
    QWidget *shownAt(const QString &name) const;

    // Types a text on the on-screen keys (caps toggled for capitals), one tap each.
    void typeOnKeys(const QString &text);
    void tapKey(const QString &id);
    void tap(QWidget *control);

    // Every member lookup queued so far, once it has reached the server.
    std::vector<kiosktest::LoggedRequest> userLookups();
    // Of those, the logins by name (user name, password) and by card number.
    std::vector<std::pair<QString, QString>> nameLogins();
    QStringList cardLogins();

    kiosktest::ScopedExchangeTimeout exchangeTimeout;
    kiosktest::KioskFolders folders;
    kiosktest::FixtureServer server;
    std::unique_ptr<TMainClientLoginForm> form;
    QString language = QStringLiteral("English.xml");
    std::vector<Question> questions;
    bool answerYes = false;
    int closedCount = 0;

private:
    bool capsOn = false;
};

}

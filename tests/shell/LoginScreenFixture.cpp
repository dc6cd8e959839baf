/*
 * Drives the login screen with taps and keys against a local fixture server and reads the outcome
 * from that server's request log. A test calls createForm first, because the helpers that find or
 * tap controls go through form. Questions asked through the platform message box are collected in
 * questions and answered with answerYes. Both login lists start from userLookups, which waits for
 * the controller before it reads the log.
 */
#include "LoginScreenFixture.h"

#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "platform/Folders.h"
#include "shell/TKeybForm.h"
#include "shell/TMainClientLoginForm.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace logintest {

LoginScreenTest::LoginScreenTest()
{
    // answerYes is read when a question comes, so a test can change its answer between two
    // questions. The handler holds this and has to be taken out before the fixture goes.
    kiosk::MessageBox::SetHandler([this](kiosk::MessageBox::Kind kind, const QString &caption, const QString &text) {
        questions.push_back({kind, caption, text});
        return answerYes;
    });
    // A controller left by an earlier test talks to that test's server.
    CommunicationCtrl::DestroyInstance();
}

LoginScreenTest::~LoginScreenTest()
{
    // The form goes first, while the controller and the message handler still exist. Left to the
    // member destructors, it would outlive both.
    form.reset();
    CommunicationCtrl::DestroyInstance();
    ClearCatalogues();
    kiosk::MessageBox::SetHandler({});
}

void LoginScreenTest::createForm(const QByteArray &flags, const QByteArray &settings)
{
    // The settings lines follow AuthPassword and so belong to section Settings. Each needs its own
    // line end, or the [Flags] heading would run on behind the last one.
    const QByteArray ini = "[Kiosk]\nFStart=0\nAddress=" + server.address().toUtf8() + "\nCAFile="
        + kiosktest::FixtureServer::caFile().toUtf8() + "\n[Settings]\nLanguage=" + language.toUtf8() + "\nAuthUsername="
        + server.options().user.toUtf8() + "\nAuthPassword=" + server.options().password.toUtf8() + "\n" + settings + "[Flags]\n" + flags;
    folders.writeFile(settingsIni(), ini);
    // Start-up reads the address and the language itself.
    gAddress = server.address();
    gLanguageFile = language;
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  kiosk::Folders::findCaseInsensitive(folders.programFolder() + "/Languages", language));
    form = std::make_unique<TMainClientLoginForm>();
    QObject::connect(form.get(), &TMainClientLoginForm::closed, [this] { ++closedCount; });
}

QString LoginScreenTest::settingsIni() const
{
    return folders.settingsFolder() + "/Kiosk.ini";
}

QLineEdit *LoginScreenTest::loginEdit() const
{
    return form->findChild<QLineEdit *>(QStringLiteral("LoginEdit"));
}

QLineEdit *LoginScreenTest::passwordEdit() const
{
    return form->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"));
}

QLabel *LoginScreenTest::label(const QString &name) const
{
    return form->findChild<QLabel *>(name);
}

QWidget *LoginScreenTest::shownAt(const QString &name) const
{
    const QWidget *control = form->findChild<QWidget *>(name);
    // childAt gives the topmost visible child at the point, so of two pictures stacked at one
    // place it names the one a tap would hit.
    return form->childAt(control->geometry().center());
}

void LoginScreenTest::tapKey(const QString &id)
{
    tap(form->keybForm->findChild<QLabel *>(QStringLiteral("img%1Up").arg(id)));
}

void LoginScreenTest::tap(QWidget *control)
{
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

void LoginScreenTest::typeOnKeys(const QString &text)
{
    for (const QChar c : text) {
        // Letters alone depend on caps. For "Anna", Caps is tapped before the A and again before
        // the first n; digits and signs leave it alone. capsOn carries over to the next call.
        if (c.isLetter() && c.isUpper() != capsOn) {
            tapKey(QStringLiteral("Caps"));
            capsOn = !capsOn;
        }
        QString id = c.toUpper();
        if (c == QLatin1Char(' '))
            id = QStringLiteral("Space");
        else if (c == QLatin1Char('.'))
            id = QStringLiteral("Dot");
        else if (c == QLatin1Char('-'))
            id = QStringLiteral("Line");
        else if (c == QLatin1Char('0'))
            id = QStringLiteral("10");
        tapKey(id);
    }
}

std::vector<kiosktest::LoggedRequest> LoginScreenTest::userLookups()
{
    // Lets the worker finish first; otherwise a request still on its way would be missing, and a
    // test that expects no login could pass too early.
    kiosktest::WorkerMarker::Settle(*CommunicationCtrl::GetInstance());
    std::vector<kiosktest::LoggedRequest> lookups;
    for (const kiosktest::LoggedRequest &r : server.requests())
        if (r.path == QLatin1String("mach-api/users/"))
            lookups.push_back(r);
    return lookups;
}

std::vector<std::pair<QString, QString>> LoginScreenTest::nameLogins()
{
    std::vector<std::pair<QString, QString>> logins;
    for (const kiosktest::LoggedRequest &r : userLookups()) {
        if (r.query.contains(QStringLiteral("username")))
            logins.emplace_back(r.query.value(QStringLiteral("username")), r.query.value(QStringLiteral("password")));
    }
    return logins;
}

QStringList LoginScreenTest::cardLogins()
{
    QStringList cards;
    for (const kiosktest::LoggedRequest &r : userLookups()) {
        if (r.query.contains(QStringLiteral("cardrfid")))
            cards << r.query.value(QStringLiteral("cardrfid"));
    }
    return cards;
}

}

#pragma once

#include "common/FakeCardReaders.h"
#include "common/FixtureServer.h"
#include "common/KioskFolders.h"
#include "common/Waits.h"
#include "shell/HostedScreen.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TFormShow_Controller;
class TMainClientLoginForm;
class TShowMessageForm;
class TErrorFrm;
class webPerson;
class QLabel;
class QWidget;
namespace kiosk {
class WindowMessageEvent;
}

namespace hometest {

// A hosted screen standing in for the member screens: records what the home
// screen hands it and the window messages passed on to it.
class FakeScreen : public kiosk::HostedScreen
{
public:
    FakeScreen(kiosk::HostedScreenKind kind, const kiosk::HostedScreenArgs &args);

    void SetProgressInfo(const QString &text) override { progressInfo = text; }
    QString GetVisitProgressText() const override { return QStringLiteral("2 of 3 exercises done"); }
    bool IsGraphPanelVisible() const override { return graphShown; }

    kiosk::HostedScreenKind kind;
    kiosk::HostedScreenArgs args;
    QString progressInfo = QStringLiteral("(never set)");
    bool graphShown = false;
    std::vector<std::pair<long, long>> webResults;

protected:
    bool event(QEvent *event) override;
};

// The kiosk's folders with the English texts, countdowns shortened (one
// second lasts a millisecond), the fixture server as the kiosk's server, the
// shared message forms, fake member screens, and a member logged in at the
// request controller.
class HomeTest : public testing::Test
{
protected:
    HomeTest();
    ~HomeTest() override;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // The member the controller holds: "Jane Doe", id 42, an active member
    // without a visit limit.
    webPerson &Member();
    // Gives the controller a new member, in a stay of its own, and returns it.
    webPerson &LogIn(std::unique_ptr<webPerson> member);
    // Logs "Rick Roe" (id 43) in, built in the current member's object as the
    // allocator may build the next member where the last one was.
    webPerson &LogInWhereTheMemberWas();
    // Logs "Jane Doe" in anew.
    webPerson &LogInJane();
    // Gives the member a last visit.
    void GiveLastVisit();
    // The controller's card text, as a card login leaves it.
    void SetCardLogin(const QByteArray &cardNumber);
    // Every request the main worker has sent so far ("PUT mach-api/visits/5/"),
    // with the answers handled (see kiosktest::WorkerMarker).
    std::vector<QString> MainWorkerRequests();

    // Makes a home screen for the controller's member (not shown).
    TFormShow_Controller &Make(bool loggedInByCard = false, bool visitInProgress = false);
    // The fake screens made so far, of one kind.
    QList<FakeScreen *> Screens(kiosk::HostedScreenKind kind) const;
    // The picture a touch at the centre of the control would hit.
    QWidget *FrontAt(const QWidget *control) const;
    // The requests the fixture server received for one path prefix.
    int RequestsTo(const QString &pathPrefix) const;
    void ClearRequests();

    static kiosktest::FixtureServer *server;
    kiosktest::KioskFolders folders;
    std::unique_ptr<TFormShow_Controller> home;
    std::vector<QPointer<FakeScreen>> fakes;
};

// The login screen (not shown) over the home test's set-up, built from a
// Kiosk.ini naming the fixture server, with fake card readers installed and
// the form as the main form the controller reports to.
class LoginFormTest : public HomeTest
{
protected:
    // Settings lines added to section Settings, e.g. "TimeOut=30\n".
    explicit LoginFormTest(const QByteArray &settings = {}, int readerType = 1);
    ~LoginFormTest() override;

    // A result of the controller as the main form receives it.
    void Result(long code, long lParam = 0);
    // A result that ends a stay, naming the stay under way, as the login
    // chain's end and the visit start's report come.
    void ResultOfStay(long code);
    // The home screen the login form holds; null when none.
    TFormShow_Controller *Home() const;
    // The text on the shared message form while it is shown; empty otherwise.
    QString ErrorFormText() const;
    // Every text the shared message form has shown, as each appeared (at its
    // show, or by the next event when it replaced the text showing): its
    // countdown may have closed the form since.
    QStringList ErrorFormShows() const { return errorFormShows; }
    // Message forms of the login form's own (not the shared ones) that exist.
    int OwnMessageForms() const;
    // Shows the form, logs in with the name and password as the Login button
    // does and waits for the home screen (a fatal failure when it never shows).
    void LogInByName(const QString &user, const QString &password);

    kiosktest::ScopedExchangeTimeout exchangeTimeout;
    kiosktest::FakeCardReaders readers;
    std::unique_ptr<TMainClientLoginForm> form;

private:
    QStringList errorFormShows;
    std::unique_ptr<QObject> errorFormWatch;
};

// The login screen of a smart-card kiosk on the suite's fixture server, with
// an alternative server beside it that alone knows anna's card (04A1B2C3):
// her card login moves the main group there.
class AlternativeServerLoginTest : public LoginFormTest
{
public:
    using LoginFormTest::Home;

    AlternativeServerLoginTest();
    ~AlternativeServerLoginTest() override;

    bool HomeShown() const;
    // Her card in the reader in `state` (no card: taken out).
    void Card(int state);

    kiosktest::FixtureServer alternative;
};

// Sends a window message to a receiver at once, as the login form forwards them.
void Send(QObject *receiver, unsigned msg, long wParam, long lParam = 0);

// A mouse move to `at`, sent even where the cursor already is, where
// QTest::mouseMove sends nothing (a test repeated, or one after another that
// moved there).
void MoveMouse(QWidget *widget, QPoint at);

// Runs the event loop the way the application does, waiting for events when
// there are none (so that the application goes idle), until done() holds or
// the time-out passes; every 10 ms it calls tick when one is given.
bool RunUntil(const std::function<bool()> &done, int timeoutMs, const std::function<void()> &tick = {});

// A label whose text does not fit its place at its font: "German.xml
// FormShow_Controller/lblStartVisit: 412 px wide, 380 px room".
std::optional<std::string> Overflow(const QLabel &label, const QString &where);

// The labels of a form that show text, checked where the member sees them.
void CollectOverflows(const QWidget &form, const QString &file, const QString &section,
                      std::vector<std::string> &overflows);

}


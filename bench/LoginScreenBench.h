#pragma once

// The kiosk's login screen on the offscreen platform against a fixture server,
// shared by the benchmarks that log members in by the login button.

#include "SlowEvents.h"
#include "comm/CommunicationCtrl.h"
#include "common/FixtureServer.h"
#include "common/KioskFolders.h"
#include "common/TestEnvironment.h"
#include "platform/MainForm.h"
#include "platform/TextCtrl.h"
#include "platform/widgets/KioskForm.h"
#include "catalogue/Catalogues.h"
#include "screens/InstallScreens.h"
#include "settings/Globals.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <clocale>

namespace kioskbench {

// Set while the benchmarks run.
inline kiosktest::FixtureServer *gServer = nullptr;
inline TMainClientLoginForm *gForm = nullptr;

// Times a login from the button to the home screen's Show event, or to the
// end of its first paint, and ends the login's loop there. The time stops at
// that moment: the unread-messages notice the screen opens as it shows runs
// its own loop before the login's loop can return.
class HomeShown : public QObject
{
public:
    explicit HomeShown(bool painted = false) : painted(painted) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        const auto *widget = static_cast<QWidget *>(watched);
        if (qobject_cast<const TFormShow_Controller *>(widget->window()) == nullptr)
            return false;
        if (!painted && event->type() == QEvent::Show && widget->isWindow())
            Stop();
        // The whole window paints in one pass, before a queued call runs; the
        // form itself need not get a paint of its own when opaque controls cover it.
        if (painted && event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(this, &HomeShown::Stop, Qt::QueuedConnection);
        return false;
    }
    void Stop()
    {
        if (seconds == 0)
            seconds = double(clock.nsecsElapsed()) / 1e9;
        loop.quit();
    }
    const bool painted;
    QElapsedTimer clock;
    double seconds = 0;
    QEventLoop loop;
};

struct Member
{
    QString user;
    QString password;
};

inline const Member kAnna{QStringLiteral("anna"), QStringLiteral("anna-pw")};

// One login by the button; false when no home screen showed within 10 s.
inline bool LogIn(HomeShown &shown, const Member &member = kAnna)
{
    gForm->findChild<QLineEdit *>(QStringLiteral("LoginEdit"))->setText(member.user);
    gForm->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"))->setText(member.password);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &shown.loop, [&shown] { shown.loop.exit(1); });
    timeout.start(10000);
    shown.seconds = 0;
    shown.clock.start();
    gForm->LoginButtonClick();
    return shown.loop.exec() == 0;
}

inline void Settle(int ms)
{
    QEventLoop settle;
    QTimer::singleShot(ms, &settle, &QEventLoop::quit);
    settle.exec();
}

inline void LogOut()
{
    if (auto *home = qobject_cast<TFormShow_Controller *>(gForm->homeScreen.data()))
        home->imgLogoutUpClick();
    // Let the notice, the history answer and the closing settle.
    Settle(50);
}

// The main: a fixture server with the data of dataFolder, a configured kiosk
// showing its login screen, then beforeRun and every benchmark of the program.
inline int RunLoginScreenBenchmarks(int argc, char **argv, const QString &dataFolder, void (*beforeRun)() = nullptr)
{
    kiosktest::prepareTestEnvironment();
    SlowEventsApplication app(argc, argv);
    kiosk::InstallScreens();
    std::setlocale(LC_NUMERIC, "C");
    kiosktest::KioskFolders folders;
    kiosktest::FixtureServer::Options options;
    options.dataFolder = dataFolder;
    kiosktest::FixtureServer server(options);
    gServer = &server;
    folders.writeFile(folders.settingsFolder() + QStringLiteral("/Kiosk.ini"),
                      "[Kiosk]\nAutoWrite=0\nFStart=0\nAddress=" + server.address().toUtf8() + "\nCAFile="
                          + kiosktest::FixtureServer::caFile().toUtf8()
                          + "\n[Settings]\nLanguage=English.xml\nAuthUsername=" + server.options().user.toUtf8()
                          + "\nAuthPassword=" + server.options().password.toUtf8()
                          + "\nTimeOut=0\n[Reader_Settings]\nType=0\n[Flags]\nEngland=1\n");
    // Start-up reads these itself.
    gAddress = server.address();
    gLanguageFile = QStringLiteral("English.xml");
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  folders.programFolder() + QStringLiteral("/Languages/English.xml"));
    // The unread-messages notice closes itself at once.
    kiosk::KioskForm::SetCountdownScale(0.0001);
    ShowMessageForm = new TShowMessageForm;
    ErrorFrm = new TErrorFrm;
    {
        TMainClientLoginForm form;
        gForm = &form;
        kiosk::setMainForm(&form);
        form.showFullScreen();
        if (beforeRun != nullptr)
            beforeRun();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        kiosk::setMainForm(nullptr);
    }
    CommunicationCtrl::DestroyInstance();
    delete ShowMessageForm;
    delete ErrorFrm;
    ClearCatalogues();
    return 0;
}

}

// From the login button to the member home screen on the screen, against the
// loopback fixture server on the offscreen platform, next to the same chain's
// exchanges made back to back by a bare worker: what the kiosk adds to the
// network time (reading the answers, the completion, building the screen).
#include "WorkerCompletion.h"
#include "comm/CommunicationCtrl.h"
#include "comm/CommunicationThread.h"
#include "common/FixtureServer.h"
#include "common/KioskFolders.h"
#include "common/TestEnvironment.h"
#include "platform/MainForm.h"
#include "platform/widgets/KioskForm.h"
#include "screens/InstallScreens.h"
#include "shell/TErrorFrm.h"
#include "shell/TFormShow_Controller.h"
#include "shell/TMainClientLoginForm.h"
#include "shell/TShowMessageForm.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <clocale>
#include <vector>

namespace {

kiosktest::FixtureServer *gServer = nullptr;
TMainClientLoginForm *gForm = nullptr;
// The login chain's requests as the kiosk sent them (path and query).
std::vector<QString> gChainRequests;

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
        if (qobject_cast<TFormShow_Controller *>(watched) == nullptr)
            return false;
        if (!painted && event->type() == QEvent::Show)
            Stop();
        // The screen's controls paint in the same pass, before a queued call runs.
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

// One login by the button; false when no home screen showed within 10 s.
bool LogIn(HomeShown &shown)
{
    gForm->findChild<QLineEdit *>(QStringLiteral("LoginEdit"))->setText(QStringLiteral("anna"));
    gForm->findChild<QLineEdit *>(QStringLiteral("PasswordEdit"))->setText(QStringLiteral("anna-pw"));
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &shown.loop, [&shown] { shown.loop.exit(1); });
    timeout.start(10000);
    shown.seconds = 0;
    shown.clock.start();
    gForm->LoginButtonClick();
    return shown.loop.exec() == 0;
}

void Settle(int ms)
{
    QEventLoop settle;
    QTimer::singleShot(ms, &settle, &QEventLoop::quit);
    settle.exec();
}

void LogOut()
{
    if (auto *home = qobject_cast<TFormShow_Controller *>(gForm->homeScreen.data()))
        home->imgLogoutUpClick();
    // Let the notice, the history answer and the closing settle.
    Settle(50);
}

// Argument 1: up to the home screen's first paint, what the member waits for.
void BM_LoginButtonToHomeScreen(benchmark::State &state)
{
    HomeShown shown(state.range(0) != 0);
    qApp->installEventFilter(&shown);
    for (auto _ : state) {
        if (!LogIn(shown)) {
            state.SkipWithError("no home screen");
            break;
        }
        state.SetIterationTime(shown.seconds);
        state.PauseTiming();
        LogOut();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&shown);
}

void BM_BareChainExchanges(benchmark::State &state)
{
    WorkerCompletion completion;
    CommunicationThread worker(&completion, gServer->address(), gServer->options().user, gServer->options().password,
                               WM_KIOSK_REQUEST_DONE);
    worker.start();
    for (auto _ : state) {
        for (const QString &request : gChainRequests) {
            worker.QueueGet(1, request.toUtf8(), QString(), false);
            completion.loop.exec();
            if (!completion.succeeded) {
                state.SkipWithError("a request failed");
                return;
            }
        }
    }
    state.counters["requests"] = double(gChainRequests.size());
}

BENCHMARK(BM_LoginButtonToHomeScreen)->ArgName("painted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BareChainExchanges)->Unit(benchmark::kMillisecond)->UseRealTime();

// One login to learn the chain's requests from the server's log.
void RecordChainRequests()
{
    HomeShown shown;
    qApp->installEventFilter(&shown);
    Settle(500); // the catalogue chain of the login screen
    gServer->clearRequests();
    LogIn(shown);
    qApp->removeEventFilter(&shown);
    for (const auto &request : gServer->requests())
        if (!request.path.startsWith(QLatin1String("mach-api/v1/visits/")) || request.query.contains("training_program__id"))
            gChainRequests.push_back(request.rawPath + QLatin1Char('?') + request.rawQuery);
    LogOut();
}

}

int main(int argc, char **argv)
{
    kiosktest::prepareTestEnvironment();
    QApplication app(argc, argv);
    kiosk::InstallScreens();
    std::setlocale(LC_NUMERIC, "C");
    kiosktest::KioskFolders folders;
    kiosktest::FixtureServer server;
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
        RecordChainRequests();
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

// Time from process start to the login screen painted, on the offscreen platform.
// Each iteration starts this program again as a child that runs the kiosk's real
// start-up and quits at the login screen's first paint.
#include "shell/KioskApplication.h"
#include "shell/KioskStartup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Parent and child are the same executable, told apart by the --child argument. The parent
// prepares a temporary settings folder and environment, then times each child from launch until it
// has exited, so the child's shutdown is included. In the child, this filter watches the events of
// the whole application and ends its event loop.
class QuitOnLoginPainted : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the paint before the form does; the zero timer puts off the quit until
        // control is back in the event loop, after the form has painted.
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("MainClientLoginForm"))
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};

int runChild(int argc, char **argv)
{
    kiosk::KioskApplication app(argc, argv);
    QuitOnLoginPainted filter;
    // Has to come before kioskMain, which does not return until the kiosk ends.
    app.installEventFilter(&filter);
    return kiosk::kioskMain();
}

void BM_StartupToLoginPainted(benchmark::State &state)
{
    QTemporaryDir docs;
    const QString settings = docs.filePath("VEK/Kiosk Tallowmere Software Settings");
    QDir().mkpath(settings);
    QFile ini(settings + "/Kiosk.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[Kiosk]\nFStart=0\nAutoWrite=0\nAddress=localhost\n[Settings]\nLanguage=English.xml\n");
    // Closing flushes the settings to disk before a child reads them.
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KIOSK_COMMON_DOCUMENTS", docs.path());
    env.insert("XDG_RUNTIME_DIR", docs.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {"--child"});
        child.waitForFinished(30000);
        // Manual time is given in seconds, hence the division of nanoseconds by 1e9.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        if (child.exitCode() != 0)
            state.SkipWithError("the kiosk did not reach its login screen");
    }
}
BENCHMARK(BM_StartupToLoginPainted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}

int main(int argc, char **argv)
{
    // Decided before any application object exists, since a process may hold only one and the
    // child makes its own.
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

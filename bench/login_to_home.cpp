// From the login button to the member home screen on the screen, against the
// loopback fixture server on the offscreen platform, next to the same chain's
// exchanges made back to back by a bare worker: what the kiosk adds to the
// network time (reading the answers, the completion, building the screen).
#include "HistoryPage.h"
#include "LoginScreenBench.h"
#include "WorkerCompletion.h"
#include "comm/CommunicationThread.h"
#include "comm/RequestKinds.h"
#include "common/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace kioskbench;

// The login chain's requests as the kiosk sent them (path and query).
std::vector<QString> gChainRequests;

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

// Watches the GUI thread from the home screen's Show until the history's last
// page has been read (its result reaches the main form): the longest gap
// between the ticks of a 1 ms timer, which is the longest time the member's
// touches went unanswered, and the thread's CPU time.
class HistoryStalls : public QObject
{
public:
    HistoryStalls()
    {
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        connect(&ticker, &QTimer::timeout, this, &HistoryStalls::Tick);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TFormShow_Controller *>(watched) != nullptr
            && !ticker.isActive()) {
            cpuAtShow = ThreadCpuMs();
            clock.start();
            lastTick = 0;
            longestGapNs = 0;
            finished = false;
            ticker.start();
        } else if (event->type() == kiosk::WindowMessageEvent::eventType() && watched == gForm && ticker.isActive()) {
            const auto *message = static_cast<const kiosk::WindowMessageEvent *>(event);
            if (message->msg() == WM_KIOSK_WEB_RESULT
                && std::abs(static_cast<int>(message->wParam())) == REQ_VISIT_HISTORY) {
                Tick();
                ticker.stop();
                historyRead = message->wParam() == REQ_VISIT_HISTORY;
                seconds = double(clock.nsecsElapsed()) / 1e9;
                cpuMs = ThreadCpuMs() - cpuAtShow;
                finished = true;
                loop.quit();
            }
        }
        return false;
    }

    void Tick()
    {
        const qint64 now = clock.nsecsElapsed();
        // Beside the slow events, the stalls they made.
        if (now - lastTick > kFrameNs && reportGaps)
            std::fprintf(stderr, "gap %.1f ms ending at %.1f\n", double(now - lastTick) / 1e6,
                         MonotonicMs());
        longestGapNs = std::max(longestGapNs, now - lastTick);
        lastTick = now;
    }

    static constexpr qint64 kFrameNs = 16'666'667;
    const bool reportGaps = SlowEventThresholdNs() > 0;
    QTimer ticker;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGapNs = 0;
    double cpuAtShow = 0;
    double cpuMs = 0;
    double seconds = 0;
    bool historyRead = false;
    bool finished = false;
    QEventLoop loop;
};

// Serves anna a history of three long pages in place of the fixture's own.
class LongHistory
{
public:
    LongHistory()
    {
        QByteArray routes;
        for (int page = 1; page <= 3; ++page) {
            HistoryPageShape shape{42, 101, 140, {}, page * 1000};
            if (page < 3)
                shape.next = "https://localhost/mach-api/v1/visits/?o=login&page=" + std::to_string(page + 1);
            const QString file = m_folder.filePath(QStringLiteral("page%1.json").arg(page));
            QFile out(file);
            const std::string text = HistoryPage(shape);
            megabytes = double(text.size()) / (1024 * 1024);
            if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), qint64(text.size())) != qint64(text.size()))
                qFatal("cannot write the history pages");
            const QByteArray query = page == 1 ? R"("user__id": "42")" : "\"page\": \"" + QByteArray::number(page) + '"';
            routes += (page > 1 ? "," : "") + QByteArray(R"({"path": "mach-api/v1/visits/", "query": {)") + query
                      + R"(}, "body_file": ")" + file.toUtf8() + "\"}";
        }
        gServer->setControl(R"({"routes": [)" + routes + "]}");
    }
    ~LongHistory() { gServer->setControl("{}"); }

    double megabytes = 0;

private:
    QTemporaryDir m_folder;
};

// A member with three long history pages: what the member feels of them
// arriving while the home screen is on (the pages come after it shows).
void BM_LongHistoryAfterHome(benchmark::State &state)
{
    LongHistory history;
    HistoryStalls stalls;
    HomeShown shown;
    qApp->installEventFilter(&stalls);
    qApp->installEventFilter(&shown);
    double longest = 0;
    double cpu = 0;
    double cpuFromLogin = 0;
    for (auto _ : state) {
        const double cpuAtLogin = ThreadCpuMs();
        const double loginAt = MonotonicMs();
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &stalls.loop, [&stalls] { stalls.loop.exit(1); });
        timeout.start(30000);
        const bool shownHome = LogIn(shown);
        if (!shownHome || (!stalls.finished && stalls.loop.exec() != 0) || !stalls.historyRead) {
            state.SkipWithError("the history was not read");
            break;
        }
        cpuFromLogin += ThreadCpuMs() - cpuAtLogin;
        // The span a profile of the GUI thread is cut to.
        if (stalls.reportGaps)
            std::fprintf(stderr, "span from login at %.1f to last page at %.1f\n", loginAt, MonotonicMs());
        state.SetIterationTime(stalls.seconds);
        longest = std::max(longest, double(stalls.longestGapNs) / 1e6);
        cpu += stalls.cpuMs;
        state.PauseTiming();
        LogOut();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&shown);
    qApp->removeEventFilter(&stalls);
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["longest_stall_ms"] = longest;
    state.counters["gui_cpu_ms"] = cpu / iterations;
    state.counters["gui_cpu_from_login_ms"] = cpuFromLogin / iterations;
    state.counters["page_MB"] = history.megabytes;
}

BENCHMARK(BM_LoginButtonToHomeScreen)->ArgName("painted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BareChainExchanges)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongHistoryAfterHome)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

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
    return RunLoginScreenBenchmarks(argc, argv, kiosktest::fixturePath("server"), RecordChainRequests);
}

// N sequential requests on one worker over loopback: on the connection the
// worker keeps alive, against a fresh connection (a new TLS handshake) for
// every request. Runs against the fixture HTTPS server.
#include "WorkerCompletion.h"
#include "comm/CommunicationThread.h"
#include "common/FixtureServer.h"
#include "settings/Globals.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Both benchmarks share RunRequests and differ only in its flag, which decides whether the worker
// is told to reconnect before each request. The server lives in main, which sets this pointer and
// the CA file before any benchmark runs.
kiosktest::FixtureServer *gServer = nullptr;

void RunRequests(benchmark::State &state, bool freshConnection)
{
    const QString user = gServer->options().user;
    const QString password = gServer->options().password;
    WorkerCompletion completion;
    // Made once, outside the timed loop, and declared after the completion it reports to, so it is
    // destroyed first.
    CommunicationThread worker(&completion, gServer->address(), user, password, WM_KIOSK_REQUEST_DONE);
    worker.start();
    for (auto _ : state) {
        for (int64_t i = 0; i < state.range(0); ++i) {
            if (freshConnection)
                worker.Reconnect(gServer->address(), user, password);
            worker.QueueGet(1, "mach-api/version/", QString(), false);
            // Waits for the answer before the next request is queued, so requests never overlap.
            completion.loop.exec();
            if (!completion.succeeded) {
                state.SkipWithError("a request failed");
                return;
            }
        }
    }
    // Counts requests, not iterations: with Arg(10), 50 iterations are 500 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_KeptAliveConnection(benchmark::State &state)
{
    RunRequests(state, false);
}

void BM_FreshConnectionPerRequest(benchmark::State &state)
{
    RunRequests(state, true);
}

// Real time, because the work is done on the worker's thread while this one waits.
BENCHMARK(BM_KeptAliveConnection)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreshConnectionPerRequest)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kiosktest::FixtureServer server;
    gServer = &server;
    gCAFile = kiosktest::FixtureServer::caFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

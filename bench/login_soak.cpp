// A kiosk logs members in and out all day. This logs the demo member with the
// longest history (maija: programs, visits, messages) in and out 1000 times by
// the login button against the fixture server, offscreen, and reports the
// resident size after the first round and after the last: it should stay
// within a few per cent of the first.
#include "LoginScreenBench.h"
#include "ProcessMemory.h"
#include "common/TestPaths.h"

namespace {

using namespace kioskbench;

const Member kMaija{QStringLiteral("maija"), QStringLiteral("demo")};

void BM_LoginsAndLogouts(benchmark::State &state)
{
    HomeShown shown;
    qApp->installEventFilter(&shown);
    double afterFirst = 0;
    for (auto _ : state) {
        for (int round = 0; round < state.range(0); ++round) {
            if (!LogIn(shown, kMaija)) {
                state.SkipWithError("no home screen");
                break;
            }
            LogOut();
            if (round == 0)
                afterFirst = ResidentKiB();
        }
    }
    qApp->removeEventFilter(&shown);
    const double afterAll = ResidentKiB();
    state.counters["rss_first_MB"] = afterFirst / 1024;
    state.counters["rss_last_MB"] = afterAll / 1024;
    state.counters["rss_growth_pct"] = afterFirst > 0 ? 100 * (afterAll - afterFirst) / afterFirst : 0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_LoginsAndLogouts)->ArgName("logins")->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}

int main(int argc, char **argv)
{
    return RunLoginScreenBenchmarks(argc, argv, kiosktest::fixturePath("demo"));
}

// The catalogue chain runs at every return to the login screen, so a kiosk
// runs it thousands of times a week. This runs it 1000 times against the
// fixture HTTPS server and reports the heap in use and the resident size after
// a warm-up and after the runs: both should stay flat.
#include "ProcessMemory.h"
#include "comm/CommunicationCtrl.h"
#include "common/CompletionRecorder.h"
#include "common/FixtureServer.h"
#include "common/TestPaths.h"
#include "platform/MainForm.h"
#include "catalogue/Catalogues.h"
#include "settings/Globals.h"
#include "platform/TextCtrl.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

kiosktest::FixtureServer *gServer = nullptr;

double HeapInUseKiB()
{
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

// One run: from the facility to the configuration's 120.
bool RunChain(CommunicationCtrl &ctrl, kiosktest::CompletionRecorder &mainForm)
{
    mainForm.messages.clear();
    ctrl.RequestEquipmentsAsLogged();
    return mainForm.waitFor(1) && mainForm.messages[0].wParam == REQ_CONFIG;
}

void BM_CatalogueChainRuns(benchmark::State &state)
{
    constexpr int kWarmUp = 50;
    kiosktest::CompletionRecorder mainForm;
    kiosk::setMainForm(&mainForm);
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    double heapAfterWarmUp = 0;
    double residentAfterWarmUp = 0;
    for (auto _ : state) {
        for (int run = 0; run < state.range(0); ++run) {
            if (run == kWarmUp) {
                heapAfterWarmUp = HeapInUseKiB();
                residentAfterWarmUp = kioskbench::ResidentKiB();
            }
            if (!RunChain(*ctrl, mainForm)) {
                state.SkipWithError("a run of the chain did not end with 120");
                break;
            }
        }
    }
    state.counters["heap_growth_KiB"] = HeapInUseKiB() - heapAfterWarmUp;
    state.counters["rss_growth_KiB"] = kioskbench::ResidentKiB() - residentAfterWarmUp;
    state.counters["equipment"] = static_cast<double>(gEquipment.size());
    state.counters["templates"] = static_cast<double>(gTrainingTemplates.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CommunicationCtrl::DestroyInstance();
    kiosk::setMainForm(nullptr);
}

BENCHMARK(BM_CatalogueChainRuns)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    kiosktest::FixtureServer server;
    gServer = &server;
    gAddress = server.address();
    gAuthUsername = server.options().user;
    gAuthPassword = server.options().password;
    gCAFile = kiosktest::FixtureServer::caFile();
    // The chain shows the please-wait text.
    TextCtrl::LoadTranslationFile(TextCtrl::GetTranslationText(),
                                  kiosktest::builtProgramPath("Languages/English.xml"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ClearCatalogues();
    return 0;
}

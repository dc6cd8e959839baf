// Reading one visit-history page (parse plus model building) against the bare
// JSON parse of the same text, on the page of HistoryPage.h.
#include "HistoryPage.h"
#include "ProcessMemory.h"
#include "model/webPerson.h"
#include "platform/JsonDocument.h"
#include "platform/JsonParse.h"
#include "readers/VisitListReaders.h"
#include "catalogue/Catalogues.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kMember = 42;
constexpr int kStrength = 1; // activity id and kind
constexpr int kBike = 13;

// The page as a worker holds it: received into a buffer with room past its
// end, so that the parse reads it in place.
const QByteArray &ReceivedPage()
{
    static const QByteArray page = [] {
        const std::string text = HistoryPage();
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(text.size() + kiosk::kJsonPadding));
        bytes.append(text.data(), static_cast<qsizetype>(text.size()));
        return bytes;
    }();
    return page;
}

std::string_view Page()
{
    return std::string_view(ReceivedPage().constData(), static_cast<std::size_t>(ReceivedPage().size()));
}

void SetCounters(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Page().size()));
    state.counters["page_MB"] = static_cast<double>(Page().size()) / (1024 * 1024);
    state.counters["peak_MB"] = kioskbench::PeakResidentKiB() / 1024;
}

void BM_ParseOnly(benchmark::State &state)
{
    for (auto _ : state) {
        const kiosk::JsonDocument answer = kiosk::JsonDocument::parse(ReceivedPage());
        benchmark::DoNotOptimize(answer.root().size());
    }
    SetCounters(state);
}

// The yardstick: the JSON library's parse, which once read every answer.
void BM_LibraryParse(benchmark::State &state)
{
    for (auto _ : state) {
        const auto answer = kiosk::ParseJsonWithLibrary(Page());
        benchmark::DoNotOptimize(answer->nodes.size());
    }
    SetCounters(state);
}

// What is left for the GUI thread once a worker has parsed the page.
void BM_ModelFromParsedPage(benchmark::State &state)
{
    const kiosk::JsonDocument answer = kiosk::JsonDocument::parse(ReceivedPage());
    for (auto _ : state) {
        kiosk::VisitList visits;
        QString next;
        if (!kiosk::ParseVisitHistoryPage(answer.root(), kMember, visits, next) || visits.size() != 200)
            state.SkipWithError("the page was not read");
        benchmark::DoNotOptimize(visits.data());
    }
    SetCounters(state);
}

void BM_ReadHistoryPage(benchmark::State &state)
{
    for (auto _ : state) {
        kiosk::VisitList visits;
        QString next;
        const kiosk::JsonDocument answer = kiosk::JsonDocument::parse(ReceivedPage());
        if (!kiosk::ParseVisitHistoryPage(answer.root(), kMember, visits, next) || visits.size() != 200)
            state.SkipWithError("the page was not read");
        benchmark::DoNotOptimize(visits.data());
    }
    SetCounters(state);
}

BENCHMARK(BM_LibraryParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFromParsedPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHistoryPage)->Unit(benchmark::kMillisecond);

void LoadCatalogue()
{
    for (const int id : {kStrength, kBike}) {
        webAvailable_Activity activity;
        activity.SetId(id);
        activity.SetActivityType(id);
        gAvailableActivities[id] = activity;
    }
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LoadCatalogue();
    ReceivedPage();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

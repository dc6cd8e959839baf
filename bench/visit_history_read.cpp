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

// The page kept small, for the read that must not have the page's text
// resident beside it.
const QByteArray &PackedPage()
{
    static const QByteArray packed = [] {
        const std::string text = HistoryPage();
        return qCompress(reinterpret_cast<const uchar *>(text.data()), static_cast<qsizetype>(text.size()));
    }();
    return packed;
}

// The page as a worker's receive buffer holds it, new for each read.
QByteArray NewlyReceivedPage()
{
    QByteArray body = qUncompress(PackedPage());
    body.reserve(body.size() + static_cast<qsizetype>(kiosk::kJsonPadding));
    return body;
}

void SetCounters(benchmark::State &state, qsizetype pageBytes)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pageBytes));
    state.counters["page_MB"] = static_cast<double>(pageBytes) / (1024 * 1024);
    state.counters["peak_MB"] = kioskbench::PeakResidentKiB() / 1024;
}

void SetCounters(benchmark::State &state)
{
    SetCounters(state, static_cast<qsizetype>(Page().size()));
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

// The read as the kiosk makes it: the answer, and with it the page's text, is
// dropped once handled, and the page's later runs keep only the document, so
// the model grows beside the document alone. Run on its own for its peak.
void BM_ReadReceivedHistoryPage(benchmark::State &state)
{
    qsizetype pageBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray body = NewlyReceivedPage();
        pageBytes = body.size();
        state.ResumeTiming();
        kiosk::VisitList visits;
        QString next;
        const kiosk::JsonDocument answer = kiosk::JsonDocument::parse(body);
        body = QByteArray();
        if (!kiosk::ParseVisitHistoryPage(answer.root(), kMember, visits, next) || visits.size() != 200)
            state.SkipWithError("the page was not read");
        benchmark::DoNotOptimize(visits.data());
    }
    SetCounters(state, pageBytes);
}

// Made before the timing starts, and only for the cases that keep it.
void MakePage(const benchmark::State &)
{
    ReceivedPage();
}

void MakePackedPage(const benchmark::State &)
{
    PackedPage();
}

BENCHMARK(BM_LibraryParse)->Setup(MakePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)->Setup(MakePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFromParsedPage)->Setup(MakePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHistoryPage)->Setup(MakePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReceivedHistoryPage)->Setup(MakePackedPage)->Unit(benchmark::kMillisecond);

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

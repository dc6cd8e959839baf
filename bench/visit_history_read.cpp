// Reading one visit-history page (parse plus model building) against the bare
// JSON parse of the same text: 200 visits of 10 activities each, two of them
// bike workouts with 300 samples, about 5 MB.
#include "model/webPerson.h"
#include "platform/JsonDocument.h"
#include "readers/VisitListReaders.h"
#include "catalogue/Catalogues.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kMember = 42;
constexpr int kStrength = 1; // activity id and kind
constexpr int kBike = 13;

void AppendStrength(std::string &out, int id)
{
    out += R"({"activity_name": "Chest press", "status": "F", "activity": 1, "id": )" + std::to_string(id)
           + R"(, "training_activity": 9, "settings": {"units": "kg", "prec": 1, "sets": [)";
    for (int s = 0; s < 4; ++s)
        out += std::string(s ? "," : "") + R"({"load": 25000, "reps": 10, "HR": 0, "update": 1})";
    out += R"(]}, "results": {"sets": [)";
    for (int s = 0; s < 4; ++s)
        out += std::string(s ? "," : "") + R"({"load": 27500, "reps": 9, "max_hr": 131})";
    out += "]}}";
}

void AppendBike(std::string &out, int id)
{
    out += R"({"activity_name": "Bike", "status": "F", "activity": 13, "id": )" + std::to_string(id)
           + R"(, "settings": {"units": "km", "pofm": 300, "steps": [)";
    for (int s = 0; s < 5; ++s)
        out += std::string(s ? "," : "") + R"({"rpm": 80, "res": 120, "time": 120, "HR": 0})";
    out += R"(]}, "results": {"total_calories": 210, "total_distance": 8400, "poms": [)";
    for (int s = 0; s < 300; ++s)
        out += std::string(s ? "," : "") + "{\"HR\": " + std::to_string(110 + s % 40) + ", \"res\": 120, \"rpm\": "
               + std::to_string(75 + s % 10) + ", \"time\": " + std::to_string(2 * s) + "}";
    out += "]}}";
}

std::string HistoryPage()
{
    std::string page = R"({"count": 400, "next": "https://gym.example/mach-api/v1/visits/?o=login&page=2", "results": [)";
    for (int v = 0; v < 200; ++v) {
        page += std::string(v ? "," : "") + "{\"id\": " + std::to_string(1000 + v)
                + R"(, "visit_type": 1, "facility": 1, "user": 42, "login": "2024-03-01T08:00:00Z",
                   "logout": "2024-03-01T09:05:00Z", "training_program": 12, "comments": "", "activities": [)";
        for (int a = 0; a < 10; ++a) {
            if (a)
                page += ",";
            (a < 8 ? AppendStrength : AppendBike)(page, v * 10 + a);
        }
        page += "]}";
    }
    return page + "]}";
}

const std::string &Page()
{
    static const std::string page = HistoryPage();
    return page;
}

// Peak resident memory of the process so far, in MB.
double PeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void SetCounters(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Page().size()));
    state.counters["page_MB"] = static_cast<double>(Page().size()) / (1024 * 1024);
    state.counters["peak_MB"] = PeakMegabytes();
}

void BM_ParseOnly(benchmark::State &state)
{
    for (auto _ : state) {
        const kiosk::JsonDocument answer = kiosk::JsonDocument::parse(std::string_view(Page()));
        benchmark::DoNotOptimize(answer.root().size());
    }
    SetCounters(state);
}

void BM_ReadHistoryPage(benchmark::State &state)
{
    for (auto _ : state) {
        kiosk::VisitList visits;
        QString next;
        const kiosk::JsonDocument answer = kiosk::JsonDocument::parse(std::string_view(Page()));
        if (!kiosk::ParseVisitHistoryPage(answer.root(), kMember, visits, next) || visits.size() != 200)
            state.SkipWithError("the page was not read");
        benchmark::DoNotOptimize(visits.data());
    }
    SetCounters(state);
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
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
    Page();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

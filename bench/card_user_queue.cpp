// What queueing card reads costs the GUI thread while the read in front of
// them waits for its card's record: a kiosk whose server was down takes up
// every read its outbox kept at once. A read named again while it waits is
// one read, so each read queued is first looked for among those waiting;
// that look must cost the same however many wait, or tens of thousands of
// reads hold the GUI thread for minutes. The reads are queued in one go, as
// the outbox hands them over, so the first read's look-up stays under way
// throughout: its answer is not handled before the timing ends. The last
// line compares a read queued behind 60,000 with one behind 1,000: a few
// times at most when the look costs the same (the larger queue outgrows the
// caches), sixty times and more when it walks the queue.
#include "comm/CommunicationCtrl.h"
#include "model/webVisit.h"
#include "settings/Globals.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr char kCard[] = "04A1B2C3";

// A read as the outbox names it; it never gets its turn here.
class NamedRead : public kiosk::CardUploadRecord
{
public:
    explicit NamedRead(QString id) : m_id(std::move(id)) {}
    bool IsSentOrEarlierReads(int) override { return false; }
    bool Confirm(int) override { return true; }
    bool MarkDropped(const QString &) override { return true; }
    bool MarkExerciseDropped(int, const QString &) override { return true; }
    bool MarkDone() override { return true; }
    QString ReadId() const override { return m_id; }
    std::optional<kiosk::ReadVisit> Visit() const override { return std::nullopt; }
    bool NoteVisit(const kiosk::ReadVisit &) override { return true; }
    int CardMember() const override { return 0; }

private:
    QString m_id;
};

// The least time a read took to queue, by the number of reads queued.
std::map<std::int64_t, double> gBestSecondsPerRead;

void BM_NamedReadsQueuedBehindAHeldLookUp(benchmark::State &state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
        ctrl->RequestCardUser(kCard, std::make_unique<webVisit>(), {}, std::make_shared<NamedRead>("first"));
        std::vector<std::shared_ptr<NamedRead>> reads;
        std::vector<std::unique_ptr<webVisit>> visits;
        for (int i = 0; i < count; ++i) {
            reads.push_back(std::make_shared<NamedRead>(QString::number(i)));
            visits.push_back(std::make_unique<webVisit>());
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            ctrl->RequestCardUser(kCard, std::move(visits[std::size_t(i)]), {0}, reads[std::size_t(i)],
                                  kiosk::CardReadRoad::TakenUpAgain);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        const bool allWait = ctrl->HoldsCardRead(reads.back()->ReadId()) && ctrl->HoldsCardRead("first");
        CommunicationCtrl::DestroyInstance();
        if (!allWait) {
            state.SkipWithError("a read queued is not held");
            return;
        }
        double &best = gBestSecondsPerRead.try_emplace(count, took.count() / count).first->second;
        best = std::min(best, took.count() / count);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NamedReadsQueuedBehindAHeldLookUp)->Arg(1000)->Arg(60000)->UseManualTime()->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Nothing listens there: the first read's look-up fails at once, and its
    // answer waits in the event queue, unhandled, while the reads queue.
    gAddress = QStringLiteral("localhost:1");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gBestSecondsPerRead.count(1000) && gBestSecondsPerRead.count(60000))
        std::printf("a read queued behind 60,000 costs %.2f times one queued behind 1,000\n",
                    gBestSecondsPerRead[60000] / gBestSecondsPerRead[1000]);
    return 0;
}

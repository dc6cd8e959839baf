// A full card (every one of the 256 records) written and read back through
// pcscd's virtual reader and the card emulator, as the kiosk's reader thread
// does it. The rig starts a pcscd of its own, in a /run/pcscd of the
// process's own, beside any of the machine's.
#include "common/CardRig.h"
#include "common/PrivatePcscdFolder.h"

#include "card/CardStatus.h"
#include "card/OrvinConn.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

using namespace kiosk;

OrvinConn *gConn = nullptr;

// A private card whose one exercise's areas fill the image to its last byte.
void FillImage()
{
    gCardImage.Clear();
    const char name[] = "Anna";
    std::memcpy(gCardImage.bytes.data() + CardHeader::kMemberName, name, sizeof name - 1);
    gCardImage.Set(CardHeader::kExerciseCount, 1, 1);
    gCardImage.SetUsedLength(CardLayout::kMaxUsedLength);
    const int entry = CardLayout::kHeaderSize;
    gCardImage.Set(entry + AreaDescriptor(CardArea::Results), 2, 135);
    gCardImage.Set(entry + AreaDescriptor(CardArea::Results) + 2, 2, CardLayout::kMaxUsedLength - 135);
    for (int i = 135; i < CardLayout::kMaxUsedLength; ++i)
        gCardImage.bytes[std::size_t(i)] = std::uint8_t(i);
}

void BM_WriteFullCard(benchmark::State &state)
{
    for (auto _ : state) {
        FillImage();
        if (!gConn->WriteCard()) {
            state.SkipWithError("the write failed");
            return;
        }
    }
}

// Each read gives the card's program up, so the card is written again
// (outside the timing) before every read.
void BM_ReadFullCard(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        FillImage();
        gConn->WriteCard();
        state.ResumeTiming();
        gConn->ReadCard();
        if (gConn->GetStatus() != CardState::kCardIsRead || gCard.exerciseCount != 1) {
            state.SkipWithError("the read failed");
            return;
        }
    }
}

BENCHMARK(BM_WriteFullCard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFullCard)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char **argv)
{
    kiosktest::UsePrivatePcscdFolder();
    QCoreApplication app(argc, argv);
    kiosktest::CardRig rig;
    OrvinConn conn;
    if (!rig.started() || !conn.Connect(kiosktest::CardRig::readerName()))
        return 1;
    const QDeadlineTimer deadline(30000);
    while (conn.GetStatus() != CardState::kCardInReader && !deadline.hasExpired())
        conn.Poll();
    gConn = &conn;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

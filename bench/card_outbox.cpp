// What the card result outbox costs the GUI thread each time the login screen
// shows (and at every card at the login screen, every home close): the
// waiting reads, and of each whether it is due, planned and what it still
// owes. The folder holds 10,000 settled reads and 100 waiting ones, each
// with the image of a card of 20 exercises. BM_ReadingTheFolder is what the
// same walk cost when every call read the folder's files. BM_FirstShow is
// the first show after the kiosk starts, while the outbox goes through its
// folder: what the GUI thread spends from creating the outbox to the end of
// that walk.
#include "card/CardImages.h"

#include "card/CardResultOutbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using namespace kiosk;

constexpr int kSettled = 10000;
constexpr int kWaiting = 100;

QTemporaryDir *gFolder = nullptr;
CardResultOutbox *gOutbox = nullptr;

// Each read's own results: its number in the first exercise's area.
QByteArray CardOfRead(int read)
{
    CardImage image = kiosktest::ProgramCard(0, 20);
    const int tableEnd = CardLayout::kHeaderSize + CardLayout::kEntrySize * 20;
    image.Set(tableEnd + 4, 2, std::uint32_t(read % 65536));
    image.Set(tableEnd + 6, 2, std::uint32_t(read / 65536));
    return kiosktest::Bytes(image).left(image.UsedLength());
}

void FillFolder(const QString &folder)
{
    CardResultOutbox outbox(folder);
    for (int read = 0; read < kSettled + kWaiting; ++read) {
        const QString serial = QStringLiteral("0A1B2C3D%1").arg(read % 97, 8, 10, QLatin1Char('0'));
        const QString entry = outbox.KeepRead(CardOfRead(read), serial, QStringLiteral("42"))->entry;
        outbox.PlanUploads(entry, {{1, QStringLiteral("7001/"), QByteArray(600, 'x')}}, QStringLiteral("gym.example"));
        if (read < kSettled)
            outbox.MarkDone(entry);
    }
}

std::size_t WalkOfAShow(CardResultOutbox &outbox)
{
    std::size_t owed = 0;
    for (const QString &entry : outbox.PendingEntries()) {
        if (outbox.IsDue(entry) && outbox.IsPlanned(entry))
            owed += outbox.UnconfirmedUploads(entry).size();
    }
    return owed;
}

void BM_LoginScreenShow(benchmark::State &state)
{
    std::size_t owed = 0;
    for (auto _ : state)
        owed += WalkOfAShow(*gOutbox);
    benchmark::DoNotOptimize(owed);
}
BENCHMARK(BM_LoginScreenShow)->Unit(benchmark::kMicrosecond);

void BM_FirstShow(benchmark::State &state)
{
    std::size_t owed = 0;
    for (auto _ : state) {
        auto outbox = std::make_unique<CardResultOutbox>(gFolder->path());
        owed += WalkOfAShow(*outbox);
        state.PauseTiming();
        outbox.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(owed);
}
BENCHMARK(BM_FirstShow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same walk as it was: every file of the folder read for its state, and
// each waiting one read twice more.
void BM_ReadingTheFolder(benchmark::State &state)
{
    const auto load = [](const QString &path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
    };
    std::size_t owed = 0;
    for (auto _ : state) {
        for (const QString &folder : {gFolder->path(), gFolder->path() + QStringLiteral("/Settled")}) {
            const QDir dir(folder);
            for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
                if (load(dir.filePath(name)).value("state", std::string()) != "pending")
                    continue;
                load(dir.filePath(name));
                owed += load(dir.filePath(name))["uploads"].size();
            }
        }
    }
    benchmark::DoNotOptimize(owed);
}
BENCHMARK(BM_ReadingTheFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    FillFolder(folder.path());
    gFolder = &folder;
    CardResultOutbox outbox(folder.path());
    outbox.WaitLoaded();
    gOutbox = &outbox;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

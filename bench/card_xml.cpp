// Card XML shaped as the kiosk writes it, parsed into the card image: a
// program of 20 Vek exercises with instructions, and a nearly full card. The
// allocations counter counts every operator new during one parse.
#include "card/CardXmlParser.h"

#include <benchmark/benchmark.h>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Constant-initialised, so allocations made by other static initialisers before main already find
// a valid counter. Atomic because operator new may be called from any thread.
std::atomic<long> gAllocations{0};

std::string Exercise(int i, int sets)
{
    return "<Exercise Name='Exercise " + std::to_string(i) + "'><ExerciseTypeID>1</ExerciseTypeID><MachineID>"
        + std::to_string(i) + "</MachineID><ManufactureID>1</ManufactureID><MachineMode>0</MachineMode><NumberOfSets>"
        + std::to_string(sets) + "</NumberOfSets><NumberOfPerformedSets>0</NumberOfPerformedSets><Status>0</Status></Exercise>";
}

// The areas of one exercise, tied to its entry from Exercise by the same name text; the two must
// be changed together. The results area is left empty, in keeping with the entry's zero performed
// sets.
std::string Areas(int i, int sets)
{
    const std::string name = "'Exercise " + std::to_string(i) + "'";
    std::string areas = "<VekParametersArea ExerciseName=" + name
        + "><Units>1</Units><TimeBetweenSets>60</TimeBetweenSets></VekParametersArea><VekSetsArea ExerciseName=" + name + ">";
    // Loads rise by one per set, so four sets carry 20, 21, 22 and 23.
    for (int k = 0; k < sets; ++k)
        areas += "<VekSet><Load>" + std::to_string(20 + k) + "</Load><Repetitions>12</Repetitions><TargetHR>0</TargetHR></VekSet>";
    return areas + "</VekSetsArea><VekResultsArea ExerciseName=" + name + "/><InstructionsArea ExerciseName=" + name
        + "><Instruction>Keep the back straight and breathe out on the way up.</Instruction></InstructionsArea>";
}

// A card of `count` exercises of `sets` sets each.
std::string Card(int count, int sets)
{
    // Both parts grow in one pass but are kept apart, because all the exercise entries come before
    // the first area in the document.
    std::string fat, areas;
    for (int i = 0; i < count; ++i) {
        fat += Exercise(i, sets);
        areas += Areas(i, sets);
    }
    return "<?xml version='1.0'?><VekSmartCard ver='1.17'><CardHeader><CardID>U4711</CardID><CardType>0</CardType>"
           "<MemberName>Anna Virtanen</MemberName><Sex>F</Sex><DateOfBirthDay>2</DateOfBirthDay>"
           "<DateOfBirthMonth>1</DateOfBirthMonth><DateOfBirthYear>1990</DateOfBirthYear><Weight>70000</Weight>"
           "<Height>170</Height><MaxHR>185</MaxHR><FastMode>0</FastMode><NumberOfExercises>"
        + std::to_string(count) + "</NumberOfExercises></CardHeader><ExercisesFAT>" + fat
        + "</ExercisesFAT><OtherSections>" + areas + "</OtherSections></VekSmartCard>";
}

// Runs the timed loop over text built beforehand, so making the XML counts neither as time nor as
// allocations. A non-zero result from the parser ends the benchmark with the parser's own message.
void Parse(benchmark::State &state, const std::string &xml)
{
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations.load();
        if (kiosk::ParseCardXmlBuffer(xml.data(), std::uint32_t(xml.size())) != 0) {
            state.SkipWithError(kiosk::GetCardXmlError());
            return;
        }
        // Overwritten on each pass rather than summed, so the counter reports the last parse
        // alone, not the first one's one-off allocations when more passes follow.
        allocations = gAllocations.load() - before;
    }
    state.counters["allocations"] = double(allocations);
    // Read after the loop, from the image the last parse left behind.
    state.counters["used_bytes"] = kiosk::ParsedCardImage().UsedLength();
    state.SetBytesProcessed(state.iterations() * std::int64_t(xml.size()));
}

void BM_TwentyExercises(benchmark::State &state)
{
    Parse(state, Card(20, 4));
}

// 60 exercises of 10 sets fill 15481 of the card's 16384 bytes.
void BM_NearlyFullCard(benchmark::State &state)
{
    Parse(state, Card(60, 10));
}

BENCHMARK(BM_TwentyExercises)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearlyFullCard)->Unit(benchmark::kMicrosecond);

}

// Replaces the global operator new for the whole program. The default array form calls it too, so
// arrays are counted, while direct malloc calls are not. Relaxed order is enough, as the counter
// guards no other data.
void *operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so a request for
    // zero bytes asks for one.
    if (void *memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// Must pair with the malloc above; both forms of delete are replaced so that either one the
// compiler picks ends in free.
void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

BENCHMARK_MAIN();

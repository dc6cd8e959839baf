/*
 * Builds card images byte by byte and checks what ReadExerciseResult and ReadCardResults make of
 * them. Each test writes a header first, then an exercise entry, then the areas that entry points
 * to, and hands the raw bytes to the reader together with the entry's offset. Expected values
 * differ per set or point, so a wrong offset or record size shows up as a wrong number. The last
 * test feeds contradictory and random images instead, where staying in bounds matters more than
 * the values.
 */
#include "CardImages.h"

#include "card/CardResults.h"

#include <gtest/gtest.h>
#include <random>

using namespace kiosk;
using namespace kiosktest;

namespace {

// A Vek exercise of 3 planned sets: results area of 8 n + 8 bytes at 300.
struct VekCard
{
    CardImage image;
    int entry = 0;
    static constexpr int kResults = 300;

    // The entry keeps the performed count as given, while at most three set records are written.
    // VekCard(9) therefore claims nine sets but holds data for three.
    explicit VekCard(int performed, int major = 1, int minor = 17)
    {
        SetHeader(image, 0, 400, 1, "Anna", major, minor);
        entry = SetEntry(image, 0, {.performed = performed, .status = 1});
        // 32 bytes are three 8-byte set records plus 8 bytes for the two 4-byte times.
        SetArea(image, entry, CardArea::Results, kResults, 32);
        // Load, repetitions and time grow with k, so sets can be told apart: the second set sits
        // at 308 and holds load 41, 11 repetitions and time 61.
        for (int k = 0; k < std::min(performed, 3); ++k) {
            image.Set(kResults + 8 * k, 2, std::uint32_t(40 + k));     // PerformedLoad
            image.Set(kResults + 8 * k + 2, 1, std::uint32_t(10 + k)); // PerformedReps
            image.Set(kResults + 8 * k + 3, 1, std::uint32_t(150));    // HRMax
            image.Set(kResults + 8 * k + 6, 2, std::uint32_t(60 + k)); // SetTime
        }
    }
};

}

TEST(CardResults, VekSetsAsPerformed)
{
    VekCard card(2);
    const auto result = ReadExerciseResult(card.image.bytes, card.entry);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->name, QStringLiteral("Leg press"));
    ASSERT_EQ(result->sets.size(), 2u);
    EXPECT_EQ(result->sets[1].load, 41);
    EXPECT_EQ(result->sets[1].repetitions, 11);
    EXPECT_EQ(result->sets[1].heartRate, 150);
    EXPECT_EQ(result->sets[1].setTime, 61);
}

// The machine writes the times behind the performed sets (16 with 2 of 3
// sets), the kiosk's own layout behind the planned ones (24); format 1.12
// carries none.
TEST(CardResults, VekStartAndEndTimes)
{
    struct Case
    {
        int minor;
        int place;
        std::uint32_t start;
    };
    // The third case writes the same times as the first and expects zeros, so the format version
    // alone decides there.
    for (const Case c : {Case{17, 16, 1700000000}, Case{17, 24, 1700000000}, Case{12, 16, 0}}) {
        SCOPED_TRACE(c.place);
        VekCard card(2, 1, c.minor);
        // With place 16 the times lie at 316 and 320, in the slot of the set that was not
        // performed. With place 24 they lie at 324 and 328 and end exactly at the area's end, 332.
        card.image.Set(VekCard::kResults + c.place, 4, 1700000000);
        card.image.Set(VekCard::kResults + c.place + 4, 4, 1700000900);
        const auto result = ReadExerciseResult(card.image.bytes, card.entry);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->startTime, c.start);
        EXPECT_EQ(result->endTime, c.start ? 1700000900u : 0u);
        EXPECT_EQ(result->sets.size(), 2u);
    }
}

TEST(CardResults, PerformedSetsAreCutToThePlannedOnes)
{
    VekCard card(9);
    const auto result = ReadExerciseResult(card.image.bytes, card.entry);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->performedSets, 3);
    EXPECT_EQ(result->sets.size(), 3u);
}

TEST(CardResults, EntriesWithoutResultsOrOfOtherMakersGiveNothing)
{
    VekCard card(2);
    card.image.Set(card.entry + ExerciseEntry::kStatus, 1, 0);
    EXPECT_FALSE(ReadExerciseResult(card.image.bytes, card.entry));
    // The status goes back to 1 so that the manufacturer is the only reason left for the second
    // refusal.
    card.image.Set(card.entry + ExerciseEntry::kStatus, 1, 1);
    card.image.Set(card.entry + ExerciseEntry::kManufactureID, 1, 3);
    EXPECT_FALSE(ReadExerciseResult(card.image.bytes, card.entry));
}

TEST(CardResults, CardioPointRecordsByMachine)
{
    struct Case
    {
        int machine;
        bool read;
        int recordSize;
    };
    // The record size belongs to the machine: with 5 bytes the second record starts at 222, with 6
    // at 223. Machine 7 gives no result, so its size of 0 is never compared with anything.
    for (const Case c : {Case{1, true, 6}, Case{2, true, 5}, Case{5, true, 6}, Case{7, false, 0}}) {
        SCOPED_TRACE(c.machine);
        CardImage image;
        SetHeader(image, 0, 400, 1);
        const int entry = SetEntry(image, 0, {.manufacture = 5, .machine = c.machine, .sets = 1, .performed = 1, .status = 1});
        SetArea(image, entry, CardArea::Parameters, 200, 3);
        image.Set(201, 2, 2); // PointsOfMeasurement
        // Seven bytes precede the point records, hence the first one at 217. The area is sized for
        // 6-byte records and so also holds the 5-byte ones.
        SetArea(image, entry, CardArea::Results, 210, 7 + 6 * 2);
        image.Set(210, 2, 2);   // RegisteredPofM
        image.Set(213, 2, 321); // Calories
        image.Set(215, 2, 4500); // distance
        for (int k = 0; k < 2; ++k) {
            const int at = 217 + c.recordSize * k;
            image.Set(at, 2, std::uint32_t(30 * (k + 1)));
            image.Set(at + c.recordSize - 1, 1, std::uint32_t(120 + k)); // HR is the record's last byte
        }
        const auto result = ReadExerciseResult(image.bytes, entry);
        // This must come before any access through result, which is empty for machine 7.
        ASSERT_EQ(bool(result), c.read);
        if (!c.read)
            continue;
        ASSERT_EQ(result->points.size(), 2u);
        EXPECT_EQ(result->points[1].time, 60);
        EXPECT_EQ(result->points[1].heartRate, 121);
        EXPECT_EQ(result->calories, 321);
        EXPECT_EQ(result->distance, 4500);
    }
}

TEST(CardResults, RegisteredPointsAreCutToThePlannedPoints)
{
    CardImage image;
    SetHeader(image, 0, 400, 1);
    const int entry = SetEntry(image, 0, {.manufacture = 5, .machine = 1, .sets = 1, .performed = 1, .status = 1});
    SetArea(image, entry, CardArea::Parameters, 150, 3);
    image.Set(151, 2, 10);
    SetArea(image, entry, CardArea::Results, 160, 7 + 6 * 10);
    // 300 registered points stand against 10 planned ones, and the area has room for just ten
    // 6-byte records, 67 bytes in all.
    image.Set(160, 2, 300);
    const auto result = ReadExerciseResult(image.bytes, entry);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->points.size(), 10u);
}

TEST(CardResults, ScifitEntries)
{
    CardImage image;
    SetHeader(image, 0, 400, 1);
    const int entry = SetEntry(image, 0, {.manufacture = 8, .machine = 16, .sets = 1, .performed = 1, .status = 1});
    // The last field written, two bytes at offset 26, ends exactly at the area's 28 bytes.
    SetArea(image, entry, CardArea::Results, 200, 28);
    image.Set(200, 2, 900);       // ActualTime
    image.Set(210, 1, 170);       // MaxHeartRate
    image.Set(212, 2, 250);       // MaxWatts
    image.Set(220, 4, 123456);    // DistanceVertical
    image.Set(226, 2, 410);       // Calories
    const auto result = ReadExerciseResult(image.bytes, entry);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->scifit.size(), 1u);
    EXPECT_EQ(result->scifit[0].actualTime, 900);
    EXPECT_EQ(result->scifit[0].maxHeartRate, 170);
    EXPECT_EQ(result->scifit[0].maxWatts, 250);
    EXPECT_EQ(result->scifit[0].distanceVertical, 123456u);
    EXPECT_EQ(result->scifit[0].calories, 410);
}

// Whatever a card holds, the reader stays inside the bytes it is given (the
// sanitizer build turns a stray read into a failure).
TEST(CardResults, HostileImagesReadNothingOutside)
{
    CardImage image;
    SetHeader(image, 0, 65535, 255);
    for (int i = 0; i < 220; ++i) {
        // The manufacturer cycles through 1, 5 and 9, so the Vek and cardio paths both meet the
        // bad areas.
        const int entry = SetEntry(image, i, {.manufacture = 1 + 4 * (i % 3), .machine = 1, .sets = 255,
                                              .performed = 255, .status = 1});
        // Start plus length exceeds 16 bits, for example 16384 + 65535 = 81919, so a sum kept in
        // 16 bits would wrap to a small, plausible end.
        SetArea(image, entry, CardArea::Results, 16384 - 8 * (i % 4), 65535);
        SetArea(image, entry, CardArea::Parameters, 65535, 3);
    }
    EXPECT_TRUE(ReadCardResults(image.bytes).empty());

    // The fixed seed gives the same images on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        for (auto &byte : image.bytes)
            byte = std::uint8_t(random());
        // The size is always below the full one and may be 0, so offsets in the image can point
        // past the end of the span.
        const std::size_t size = random() % image.bytes.size();
        ReadCardResults(std::span<const std::uint8_t>(image.bytes).first(size));
        ReadCardResults(image.bytes);
    }
}

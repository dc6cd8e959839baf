#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kiosk {

// The machine makers whose results the kiosk reads (an entry's ManufactureID).
inline constexpr int kVekMaker = 1;
inline constexpr int kCardioMaker = 5;
inline constexpr int kScifitMaker = 8;

// One performed set of a Vek strength machine.
struct CardSetResult
{
    int load = 0; // in the card's weight unit
    int repetitions = 0;
    int heartRate = 0; // the set's highest
    int setTime = 0;   // seconds
};

// One measuring point of a cardio machine. The treadmill record carries
// elevation and speed in place of resistance and cadence.
struct CardPointResult
{
    int time = 0; // seconds since the start
    int resistance = 0;
    int rpm = 0;
    int elevation = 0;
    int speed = 0;
    int heartRate = 0;
};

// One results entry of a SCIFIT machine.
struct CardScifitResult
{
    int actualTime = 0;
    int maxRpmSpeedFpm = 0;
    int maxGrade = 0;
    int maxHeartRate = 0;
    int averageHeartRate = 0;
    int maxWatts = 0;
    int averageWatts = 0;
    std::uint32_t distanceLinear = 0;
    std::uint32_t distanceVertical = 0;
    int maxLevel = 0;
    int calories = 0;
};

// What a machine wrote into one exercise's results, as plain values.
struct CardExerciseResult
{
    QString name;
    int exerciseTypeId = 0;
    int machineId = 0;
    int manufactureId = 0;
    int machineMode = 0;
    int performedSets = 0; // as the entry says, cut to the planned sets
    std::uint32_t startTime = 0; // Unix time, 0 when none
    std::uint32_t endTime = 0;
    std::vector<CardSetResult> sets;       // Vek strength machines
    std::vector<CardPointResult> points;   // cardio machines
    int calories = 0;                      // cardio machines
    int distance = 0;                      // cardio machines: the header's total
    std::vector<CardScifitResult> scifit;  // SCIFIT machines
};

// The results of the exercise entry at entryOffset of an image as a card held
// it (the header's version decides whether times are read). Nothing when the
// entry has no results, its machine maker or machine is not one whose results
// the kiosk reads, or its areas lie outside the image. Counts from the card
// are cut to their area, so nothing outside the image is ever read.
std::optional<CardExerciseResult> ReadExerciseResult(std::span<const std::uint8_t> image, int entryOffset);

// The results of every exercise entry of the image's table that carries some.
std::vector<CardExerciseResult> ReadCardResults(std::span<const std::uint8_t> image);

}

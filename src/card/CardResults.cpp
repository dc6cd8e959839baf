/*
 * Turns the bytes of a card image into plain result values, one exercise entry at a time.
 * ReadCardResults walks the table and hands each entry's offset to ReadExerciseResult, which
 * checks the entry and its results area against the image and then picks the decoder for the
 * entry's maker. The decoders read through an AreaReader, so a count taken from the card is cut to
 * the records that fit, and a field past the area reads as 0. Nothing is kept between calls, and
 * an entry that cannot be decoded yields no result without stopping the others.
 */
#include "CardResults.h"

#include "CardImage.h"

#include <algorithm>

namespace kiosk {

namespace {

constexpr int kVekRecordSize = 8;
constexpr int kCardioHeaderSize = 7;
constexpr int kScifitEntrySize = 28;

// The offset counts from the image's first byte. Both values come from the card and must pass
// InsideImage before anything is read through them.
struct Area
{
    long long offset = 0;
    long long length = 0;
};

// Reads fields relative to one area, never beyond it.
class AreaReader
{
public:
    AreaReader(std::span<const std::uint8_t> image, Area area) : m_image(image), m_area(area) {}

    // Only the area's length is checked here, so the area itself must have passed InsideImage
    // before. A field that ends past the area reads as 0 whole, not in part: in a 10-byte area, 4
    // bytes at 8 would end at 12.
    std::uint32_t get(long long at, int width) const
    {
        return at + width <= m_area.length ? LoadLe(m_image, m_area.offset + at, width) : 0;
    }
    // How many records of recordSize fit from byte `from` on.
    int fits(long long from, int recordSize) const
    {
        return int(std::max<long long>(0, (m_area.length - from) / recordSize));
    }

private:
    std::span<const std::uint8_t> m_image;
    Area m_area;
};

bool InsideImage(std::span<const std::uint8_t> image, Area area)
{
    return area.offset >= 0 && area.offset + area.length <= static_cast<long long>(image.size());
}

Area AreaOf(std::span<const std::uint8_t> image, int entry, CardArea kind)
{
    return {LoadLe(image, entry + AreaDescriptor(kind), 2), LoadLe(image, entry + AreaDescriptor(kind) + 2, 2)};
}

// Times are read from version 1.13 on: 1.12 has none, 2.0 has them.
bool VersionHasTimes(std::span<const std::uint8_t> image)
{
    const auto major = LoadLe(image, CardHeader::kVersionMajor, 1);
    const auto minor = LoadLe(image, CardHeader::kVersionMinor, 1);
    return major > 1 || (major == 1 && minor > 12);
}

// The machine writes the times behind the performed sets; the kiosk's own
// layout reserves them behind the planned ones, so that place is tried next.
void ReadTimes(const AreaReader &results, int performed, int planned, CardExerciseResult &result)
{
    // With 2 of 4 planned sets performed, bytes 16 and 32 are tried. A start time of 0 means none
    // was found, and the second place then overwrites both fields; when all planned sets were
    // performed the two places are the same.
    for (const long long at : {8LL * performed, 8LL * planned}) {
        result.startTime = results.get(at, 4);
        result.endTime = results.get(at + 4, 4);
        if (result.startTime != 0)
            return;
    }
}

void ReadVekSets(const AreaReader &results, CardExerciseResult &result)
{
    // Three performed sets in a 20-byte area give two records, as 20 / 8 leaves no room for a
    // third; performedSets itself keeps the 3.
    const int count = std::min(result.performedSets, results.fits(0, kVekRecordSize));
    for (int k = 0; k < count; ++k) {
        const long long at = kVekRecordSize * k;
        result.sets.push_back({int(results.get(at, 2)), int(results.get(at + 2, 1)), int(results.get(at + 3, 1)),
                               int(results.get(at + 6, 2))});
    }
}

// False for a machine whose point records the kiosk does not know.
bool ReadCardioPoints(const AreaReader &results, int plannedPoints, int machineId, CardExerciseResult &result)
{
    const bool treadmill = machineId == 2;
    if (!treadmill && machineId != 1 && machineId != 3 && machineId != 4 && machineId != 5)
        return false;
    const int recordSize = treadmill ? 5 : 6;
    // The smallest of the three limits wins: a treadmill area of 30 bytes holds (30 - 7) / 5 = 4
    // points, even if the header counts 10 and 6 were planned.
    const int count = std::min({int(results.get(0, 2)), plannedPoints, results.fits(kCardioHeaderSize, recordSize)});
    result.calories = int(results.get(3, 2));
    result.distance = int(results.get(5, 2));
    for (int k = 0; k < count; ++k) {
        const long long at = kCardioHeaderSize + recordSize * k;
        CardPointResult point;
        point.time = int(results.get(at, 2));
        if (treadmill) {
            point.elevation = int(results.get(at + 2, 1));
            point.speed = int(results.get(at + 3, 1));
            point.heartRate = int(results.get(at + 4, 1));
        } else {
            point.resistance = int(results.get(at + 2, 2));
            point.rpm = int(results.get(at + 4, 1));
            point.heartRate = int(results.get(at + 5, 1));
        }
        result.points.push_back(point);
    }
    return true;
}

void ReadScifitEntries(const AreaReader &results, CardExerciseResult &result)
{
    const int count = std::min(result.performedSets, results.fits(0, kScifitEntrySize));
    for (int k = 0; k < count; ++k) {
        const long long at = kScifitEntrySize * k;
        CardScifitResult entry;
        entry.actualTime = int(results.get(at, 2));
        entry.maxRpmSpeedFpm = int(results.get(at + 2, 2));
        entry.maxGrade = int(results.get(at + 6, 2));
        entry.maxHeartRate = int(results.get(at + 10, 1));
        entry.averageHeartRate = int(results.get(at + 11, 1));
        entry.maxWatts = int(results.get(at + 12, 2));
        entry.averageWatts = int(results.get(at + 14, 2));
        entry.distanceLinear = results.get(at + 16, 4);
        entry.distanceVertical = results.get(at + 20, 4);
        entry.maxLevel = int(results.get(at + 24, 1));
        entry.calories = int(results.get(at + 26, 2));
        result.scifit.push_back(entry);
    }
}

// A name that fills its field has no closing zero; the search ends with the field and the whole of
// it is taken. The caller must have checked that the entry lies inside the image, as subspan does
// not check.
QString EntryName(std::span<const std::uint8_t> image, int entry)
{
    const auto name = image.subspan(std::size_t(entry), ExerciseEntry::kNameSize);
    const auto end = std::find(name.begin(), name.end(), std::uint8_t(0));
    return QString::fromUtf8(reinterpret_cast<const char *>(name.data()), end - name.begin());
}

}

std::optional<CardExerciseResult> ReadExerciseResult(std::span<const std::uint8_t> image, int entry)
{
    if (entry < 0 || entry + CardLayout::kEntrySize > static_cast<long long>(image.size()))
        return std::nullopt;
    auto field = [&](int at, int width) { return int(LoadLe(image, entry + at, width)); };
    const Area resultsArea = AreaOf(image, entry, CardArea::Results);
    if (field(ExerciseEntry::kStatus, 1) == 0 || !InsideImage(image, resultsArea))
        return std::nullopt;

    CardExerciseResult result;
    result.name = EntryName(image, entry);
    result.exerciseTypeId = field(ExerciseEntry::kExerciseTypeID, 1);
    result.machineId = field(ExerciseEntry::kMachineID, 2);
    result.manufactureId = field(ExerciseEntry::kManufactureID, 1);
    result.machineMode = field(ExerciseEntry::kMachineMode, 1);
    const int planned = field(ExerciseEntry::kNumberOfSets, 1);
    result.performedSets = std::min(field(ExerciseEntry::kNumberOfPerformedSets, 1), planned);

    const AreaReader results(image, resultsArea);
    if (VersionHasTimes(image))
        ReadTimes(results, result.performedSets, planned, result);
    switch (result.manufactureId) {
    case kVekMaker:
        ReadVekSets(results, result);
        return result;
    case kCardioMaker: {
        const Area parametersArea = AreaOf(image, entry, CardArea::Parameters);
        // A parameters area outside the image counts as no planned points: the result then still
        // carries calories and distance, but no points.
        const int plannedPoints = InsideImage(image, parametersArea) ? int(AreaReader(image, parametersArea).get(1, 2)) : 0;
        if (!ReadCardioPoints(results, plannedPoints, result.machineId, result))
            return std::nullopt;
        return result;
    }
    case kScifitMaker:
        ReadScifitEntries(results, result);
        return result;
    default:
        return std::nullopt;
    }
}

// Entries without a readable result leave no gap, so a position in the returned vector is not the
// exercise's place in the card's table.
std::vector<CardExerciseResult> ReadCardResults(std::span<const std::uint8_t> image)
{
    std::vector<CardExerciseResult> all;
    const int count = int(LoadLe(image, CardHeader::kExerciseCount, 1));
    for (int i = 0; i < count; ++i) {
        if (auto result = ReadExerciseResult(image, CardLayout::kHeaderSize + CardLayout::kEntrySize * i))
            all.push_back(std::move(*result));
    }
    return all;
}

}

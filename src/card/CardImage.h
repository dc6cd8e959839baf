#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kiosk {

// The binary card image: a 61-byte header, a table of 74-byte exercise
// entries, then the areas of the exercises packed in XML order. Every 16- and
// 32-bit field is little-endian and unsigned.
namespace CardLayout {
constexpr int kImageSize = 16384;
constexpr int kHeaderSize = 61;
constexpr int kEntrySize = 74;
constexpr int kMaxExercises = 220;
constexpr int kMaxUsedLength = 16383;
constexpr int kRecordSize = 64;
constexpr int kRecordCount = kImageSize / kRecordSize;
}

// Header fields (offsets from the start of the image).
namespace CardHeader {
constexpr int kVersionMajor = 0;
constexpr int kVersionMinor = 1;
constexpr int kCardId = 2; // "U" and a 32-bit member id, or five text bytes
constexpr int kMemberId = 3;
constexpr int kCardType = 7;
constexpr int kMemberName = 8;
constexpr int kMemberNameSize = 30;
constexpr int kSex = 38;
constexpr int kBirthDay = 39;
constexpr int kBirthMonth = 40;
constexpr int kBirthYear = 41;
constexpr int kWeight = 43;
constexpr int kHeight = 45;
constexpr int kMaxHR = 46;
constexpr int kFastMode = 49;
constexpr int kUsedLength = 58;
constexpr int kExerciseCount = 60;
constexpr std::uint8_t kMemberIdMark = 0x55; // "U"
}

// Fields of an exercise entry (offsets from the entry's start).
namespace ExerciseEntry {
constexpr int kName = 0;
constexpr int kNameSize = 50;
constexpr int kExerciseTypeID = 50;
constexpr int kMachineID = 51;
constexpr int kManufactureID = 53;
constexpr int kMachineMode = 54;
constexpr int kNumberOfSets = 55;
constexpr int kNumberOfPerformedSets = 56;
constexpr int kStatus = 57;
constexpr int kAreaDescriptors = 58; // offset and length, 16 bits each, per area kind
}

enum class CardArea { Parameters, Sets, Results, Instructions };
constexpr int kCardAreaKinds = 4;

// Offset of the descriptor (offset, then length) of an area kind within an entry.
constexpr int AreaDescriptor(CardArea area)
{
    return ExerciseEntry::kAreaDescriptors + 4 * static_cast<int>(area);
}

// Little-endian reads of width 1, 2 or 4 bytes; 0 where the field does not
// lie wholly inside the bytes, so a hostile image reads nothing outside.
std::uint32_t LoadLe(std::span<const std::uint8_t> bytes, long long offset, int width);
// Little-endian store; false (nothing stored) where the field would not fit.
bool StoreLe(std::span<std::uint8_t> bytes, long long offset, int width, std::uint32_t value);

// One card image with its table of exercise entries, kept as offsets so a
// copy of the image needs no fixing up.
class CardImage
{
public:
    std::array<std::uint8_t, CardLayout::kImageSize> bytes{};
    std::vector<int> exercises; // entry offsets, in table order

    // Every byte zero, no exercises.
    void Clear();

    std::uint32_t Get(long long offset, int width) const { return LoadLe(bytes, offset, width); }
    bool Set(long long offset, int width, std::uint32_t value) { return StoreLe(bytes, offset, width, value); }

    int UsedLength() const { return int(Get(CardHeader::kUsedLength, 2)); }
    void SetUsedLength(int length) { Set(CardHeader::kUsedLength, 2, std::uint32_t(length)); }
    int ExerciseCount() const { return bytes[CardHeader::kExerciseCount]; }
    int CardType() const { return bytes[CardHeader::kCardType]; }

    // The bytes in use (0 to used length - 1, at most the whole image).
    std::span<const std::uint8_t> UsedBytes() const;
};

// The process-wide image: filled by a card read, sent by a card write. Only
// the card reader thread writes it; others read it under the global Mutex.
extern CardImage gCardImage;

}

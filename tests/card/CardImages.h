#pragma once

#include "card/CardImage.h"

#include <QByteArray>
#include <cstring>

namespace kiosktest {

// Small builders of card images as a machine leaves them, for the tests of
// the card reading side.
inline void SetHeader(kiosk::CardImage &image, int cardType, int usedLength, int exerciseCount,
                      const char *memberName = "Anna Virtanen", int major = 1, int minor = 17)
{
    image.Set(kiosk::CardHeader::kVersionMajor, 1, std::uint32_t(major));
    image.Set(kiosk::CardHeader::kVersionMinor, 1, std::uint32_t(minor));
    image.Set(kiosk::CardHeader::kCardType, 1, std::uint32_t(cardType));
    std::memcpy(image.bytes.data() + kiosk::CardHeader::kMemberName, memberName, std::strlen(memberName));
    image.SetUsedLength(usedLength);
    image.Set(kiosk::CardHeader::kExerciseCount, 1, std::uint32_t(exerciseCount));
}

struct EntrySpec
{
    const char *name = "Leg press";
    int manufacture = 1;
    int machine = 1;
    int sets = 3;
    int performed = 0;
    int status = 0;
};

// Entry i of the table; its offset.
inline int SetEntry(kiosk::CardImage &image, int index, const EntrySpec &spec)
{
    using namespace kiosk;
    const int entry = CardLayout::kHeaderSize + CardLayout::kEntrySize * index;
    std::memcpy(image.bytes.data() + entry, spec.name, std::strlen(spec.name));
    image.Set(entry + ExerciseEntry::kMachineID, 2, std::uint32_t(spec.machine));
    image.Set(entry + ExerciseEntry::kManufactureID, 1, std::uint32_t(spec.manufacture));
    image.Set(entry + ExerciseEntry::kNumberOfSets, 1, std::uint32_t(spec.sets));
    image.Set(entry + ExerciseEntry::kNumberOfPerformedSets, 1, std::uint32_t(spec.performed));
    image.Set(entry + ExerciseEntry::kStatus, 1, std::uint32_t(spec.status));
    return entry;
}

inline void SetArea(kiosk::CardImage &image, int entry, kiosk::CardArea area, int offset, int length)
{
    image.Set(entry + kiosk::AreaDescriptor(area), 2, std::uint32_t(offset));
    image.Set(entry + kiosk::AreaDescriptor(area) + 2, 2, std::uint32_t(length));
}

inline QByteArray Bytes(const kiosk::CardImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.bytes.data()), int(image.bytes.size()));
}

}

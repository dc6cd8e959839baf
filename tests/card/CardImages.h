#pragma once

#include "card/CardImage.h"

#include <QByteArray>
#include <algorithm>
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

// A card as the kiosk hands it out blank: a header of the current version,
// the blank card kind and nothing else in use.
inline kiosk::CardImage BlankCard()
{
    kiosk::CardImage image;
    image.Set(kiosk::CardHeader::kVersionMajor, 1, 1);
    image.Set(kiosk::CardHeader::kVersionMinor, 1, 17);
    image.Set(kiosk::CardHeader::kCardType, 1, 3);
    image.SetUsedLength(kiosk::CardLayout::kHeaderSize);
    return image;
}

// A card of `count` Vek exercises, each with a 32-byte results area behind
// the table; the second carries results.
inline kiosk::CardImage ProgramCard(int cardType, int count = 3)
{
    using namespace kiosk;
    CardImage image;
    const int tableEnd = CardLayout::kHeaderSize + CardLayout::kEntrySize * count;
    SetHeader(image, cardType, tableEnd + 32 * count, count);
    for (int i = 0; i < count; ++i) {
        const int entry = SetEntry(image, i, {.performed = i == 1 ? 2 : 0, .status = i == 1 ? 1 : 0});
        SetArea(image, entry, CardArea::Results, tableEnd + 32 * i, 32);
        image.Set(tableEnd + 32 * i, 2, std::uint32_t(50 + i));
    }
    return image;
}

// A card with results for two strength exercises, as anna's chest press
// (machine 3, 20) and leg press (machine 4, 60) leave them.
inline kiosk::CardImage CardWithResults()
{
    using namespace kiosk;
    CardImage image;
    const int tableEnd = CardLayout::kHeaderSize + 2 * CardLayout::kEntrySize;
    SetHeader(image, 0, tableEnd + 64, 2);
    const struct
    {
        const char *name;
        int machine;
        std::uint32_t load;
    } exercises[] = {{"Chest press", 3, 20}, {"Leg press", 4, 60}};
    for (int i = 0; i < 2; ++i) {
        const int entry = SetEntry(image, i, {.name = exercises[i].name, .machine = exercises[i].machine, .sets = 1,
                                              .performed = 1, .status = 1});
        image.Set(entry + ExerciseEntry::kExerciseTypeID, 1, 1);
        SetArea(image, entry, CardArea::Results, tableEnd + 32 * i, 32);
        image.Set(tableEnd + 32 * i, 2, exercises[i].load);
        image.Set(tableEnd + 32 * i + 2, 1, 10);
    }
    return image;
}

// The image a card's data file holds.
inline kiosk::CardImage ImageOf(const QByteArray &file)
{
    kiosk::CardImage image;
    std::copy_n(file.begin(), std::min<qsizetype>(file.size(), qsizetype(image.bytes.size())), image.bytes.begin());
    return image;
}

inline QByteArray Bytes(const kiosk::CardImage &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.bytes.data()), int(image.bytes.size()));
}

}

#pragma once

#include "CardImage.h"

#include <span>
#include <string_view>

namespace kiosk {

// How a field's text becomes a number: an integer, or a decimal scaled to
// tenths, hundredths or thousandths (x 10^n + 0.5, truncated).
enum class FieldConversion { Integer, Tenths, Hundredths, Thousandths };

// One field of a card record: where it goes, how wide it is, and the range a
// value must keep (checked on the whole converted value before it is stored).
struct FieldRule
{
    std::string_view name;
    int byte = 0;
    int width = 1;
    FieldConversion conversion = FieldConversion::Integer;
    const char *refusal = nullptr; // the message of a value outside [min, max]; no check without one
    long long min = 0;
    long long max = 0;
    int perPlannedSet = 0; // the place moves on by this many bytes per planned set
};

// Which count bounds the records of an area.
enum class RecordLimit { PlannedSets, PlannedPoints, FiveSteps };

struct RecordSpec
{
    std::string_view element; // empty: the area has no records
    int base = 0;             // bytes before the first record
    int size = 0;
    RecordLimit limit = RecordLimit::PlannedSets;
    std::span<const FieldRule> fields;
};

// An area's length, fixed at its start tag: fixed + perSet n + perPoint P,
// plus 4 bytes per planned repetition of the exercise's sets.
struct AreaLength
{
    int fixed = 0;
    int perSet = 0;
    int perPoint = 0;
    bool perRepetition = false;
};

// One area element of the card XML.
struct AreaSpec
{
    std::string_view element;
    CardArea kind;
    AreaLength length;
    std::span<const FieldRule> fields; // fields directly inside the area
    RecordSpec record;
};

// The area named element; null for any other name.
const AreaSpec *FindAreaSpec(std::string_view element);
// Whether element names a record whose end moves to the next record.
bool IsRecordElement(std::string_view element);

}

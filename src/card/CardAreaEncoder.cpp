/*
 * Turns the field texts of a card XML document into bytes at fixed places of a card image.
 * NumberOfExercises sizes the exercise table, an exercise name opens the next entry, and a later
 * area element finds its entry by that name, reserves bytes at the used length and notes offset
 * and length in the entry. Field calls then write inside the reserved range, and EndArea moves the
 * used length behind it. Set counts, points and repetitions are read back from the image, so the
 * entry, the parameters area and the sets area must be encoded before the results area that
 * depends on them.
 */
#include "CardAreaEncoder.h"

#include "CardAreaLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kiosk {

namespace {

constexpr int kNameSize = ExerciseEntry::kNameSize;
// A power of two, so it converts to double exactly and Scaled can clamp to it and cast back
// without overflow; its negation fits a long long as well.
constexpr long long kSaturation = 1LL << 62;

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view SkipSpace(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// Leading white space, an optional sign, then digits up to the first other
// character; no digits read as 0. Saturates instead of overflowing.
long long IntegerValue(std::string_view text)
{
    text = SkipSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        // Tested before the multiplication, because value * 10 + digit could already overflow; the
        // test fails exactly when that result would exceed kSaturation.
        if (value > (kSaturation - digit) / 10)
            return negative ? -kSaturation : kSaturation;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Skips the same prefix as IntegerValue, so it tells a real 0 from a text without digits, which
// IntegerValue also reads as 0.
bool HasDigit(std::string_view text)
{
    text = SkipSpace(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

double DecimalValue(std::string_view text)
{
    // from_chars accepts neither leading white space nor a plus sign, so both are removed first.
    // When it finds no number, value keeps its 0.
    text = SkipSpace(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// value x factor + 0.5, truncated toward zero, held inside the range a long long takes.
long long Scaled(double value, double factor)
{
    // In tenths, "12.34" gives 123.4 + 0.5 = 123.9 and is cut to 123, while "12.36" gives 124.1
    // and is cut to 124.
    const double scaled = std::trunc(value * factor + 0.5);
    // from_chars also reads "nan", which would pass through clamp unchanged, and casting it to an
    // integer is undefined.
    if (std::isnan(scaled))
        return 0;
    return static_cast<long long>(std::clamp(scaled, double(-kSaturation), double(kSaturation)));
}

long long Converted(const FieldRule &rule, std::string_view text)
{
    switch (rule.conversion) {
    case FieldConversion::Integer:
        return IntegerValue(text);
    case FieldConversion::Tenths:
        return Scaled(DecimalValue(text), 10);
    case FieldConversion::Hundredths:
        return Scaled(DecimalValue(text), 100);
    case FieldConversion::Thousandths:
        return Scaled(DecimalValue(text), 1000);
    }
    return 0;
}

bool Outside(long long value, long long min, long long max)
{
    return value < min || value > max;
}

// The header fields that take a plain number in a range.
struct HeaderRule
{
    std::string_view name;
    int byte;
    int width;
    long long min;
    long long max;
    const char *refusal;
    // Divides the value before the range check, so min and max are in the divided unit. A Weight
    // of 7550 becomes 75 and is stored; 999 becomes 9 and is refused as below 10.
    int divisor = 1;
};

constexpr HeaderRule kHeaderRules[] = {
    {"DateOfBirthDay", CardHeader::kBirthDay, 1, 1, 31, "wrong DateOfBirthDay element!"},
    {"DateOfBirthMonth", CardHeader::kBirthMonth, 1, 1, 12, "wrong DateOfBirthMonth element!"},
    {"DateOfBirthYear", CardHeader::kBirthYear, 2, 0, 3000, "wrong DateOfBirthYear element!"},
    {"Weight", CardHeader::kWeight, 2, 10, 65535, "wrong weight element!", 100},
    {"FastMode", CardHeader::kFastMode, 1, 0, 1, "wrong FastMode element!"},
};

// Fields whose stored value must not be 0.
constexpr HeaderRule kNonZeroRules[] = {
    {"Height", CardHeader::kHeight, 1, 0, 0, "wrong Height element!"},
    {"MaxHR", CardHeader::kMaxHR, 1, 0, 0, "wrong MaxHR element!"},
};

struct EntryRule
{
    std::string_view name;
    int byte;
    int width;
};

constexpr EntryRule kEntryRules[] = {
    {"ExerciseTypeID", ExerciseEntry::kExerciseTypeID, 1}, {"MachineID", ExerciseEntry::kMachineID, 2},
    {"ManufactureID", ExerciseEntry::kManufactureID, 1},   {"MachineMode", ExerciseEntry::kMachineMode, 1},
    {"NumberOfSets", ExerciseEntry::kNumberOfSets, 1},     {"NumberOfPerformedSets", ExerciseEntry::kNumberOfPerformedSets, 1},
    {"Status", ExerciseEntry::kStatus, 1},
};

// One repetition takes 4 bytes. The factor 4 in the area length and in the VekPower start
// positions relies on this size.
constexpr FieldRule kVekPowerRepetition[] = {{"PerformedLoad", 0, 2}, {"PerformedPower", 2, 2}};

template <typename Rules>
auto FindRule(const Rules &rules, std::string_view name)
{
    return std::find_if(std::begin(rules), std::end(rules), [&](const auto &rule) { return rule.name == name; });
}

// Lets the record methods pass over unknown names before they check limits, so an unknown element
// does not cause a refusal.
bool Knows(std::span<const FieldRule> fields, std::string_view name)
{
    return std::any_of(fields.begin(), fields.end(), [&](const FieldRule &rule) { return rule.name == name; });
}

// Also the start of the entry with that index: TableEnd(0) is the end of the header, where entry 0
// begins.
int TableEnd(int exercises)
{
    return CardLayout::kHeaderSize + CardLayout::kEntrySize * exercises;
}

}

// Image and error are held by reference and must outlive the encoder. The line function is called
// at each refusal, not here.
CardAreaEncoder::CardAreaEncoder(CardImage &image, std::string &error, std::function<unsigned long()> line)
    : m_image(image), m_error(error), m_line(std::move(line))
{
}

int CardAreaEncoder::Refuse(std::string_view message)
{
    m_error = "Parse error at line " + std::to_string(m_line()) + ":\nError parsing xml: ";
    m_error += message;
    return -1;
}

int CardAreaEncoder::RefuseTooMuchData()
{
    m_error = "Error parsing xml: Too much data to store on the card.\n"
              "Size of the data exceeds card capacity of 16384 bytes.";
    return -1;
}

// The cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF. There is no bounds check here; callers
// must have placed the field. The constant 0 lets them return the call as success.
int CardAreaEncoder::Store(long long at, int width, long long value)
{
    m_image.Set(at, width, std::uint32_t(static_cast<unsigned long long>(value)));
    return 0;
}

int CardAreaEncoder::CheckCardXmlVersion(std::string_view version)
{
    const auto point = version.find('.');
    // IntegerValue stops at the point, so "1.17" reads as 1 and the rest after the point as 17.
    if (point == std::string_view::npos || (IntegerValue(version) & 0xFF) != 1
        || (IntegerValue(version.substr(point + 1)) & 0xFF) != 17)
        return Refuse("ver attribute is not valid!\nParsing only version 1.17.");
    m_image.Set(CardHeader::kVersionMajor, 1, 1);
    m_image.Set(CardHeader::kVersionMinor, 1, 17);
    return 0;
}

int CardAreaEncoder::ReadExerciseNameAttribute(std::string_view name)
{
    if (name.size() > std::size_t(kNameSize))
        return Refuse("Name attribute is too long!");
    const int count = m_image.ExerciseCount();
    if (count == 0)
        return Refuse("Exercise element before NumberOfExercises!");
    // The index starts at -1, so index + 1 is the number of exercises already begun. With a count
    // of 2, the third name finds 1 + 1 >= 2 and is refused before the index moves.
    if (m_exerciseIndex + 1 >= count)
        return Refuse("more Exercise elements than NumberOfExercises!");
    const int entry = TableEnd(++m_exerciseIndex);
    // FindEntry takes a name as equal only if the rest of the field is zero, so the whole field is
    // cleared first. A name of full length leaves no zero behind it.
    std::fill_n(m_image.bytes.begin() + entry, kNameSize, 0);
    std::copy(name.begin(), name.end(), m_image.bytes.begin() + entry);
    m_image.exercises.push_back(entry);
    return 0;
}

// Of two exercises of one name, each area goes to the first whose area of
// that kind is still free, so both keep their own areas.
int CardAreaEncoder::FindEntry(std::string_view name, CardArea kind) const
{
    // Fallback when each entry of this name already has an area of this kind; -1 means that no
    // entry has the name.
    int first = -1;
    for (const int entry : m_image.exercises) {
        const auto field = m_image.bytes.begin() + entry;
        // The zero test on the rest keeps "Leg" from matching "Leg press". The name must not be
        // longer than the field, which the caller has checked.
        if (!std::equal(name.begin(), name.end(), field) || std::any_of(field + name.size(), field + kNameSize, [](auto b) { return b != 0; }))
            continue;
        // The descriptor is two bytes of offset and two of length; all zero means that no area has
        // been assigned yet.
        if (m_image.Get(entry + AreaDescriptor(kind), 4) == 0)
            return entry;
        if (first < 0)
            first = entry;
    }
    return first;
}

int CardAreaEncoder::PlannedSets() const
{
    return int(m_image.Get(m_area.entry + ExerciseEntry::kNumberOfSets, 1));
}

// The points of measurement of the exercise's parameters area; 0 without one.
int CardAreaEncoder::PlannedPoints() const
{
    const int descriptor = m_area.entry + AreaDescriptor(CardArea::Parameters);
    // The points sit in bytes 1 and 2 of the parameters area, so an area shorter than 3 bytes has
    // none.
    if (m_image.Get(descriptor + 2, 2) < 3)
        return 0;
    return int(m_image.Get(m_image.Get(descriptor, 2) + 1, 2));
}

// The planned repetitions of the exercise's first `sets` sets.
int CardAreaEncoder::PlannedRepetitions(int sets) const
{
    const int descriptor = m_area.entry + AreaDescriptor(CardArea::Sets);
    const long long offset = m_image.Get(descriptor, 2);
    const long long length = m_image.Get(descriptor + 2, 2);
    int sum = 0;
    // Set records are taken as 4 bytes with the repetitions in byte 2, the VekPower layout. The
    // length test keeps that byte inside the area: with 8 bytes, k = 1 needs 7 and passes, k = 2
    // needs 11 and ends the loop.
    for (int k = 0; k < sets && 4 * k + 3 <= length; ++k)
        sum += int(m_image.Get(offset + 4 * k + 2, 1));
    return sum;
}

int CardAreaEncoder::ReadOtherSectionsExerciseName(std::string_view element, std::string_view exerciseName)
{
    if (exerciseName.size() > std::size_t(kNameSize))
        return Refuse("Name attribute is too long!");
    const AreaSpec *spec = FindAreaSpec(element);
    if (!spec)
        return 0;
    const int entry = FindEntry(exerciseName, spec->kind);
    if (entry < 0)
        return Refuse("ExerciseName names no exercise!");
    // Assigned before the length is known, because the Planned methods below read the entry
    // through m_area.
    m_area = {spec, entry, m_image.UsedLength(), 0};
    const long long sets = PlannedSets();
    const AreaLength &rule = spec->length;
    // For VekPower results with planned sets of 10 and 8 repetitions this gives 8 + 3 * 2 + 4 * 18
    // = 86 bytes.
    const long long length = rule.fixed + rule.perSet * sets + rule.perPoint * PlannedPoints()
        + (rule.perRepetition ? 4LL * PlannedRepetitions(int(sets)) : 0);
    // Refused before anything of it is stored, so no record lands past the image.
    if (m_area.offset + length > CardLayout::kMaxUsedLength) {
        // With no area open, later field calls for this element are ignored instead of writing.
        m_area = {};
        return RefuseTooMuchData();
    }
    m_area.length = int(length);
    m_image.Set(entry + AreaDescriptor(spec->kind), 2, std::uint32_t(m_area.offset));
    m_image.Set(entry + AreaDescriptor(spec->kind) + 2, 2, std::uint32_t(m_area.length));
    m_recordIndex = 0;
    m_repetitionIndex = 0;
    return 0;
}

int CardAreaEncoder::EncodeCardHeader(std::string_view name, std::string_view text)
{
    const long long value = IntegerValue(text);
    if (name == "CardID") {
        // "U1234" stores the mark in the card ID's first byte and 1234 as the member ID; other IDs
        // are copied as exactly five characters.
        if (!text.empty() && text.front() == 'U') {
            if (!HasDigit(text.substr(1)))
                return Refuse("invalid UserID in CardID!");
            Store(CardHeader::kCardId, 1, CardHeader::kMemberIdMark);
            return Store(CardHeader::kMemberId, 4, IntegerValue(text.substr(1)));
        }
        if (text.size() != 5)
            return Refuse("unrecognized data in CardID!");
        std::copy(text.begin(), text.end(), m_image.bytes.begin() + CardHeader::kCardId);
        return 0;
    }
    if (name == "CardType")
        return text.size() == 1 ? Store(CardHeader::kCardType, 1, value) : Refuse("wrong CardType element!");
    // Stores the character's own code, not a number read from it.
    if (name == "Sex")
        return text.size() == 1 ? Store(CardHeader::kSex, 1, text.front()) : Refuse("wrong Sex element!");
    if (name == "MemberName") {
        if (text.size() > std::size_t(CardHeader::kMemberNameSize))
            return Refuse("MemberName element size should be less then 15 characters!");
        std::fill_n(m_image.bytes.begin() + CardHeader::kMemberName, CardHeader::kMemberNameSize, 0);
        std::copy(text.begin(), text.end(), m_image.bytes.begin() + CardHeader::kMemberName);
        return 0;
    }
    if (const auto rule = FindRule(kHeaderRules, name); rule != std::end(kHeaderRules)) {
        const long long scaled = value / rule->divisor;
        return Outside(scaled, rule->min, rule->max) ? Refuse(rule->refusal) : Store(rule->byte, rule->width, scaled);
    }
    // Tests the low byte because the field is one byte wide: 256 is refused just like 0.
    if (const auto rule = FindRule(kNonZeroRules, name); rule != std::end(kNonZeroRules))
        return (value & 0xFF) == 0 ? Refuse(rule->refusal) : Store(rule->byte, rule->width, value);
    if (name == "LAU") {
        const int used = int(value & 0xFFFF);
        if (used == 0)
            return Refuse("wrong LAU element!");
        // A used length inside the table would let the next area overwrite entries.
        // NumberOfExercises sets the used length anew, so LAU takes effect only when it comes
        // after it.
        if (used < TableEnd(m_image.ExerciseCount()))
            return Refuse("LAU element would put areas inside the card header or exercise table!");
        m_image.SetUsedLength(used);
        return 0;
    }
    if (name == "NumberOfExercises") {
        const int count = int(value & 0xFF);
        if (count == 0)
            return Refuse("wrong NumberOfExercises element!");
        if (TableEnd(count) > CardLayout::kImageSize) {
            m_error = "Error parsing xml: Too many exercises to store on the card.\n"
                      "Size of the data exceeds card capacity of 16384 bytes.";
            return -1;
        }
        Store(CardHeader::kExerciseCount, 1, count);
        // A new count starts the table over: the old entry offsets are dropped and the next name
        // goes to entry 0.
        m_image.exercises.clear();
        m_image.exercises.reserve(std::size_t(count));
        m_exerciseIndex = -1;
        m_image.SetUsedLength(TableEnd(count));
    }
    return 0;
}

int CardAreaEncoder::EncodeExerciseEntry(std::string_view name, std::string_view text)
{
    const auto rule = FindRule(kEntryRules, name);
    if (rule == std::end(kEntryRules))
        return 0;
    // Index -1 would place the field one entry before the table, over other bytes.
    if (m_exerciseIndex < 0)
        return Refuse("exercise field before any Exercise!");
    return Store(TableEnd(m_exerciseIndex) + rule->byte, rule->width, IntegerValue(text));
}

bool CardAreaEncoder::OpenAreaIs(std::string_view element) const
{
    return m_area.spec && m_area.spec->element == element;
}

int CardAreaEncoder::EncodeFields(std::span<const FieldRule> fields, long long start, int end, std::string_view name,
                                  std::string_view text)
{
    // The loop goes on after a match because one name may fill several places, as BikeIPN does
    // with bytes 8 and 9.
    for (const FieldRule &rule : fields) {
        if (rule.name != name)
            continue;
        const long long value = Converted(rule, text);
        if (rule.refusal && Outside(value, rule.min, rule.max))
            return Refuse(rule.refusal);
        // Moves a field behind the set records. With 3 planned sets, StartTime of VekResultsArea
        // lands at 0 + 8 * 3 = 24, the first byte after them.
        const long long at = start + rule.byte + rule.perPlannedSet * PlannedSets();
        // A field beyond the area is dropped without an error; the zero-length SCIFIT parameters
        // area relies on this.
        if (at + rule.width <= end)
            Store(at, rule.width, value);
    }
    return 0;
}

int CardAreaEncoder::EncodeAreaField(std::string_view area, std::string_view name, std::string_view text)
{
    if (!OpenAreaIs(area))
        return 0;
    // This area is opened with length 0, so capacity is checked here, and the descriptor gets its
    // length from the text.
    if (m_area.spec->kind == CardArea::Instructions && name == "Instruction") {
        if (m_area.offset + static_cast<long long>(text.size()) > CardLayout::kMaxUsedLength)
            return RefuseTooMuchData();
        std::copy(text.begin(), text.end(), m_image.bytes.begin() + m_area.offset);
        m_area.length = int(text.size());
        return Store(m_area.entry + AreaDescriptor(CardArea::Instructions) + 2, 2, m_area.length);
    }
    return EncodeFields(m_area.spec->fields, m_area.offset, m_area.offset + m_area.length, name, text);
}

int CardAreaEncoder::EncodeRecordField(std::string_view area, std::string_view record, std::string_view name,
                                       std::string_view text)
{
    if (!OpenAreaIs(area) || m_area.spec->record.element != record || !Knows(m_area.spec->record.fields, name))
        return 0;
    const RecordSpec &spec = m_area.spec->record;
    const int limit = spec.limit == RecordLimit::PlannedSets ? PlannedSets()
        : spec.limit == RecordLimit::PlannedPoints          ? PlannedPoints()
                                                             : 5;
    const bool vekPower = area == "VekPowerResultsArea";
    // Result sets vary in size, since each is followed by its repetitions. With 10 repetitions
    // planned for set 0, set 1 starts at 8 + 3 + 40 = 51.
    const long long start = vekPower
        ? m_area.offset + 8 + 3LL * m_recordIndex + 4LL * PlannedRepetitions(m_recordIndex)
        : m_area.offset + spec.base + static_cast<long long>(spec.size) * m_recordIndex;
    const int end = m_area.offset + m_area.length;
    // The whole record must fit, even if the field at hand would.
    if (m_recordIndex >= limit || start + spec.size > end)
        return Refuse(std::string(record) + " record does not fit its area!");
    return EncodeFields(spec.fields, start, end, name, text);
}

int CardAreaEncoder::EncodeVekPowerRepetition(std::string_view name, std::string_view text)
{
    if (!OpenAreaIs("VekPowerResultsArea") || !Knows(kVekPowerRepetition, name))
        return 0;
    const int planned = PlannedRepetitions(m_recordIndex + 1) - PlannedRepetitions(m_recordIndex);
    // Skips the headers up to and including this set's own. In set 1, after 10 repetitions in set
    // 0, repetition 2 starts at 8 + 6 + 40 + 8 = 62.
    const long long start = m_area.offset + 8 + 3LL * (m_recordIndex + 1) + 4LL * PlannedRepetitions(m_recordIndex)
        + 4LL * m_repetitionIndex;
    const int end = m_area.offset + m_area.length;
    if (m_recordIndex >= PlannedSets() || m_repetitionIndex >= planned || start + 4 > end)
        return Refuse("VekPowerResultRep record does not fit its area!");
    return EncodeFields(kVekPowerRepetition, start, end, name, text);
}

// Indexes move at end tags, so the fields of a record still see its own index. Repetitions are
// counted anew for each result set.
void CardAreaEncoder::EndRecord(std::string_view element)
{
    if (element == "VekPowerResultRep") {
        ++m_repetitionIndex;
    } else if (IsRecordElement(element)) {
        ++m_recordIndex;
        if (element == "VekPowerResultSet")
            m_repetitionIndex = 0;
    }
}

int CardAreaEncoder::EndArea(std::string_view element)
{
    if (!OpenAreaIs(element))
        return 0;
    // The used length moves only now, so the next area starts behind this one's final length,
    // including that of an instruction text.
    m_image.SetUsedLength(m_area.offset + m_area.length);
    m_area = {};
    return 0;
}

}

#pragma once

// The data of the per-kind readers (see KindReaders.h): sets of readers and
// kinds, key rows, kind tables, and the generic reading of them.

#include "KindReaders.h"
#include "model/ExerciseKinds.h"
#include "model/webTrProgActivity.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

namespace kiosk {

class ReaderSet
{
public:
    constexpr ReaderSet() = default;
    constexpr ReaderSet(std::initializer_list<Reader> readers)
    {
        for (const Reader r : readers)
            m_bits |= Bit(r);
    }
    constexpr bool contains(Reader r) const { return (m_bits & Bit(r)) != 0; }
    constexpr ReaderSet operator|(ReaderSet other) const { return FromBits(m_bits | other.m_bits); }

private:
    static constexpr std::uint32_t Bit(Reader r) { return 1u << static_cast<unsigned>(r); }
    static constexpr ReaderSet FromBits(std::uint32_t bits)
    {
        ReaderSet set;
        set.m_bits = bits;
        return set;
    }
    std::uint32_t m_bits = 0;
};

// The readers of programs, and of one visit (the last one, or the card user's).
inline constexpr ReaderSet kProgramReaders{Reader::Program, Reader::CreatedProgram};
inline constexpr ReaderSet kSingleVisitReaders{Reader::LastVisit, Reader::CardUserVisit};
// Readers of a visit's performed values.
inline constexpr ReaderSet kResultReaders{Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits,
                                          Reader::AllVisits, Reader::VisitHistory};
inline constexpr ReaderSet kVisitListReaders{Reader::ProgramVisits, Reader::AllVisits, Reader::VisitHistory};
inline constexpr ReaderSet kEveryReader = ReaderSet{Reader::Program, Reader::CreatedProgram, Reader::Template,
                                                    Reader::NewVisit}
                                          | kResultReaders;

// How a JSON value becomes the field's value.
enum class Conversion {
    Integer,        // whole number, cut toward zero (also into a double field)
    Number,         // with its fraction
    Flag,           // boolean
    Text,           // a JSON null gives "null"
    NonZeroInteger, // whole number; 0 gives 1
    Tenths,         // rounded to one decimal (ties away from zero), times 10; 0, negative or NaN give 0
    SignedTenths,   // the same for either sign; NaN gives 0
    HalfUpTenths,   // times 10, plus 0.5, cut toward zero
    Kilocalories,   // kilojoules as kilocalories, computed in single precision
};

// What a reader does when the key is absent.
struct Absent
{
    enum What { Fails, Leaves, Gives, Ignores }; // Ignores: stores its value without looking at the key
    What what = Fails;
    double number = 0;
    std::string_view text;
};
inline constexpr Absent Required{Absent::Fails, 0, {}};
inline constexpr Absent Optional{Absent::Leaves, 0, {}};
constexpr Absent Default(double number) { return {Absent::Gives, number, {}}; }
constexpr Absent Default(std::string_view text) { return {Absent::Gives, 0, text}; }
// The reader does not read the key: the field always takes this text.
constexpr Absent Always(std::string_view text) { return {Absent::Ignores, 0, text}; }

// A setter of a model class, or a field of a plain value record.
template <class Record>
using Setter = std::variant<void (Record::*)(int), void (Record::*)(double), void (Record::*)(float),
                            void (Record::*)(bool), void (Record::*)(const QString &), int Record::*,
                            double Record::*, float Record::*, QString Record::*>;

// One row of a key table.
template <class Record>
struct KeyRule
{
    constexpr KeyRule(ReaderSet readers, std::string_view key, Conversion conversion, Setter<Record> setter,
                      Absent absent = Required)
        : readers(readers), kinds(KindSet::Any()), key(key), conversion(conversion), setter(setter), absent(absent)
    {
    }
    constexpr KeyRule(ReaderSet readers, KindSet kinds, std::string_view key, Conversion conversion,
                      Setter<Record> setter, Absent absent = Required)
        : readers(readers), kinds(kinds), key(key), conversion(conversion), setter(setter), absent(absent)
    {
    }

    ReaderSet readers;
    KindSet kinds;
    std::string_view key;
    Conversion conversion;
    Setter<Record> setter;
    Absent absent;
};

using SettingsKeys = std::span<const KeyRule<webTrprogSettings>>;
using SetKeys = std::span<const KeyRule<webTrprogSet>>;

// An array of sets, steps, samples or performances; each element becomes one
// item (a webTrprogSet unless the list says otherwise).
template <class Item>
struct ListRuleOf
{
    std::string_view key = {};  // empty: the kind has no such list
    ReaderSet optionalIn = {};  // readers that take an absent list as empty
    std::span<const KeyRule<Item>> itemKeys = {};
    KindSet kinds = KindSet::Any(); // the kinds of the table that have the list
};
using ListRule = ListRuleOf<webTrprogSet>;

// Everything a flat kind reads.
struct KindTable
{
    SettingsKeys settingsKeys = {};
    ListRule planned = {};
    ReaderSet settingsOptionalIn = {};  // readers that read an absent "settings" as empty
    ReaderSet keepsSettingsIn = {};     // readers that keep a copy of the "settings" value
    ReaderSet resultsReadIn = {};       // readers that read "results" of a performed activity
    ReaderSet resultsOptionalIn = {};   // ... and take an absent "results" as empty
    SettingsKeys resultKeys = {};
    ListRule performed = {};
    ListRuleOf<resultPOMS> samples = {}; // the machine programs' samples
    // Readers that store the sum of the planned steps' times as the duration,
    // when the "settings" value holds the planned list.
    ReaderSet sumsPlannedTimeIn = {};
};

// What a kind block is given.
struct KindInput
{
    Reader reader;
    int kind;
    const JsonNode &element;
    webTrProgActivity &activity;
};

// The value of a JSON node under a conversion, for a whole-number field and for
// a floating-point field.
int IntegerOf(const JsonNode &node, Conversion conversion);
double NumberOf(const JsonNode &node, Conversion conversion);

// The member, or a null node when an optional member is absent; a required one
// throws when absent.
JsonNode MemberOf(const JsonNode &object, std::string_view key, bool required);

// Whether a visit activity was performed ("N" marks one that was not).
bool Performed(const webTrProgActivity &activity);

// The value type a setter or a field takes.
template <class Member>
struct MemberValue;
template <class Record, class Value>
struct MemberValue<void (Record::*)(Value)>
{
    using type = std::remove_cvref_t<Value>;
};
template <class Record, class Value>
    requires(!std::is_function_v<Value>)
struct MemberValue<Value Record::*>
{
    using type = Value;
};

template <class Value>
Value ValueOf(const JsonNode &node, Conversion conversion)
{
    if constexpr (std::is_same_v<Value, int>)
        return IntegerOf(node, conversion);
    else if constexpr (std::is_same_v<Value, bool>)
        return node.asBool();
    else if constexpr (std::is_same_v<Value, QString>)
        return node.asString();
    else
        return static_cast<Value>(NumberOf(node, conversion));
}

template <class Value>
Value ValueOf(const Absent &absent)
{
    if constexpr (std::is_same_v<Value, QString>)
        return QString::fromUtf8(absent.text.data(), static_cast<int>(absent.text.size()));
    else if constexpr (std::is_same_v<Value, bool>)
        return absent.number != 0;
    else
        return static_cast<Value>(absent.number);
}

template <class Record, class Member, class Value>
void Put(Record &record, Member member, const Value &value)
{
    if constexpr (std::is_member_function_pointer_v<Member>)
        (record.*member)(value);
    else
        record.*member = value;
}

template <class Record>
void StoreValue(Record &record, const Setter<Record> &setter, const JsonNode &node, Conversion conversion)
{
    std::visit(
        [&](auto member) {
            using Value = typename MemberValue<decltype(member)>::type;
            Put(record, member, ValueOf<Value>(node, conversion));
        },
        setter);
}

template <class Record>
void StoreDefault(Record &record, const Setter<Record> &setter, const Absent &absent)
{
    std::visit(
        [&](auto member) {
            using Value = typename MemberValue<decltype(member)>::type;
            Put(record, member, ValueOf<Value>(absent));
        },
        setter);
}

// Reads the rows that apply to the reader and the kind, in table order.
template <class Record>
void ReadKeys(std::span<const KeyRule<Record>> rules, Reader reader, int kind, const JsonNode &object,
              Record &record)
{
    for (const KeyRule<Record> &rule : rules) {
        if (!rule.readers.contains(reader) || !rule.kinds.contains(kind))
            continue;
        if (rule.absent.what == Absent::Ignores)
            StoreDefault(record, rule.setter, rule.absent);
        else if (rule.absent.what == Absent::Fails)
            StoreValue(record, rule.setter, object[rule.key], rule.conversion);
        else if (const auto member = object.find(rule.key))
            StoreValue(record, rule.setter, *member, rule.conversion);
        else if (rule.absent.what == Absent::Gives)
            StoreDefault(record, rule.setter, rule.absent);
    }
}

// Calls `read` with each element of the list the rule names in `object`.
template <class Item, class Read>
void ForEachListElement(const ListRuleOf<Item> &rule, Reader reader, int kind, const JsonNode &object, Read read)
{
    if (rule.key.empty() || !rule.kinds.contains(kind))
        return;
    const JsonNode list = MemberOf(object, rule.key, !rule.optionalIn.contains(reader));
    for (int i = 0; i < list.size(); ++i)
        read(list[i]);
}

// Appends one set per element of the list the rule names in `object`.
void ReadList(const ListRule &rule, Reader reader, int kind, const JsonNode &object, SetList &into);

// Appends one value record per element of the list the rule names in `object`.
template <class Item>
void ReadList(const ListRuleOf<Item> &rule, Reader reader, int kind, const JsonNode &object, QList<Item> &into)
{
    ForEachListElement(rule, reader, kind, object, [&](const JsonNode &element) {
        Item item;
        ReadKeys(rule.itemKeys, reader, kind, element, item);
        into.append(item);
    });
}

// The generic block: settings keys and planned list, then, for a performed
// activity in a reader of results, result keys and performed list.
ActivityFate ReadKindTable(const KindTable &table, const KindInput &input);

}

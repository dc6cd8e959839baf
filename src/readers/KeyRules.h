#pragma once

// The data of the per-kind readers (see KindReaders.h): sets of readers and
// kinds, key rows, kind tables, and the generic reading of them.

#include "KindReaders.h"
#include "model/webTrProgActivity.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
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

// Readers of a visit's performed values.
inline constexpr ReaderSet kResultReaders{Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits,
                                          Reader::AllVisits, Reader::VisitHistory};
inline constexpr ReaderSet kVisitListReaders{Reader::ProgramVisits, Reader::AllVisits, Reader::VisitHistory};
inline constexpr ReaderSet kEveryReader = ReaderSet{Reader::Program, Reader::CreatedProgram, Reader::Template,
                                                    Reader::NewVisit}
                                          | kResultReaders;

// Exercise kinds 0 to 63 (the catalogue's activity types), or every kind.
class KindSet
{
public:
    constexpr KindSet(std::initializer_list<int> kinds)
    {
        for (const int k : kinds)
            m_bits |= Bit(k);
    }
    static constexpr KindSet Range(int first, int last)
    {
        KindSet set{};
        for (int k = first; k <= last; ++k)
            set.m_bits |= Bit(k);
        return set;
    }
    static constexpr KindSet Any()
    {
        KindSet set{};
        set.m_any = true;
        return set;
    }
    constexpr bool contains(int kind) const { return m_any || (m_bits & Bit(kind)) != 0; }
    constexpr KindSet operator|(KindSet other) const
    {
        KindSet set{};
        set.m_bits = m_bits | other.m_bits;
        set.m_any = m_any || other.m_any;
        return set;
    }

private:
    static constexpr std::uint64_t Bit(int kind) { return kind >= 0 && kind < 64 ? std::uint64_t{1} << kind : 0; }
    std::uint64_t m_bits = 0;
    bool m_any = false;
};

// How a JSON value becomes the field's value.
enum class Conversion {
    Integer,        // whole number, cut toward zero (also into a double field)
    Number,         // with its fraction
    Flag,           // boolean
    Text,           // a JSON null gives "null"
    NonZeroInteger, // whole number; 0 gives 1
    Tenths,         // rounded to one decimal (ties away from zero), times 10; 0, negative or NaN give 0
    HalfUpTenths,   // times 10, plus 0.5, cut toward zero
};

// What a reader does when the key is absent.
struct Absent
{
    enum What { Fails, Leaves, Gives };
    What what = Fails;
    double number = 0;
    std::string_view text;
};
inline constexpr Absent Required{Absent::Fails, 0, {}};
inline constexpr Absent Optional{Absent::Leaves, 0, {}};
constexpr Absent Default(double number) { return {Absent::Gives, number, {}}; }
constexpr Absent Default(std::string_view text) { return {Absent::Gives, 0, text}; }

template <class Record>
using Setter = std::variant<void (Record::*)(int), void (Record::*)(double), void (Record::*)(float),
                            void (Record::*)(bool), void (Record::*)(const QString &)>;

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

// An array of sets, steps or samples; each element becomes one webTrprogSet.
struct ListRule
{
    std::string_view key = {};  // empty: the kind has no such list
    ReaderSet optionalIn = {};  // readers that take an absent list as empty
    SetKeys itemKeys = {};
    KindSet kinds = KindSet::Any(); // the kinds of the table that have the list
};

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

template <class Record>
void StoreValue(Record &record, const Setter<Record> &setter, const JsonNode &node, Conversion conversion)
{
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, void (Record::*)(int)>)
                (record.*member)(IntegerOf(node, conversion));
            else if constexpr (std::is_same_v<Member, void (Record::*)(double)>)
                (record.*member)(NumberOf(node, conversion));
            else if constexpr (std::is_same_v<Member, void (Record::*)(float)>)
                (record.*member)(static_cast<float>(NumberOf(node, conversion)));
            else if constexpr (std::is_same_v<Member, void (Record::*)(bool)>)
                (record.*member)(node.asBool());
            else
                (record.*member)(node.asString());
        },
        setter);
}

template <class Record>
void StoreDefault(Record &record, const Setter<Record> &setter, const Absent &absent)
{
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, void (Record::*)(const QString &)>)
                (record.*member)(QString::fromUtf8(absent.text.data(), static_cast<int>(absent.text.size())));
            else if constexpr (std::is_same_v<Member, void (Record::*)(bool)>)
                (record.*member)(absent.number != 0);
            else if constexpr (std::is_same_v<Member, void (Record::*)(int)>)
                (record.*member)(static_cast<int>(absent.number));
            else if constexpr (std::is_same_v<Member, void (Record::*)(float)>)
                (record.*member)(static_cast<float>(absent.number));
            else
                (record.*member)(absent.number);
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
        if (rule.absent.what == Absent::Fails || object.has(rule.key))
            StoreValue(record, rule.setter, object[rule.key], rule.conversion);
        else if (rule.absent.what == Absent::Gives)
            StoreDefault(record, rule.setter, rule.absent);
    }
}

// Appends one set per element of the list the rule names in `object`.
void ReadList(const ListRule &rule, Reader reader, int kind, const JsonNode &object, SetList &into);

// The generic block: settings keys and planned list, then, for a performed
// activity in a reader of results, result keys and performed list.
ActivityFate ReadKindTable(const KindTable &table, const KindInput &input);

}

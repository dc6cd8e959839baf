#pragma once

#include "JsonStore.h"

#include <array>
#include <functional>
#include <string>
#include <unordered_map>

namespace kiosk {

// Builds a store from value events in document order (a parse, a copy, a
// conversion). A repeated member name keeps the first member's place and takes
// the last member's value, as the library's ordered objects do. A whole number
// that is not negative is kept unsigned whatever the parse made of it ("-0" is
// a signed zero to one parser and a plain 0 to another), so that every parse
// of a text gives the same store.
class JsonStoreBuilder
{
public:
    explicit JsonStoreBuilder(JsonStore &store);
    JsonStoreBuilder(const JsonStoreBuilder &) = delete;
    JsonStoreBuilder &operator=(const JsonStoreBuilder &) = delete;

    void addNull() { add(JsonStore::Node{}); }
    void addBoolean(bool value);
    void addInteger(std::int64_t value);
    void addUnsigned(std::uint64_t value);
    void addFloat(double value);
    void addString(std::string_view value);
    void open(JsonKind kind);
    void key(std::string_view name);
    void close();

private:
    struct OpenContainer
    {
        std::uint32_t node;
        std::uint32_t firstPending;
        std::uint64_t namesSeen; // one bit per name id modulo 64: a repeat is only looked for when set
    };
    // Lets the name table be searched with a view, without making a string first.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    void add(JsonStore::Node node);
    std::uint32_t internKey(std::string_view name);

    JsonStore &m_store;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> m_keyIds;
    // The few names of a document repeat in every object of a list; a glance
    // here spares most look-ups in the table above.
    std::array<std::uint32_t, 256> m_recentKeys;
    std::vector<std::uint32_t> m_pending; // children of the open containers, innermost last
    std::vector<OpenContainer> m_open;
    std::uint32_t m_key = JsonStore::kNoKey;
    std::uint32_t m_replacedSlot = UINT32_MAX; // a repeated name's earlier member in m_pending
};

}

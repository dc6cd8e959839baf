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
    // A container being filled: its own node waits among its parent's
    // children, its children follow each other to the end of m_pending, and
    // they all move into the store, side by side, when it closes.
    struct OpenContainer
    {
        std::uint32_t self;
        std::uint32_t firstChild;
        std::uint64_t namesSeen; // one bit per name id modulo 64: a repeat is only looked for when set
    };
    // Lets the name table be searched with a view, without making a string first.
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    // Where the node waits in m_pending.
    std::uint32_t add(JsonStore::Node node);
    // The first value of all is the document's; it goes into the store once complete.
    void placeRoot();
    std::uint32_t internKey(std::string_view name);

    JsonStore &m_store;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> m_keyIds;
    // The few names of a document repeat in every object of a list; a glance
    // here spares most look-ups in the table above.
    std::array<std::uint32_t, 256> m_recentKeys;
    std::vector<JsonStore::Node> m_pending; // the open containers and their children so far, innermost last
    std::vector<OpenContainer> m_open;
    std::uint32_t m_key = JsonStore::kNoKey;
    std::uint32_t m_replacedSlot = UINT32_MAX; // a repeated name's earlier member in m_pending
};

}

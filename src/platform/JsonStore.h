#pragma once

// The compact form a JsonDocument keeps its value in (internal to the JSON
// adapter). A parse fills a few flat arrays instead of allocating every value
// on its own: the nodes, each container's children back to back among them,
// the text of the strings, and a table of the distinct member names with their
// text. A history page holds most of a million values, so every byte of a node
// counts: it is what stays resident while the page is read.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiosk {

enum class JsonKind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

struct JsonStore
{
    // Member names share a word with the kind, so there can be this many.
    static constexpr std::uint32_t kNoKey = (std::uint32_t{1} << 29) - 1;

    // A run of the text arena, or of the nodes.
    struct Span
    {
        std::uint32_t first;
        std::uint32_t count;
    };

    // Twelve bytes: the 64-bit values need only be readable, not aligned.
#pragma pack(push, 4)
    struct Node
    {
        std::uint32_t head = kNoKey; // the kind above the name: an index into keys
        union {
            std::int64_t integer = 0; // also Boolean (0 or 1)
            std::uint64_t unsignedInteger;
            double number;
            Span text;     // String
            Span children; // Array and Object: a run of nodes
        };

        explicit Node(JsonKind kind = JsonKind::Null) : head(static_cast<std::uint32_t>(kind) << 29 | kNoKey) {}
        JsonKind kind() const { return static_cast<JsonKind>(head >> 29); }
        std::uint32_t key() const { return head & kNoKey; }
        void setKey(std::uint32_t key) { head = (head & ~kNoKey) | key; }
    };
#pragma pack(pop)
    static_assert(sizeof(Node) == 12);

    std::vector<Node> nodes; // a container's children come before it
    std::uint32_t root = 0;
    std::string text;
    std::vector<Span> keys;  // runs of keyText
    std::string keyText;     // apart from the values' text, so that name look-ups stay in cache

    std::string_view textOf(Span span) const { return std::string_view(text.data() + span.first, span.count); }
    std::string_view nameOf(std::uint32_t key) const
    {
        return std::string_view(keyText.data() + keys[key].first, keys[key].count);
    }
    std::string_view keyOf(const Node &node) const { return nameOf(node.key()); }
    // Names are short: comparing them in place beats a call to memcmp.
    static bool sameName(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    static bool isContainer(const Node &node)
    {
        return node.kind() == JsonKind::Array || node.kind() == JsonKind::Object;
    }
    std::uint32_t childIndex(const Node &container, std::uint32_t position) const
    {
        return container.children.first + position;
    }
};

// Replays the value at index as builder-shaped events into sink, without recursion.
template<class Sink>
void WalkJson(const JsonStore &store, std::uint32_t index, Sink &sink)
{
    struct Frame
    {
        const JsonStore::Node *container;
        std::uint32_t next;
    };
    std::vector<Frame> stack;
    const auto visit = [&](const JsonStore::Node &node) {
        switch (node.kind()) {
        case JsonKind::Null: sink.addNull(); break;
        case JsonKind::Boolean: sink.addBoolean(node.integer != 0); break;
        case JsonKind::Integer: sink.addInteger(node.integer); break;
        case JsonKind::Unsigned: sink.addUnsigned(node.unsignedInteger); break;
        case JsonKind::Float: sink.addFloat(node.number); break;
        case JsonKind::String: sink.addString(store.textOf(node.text)); break;
        case JsonKind::Array:
        case JsonKind::Object:
            sink.open(node.kind());
            stack.push_back(Frame{&node, 0});
            break;
        }
    };
    visit(store.nodes[index]);
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next == frame.container->children.count) {
            stack.pop_back();
            sink.close();
            continue;
        }
        const JsonStore::Node &child = store.nodes[store.childIndex(*frame.container, frame.next++)];
        if (frame.container->kind() == JsonKind::Object)
            sink.key(store.keyOf(child));
        visit(child);
    }
}

}

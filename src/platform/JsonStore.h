#pragma once

// The compact form a JsonDocument keeps its value in (internal to the JSON
// adapter). A parse fills a few flat arrays instead of allocating every value
// on its own: the nodes, the child lists of all containers back to back, the
// text of the strings, and a table of the distinct member names with their text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiosk {

enum class JsonKind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

struct JsonStore
{
    static constexpr std::uint32_t kNoKey = UINT32_MAX;

    // A run of the text arena, or of the child lists.
    struct Span
    {
        std::uint32_t first;
        std::uint32_t count;
    };

    struct Node
    {
        JsonKind kind = JsonKind::Null;
        std::uint32_t key = kNoKey; // name in the parent object, an index into keys
        union {
            std::int64_t integer = 0; // also Boolean (0 or 1)
            std::uint64_t unsignedInteger;
            double number;
            Span text;     // String
            Span children; // Array and Object: a run of childList
        };
    };

    std::vector<Node> nodes; // nodes[0] is the root
    std::vector<std::uint32_t> childList;
    std::string text;
    std::vector<Span> keys;  // runs of keyText
    std::string keyText;     // apart from the values' text, so that name look-ups stay in cache

    std::string_view textOf(Span span) const { return std::string_view(text.data() + span.first, span.count); }
    std::string_view nameOf(std::uint32_t key) const
    {
        return std::string_view(keyText.data() + keys[key].first, keys[key].count);
    }
    std::string_view keyOf(const Node &node) const { return nameOf(node.key); }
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
    static bool isContainer(const Node &node) { return node.kind == JsonKind::Array || node.kind == JsonKind::Object; }
    std::uint32_t childIndex(const Node &container, std::uint32_t position) const
    {
        return childList[container.children.first + position];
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
        switch (node.kind) {
        case JsonKind::Null: sink.addNull(); break;
        case JsonKind::Boolean: sink.addBoolean(node.integer != 0); break;
        case JsonKind::Integer: sink.addInteger(node.integer); break;
        case JsonKind::Unsigned: sink.addUnsigned(node.unsignedInteger); break;
        case JsonKind::Float: sink.addFloat(node.number); break;
        case JsonKind::String: sink.addString(store.textOf(node.text)); break;
        case JsonKind::Array:
        case JsonKind::Object:
            sink.open(node.kind);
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
        if (frame.container->kind == JsonKind::Object)
            sink.key(store.keyOf(child));
        visit(child);
    }
}

}

/*
 * Copies JSON values between the compact store and the library's ordered tree. Out of the store,
 * WalkJson reports a subtree as events and the sink assembles a library value from them. Into the
 * store, Replay recurses over a library value and makes the same calls on a store builder.
 */
#include "JsonBridge.h"

#include "JsonStoreBuilder.h"

namespace kiosk {

namespace {

using Json = nlohmann::ordered_json;

// Builds a library value from the store's value events.
class LibraryValueSink
{
public:
    void addNull() { place(nullptr); }
    void addBoolean(bool value) { place(value); }
    void addInteger(std::int64_t value) { place(value); }
    void addUnsigned(std::uint64_t value) { place(value); }
    void addFloat(double value) { place(value); }
    void addString(std::string_view value) { place(std::string(value)); }
    void open(JsonKind kind) { m_open.push_back(&place(kind == JsonKind::Object ? Json::object() : Json::array())); }
    // Keeps a view, not a copy, so the name's bytes must stay alive until the member's value
    // arrives and place() makes a string of them.
    void key(std::string_view name) { m_key = name; }
    void close() { m_open.pop_back(); }

    Json take() { return std::move(m_root); }

private:
    // Containers on m_open only grow while they are innermost, so the pointers stay valid.
    Json &place(Json value)
    {
        // With no container open the value is the root itself; for {"a":[1]} the object lands
        // here, then the array under "a", then 1 in the array.
        if (m_open.empty())
            return m_root = std::move(value);
        Json &parent = *m_open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return parent.back();
        }
        // A repeated name finds the member already there and overwrites it, so the last value
        // stands, at the first one's position.
        return parent[std::string(m_key)] = std::move(value);
    }

    Json m_root;
    std::vector<Json *> m_open;
    std::string_view m_key;
};

void Replay(const Json &value, JsonStoreBuilder &builder)
{
    // Signed and unsigned integers travel separately, so 18446744073709551615 keeps its exact
    // value.
    switch (value.type()) {
    case Json::value_t::boolean: builder.addBoolean(value.get<bool>()); break;
    case Json::value_t::number_integer: builder.addInteger(value.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: builder.addUnsigned(value.get<std::uint64_t>()); break;
    case Json::value_t::number_float: builder.addFloat(value.get<double>()); break;
    case Json::value_t::string: builder.addString(value.get_ref<const std::string &>()); break;
    case Json::value_t::array:
        builder.open(JsonKind::Array);
        for (const Json &element : value)
            Replay(element, builder);
        builder.close();
        break;
    case Json::value_t::object:
        builder.open(JsonKind::Object);
        for (const auto &[name, member] : value.items()) {
            builder.key(name);
            Replay(member, builder);
        }
        builder.close();
        break;
    default: builder.addNull(); break; // null, and binary values, which JSON text cannot hold
    }
}

}

Json JsonBridge::value(const JsonNode &node)
{
    // A node without a store reads as null, and there is nothing to walk.
    if (!node.m_store)
        return Json();
    LibraryValueSink sink;
    WalkJson(*node.m_store, node.m_index, sink);
    return sink.take();
}

Json JsonBridge::value(const JsonDocument &document)
{
    return value(document.root());
}

JsonDocument JsonBridge::document(Json value)
{
    auto store = std::make_unique<JsonStore>();
    JsonStoreBuilder builder(*store);
    Replay(value, builder);
    return JsonDocument(std::move(store));
}

}

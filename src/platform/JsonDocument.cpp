/*
 * Builds, copies and owns the stores behind documents. Parsing tries ParseJsonWithSimd first and
 * turns to the library's event parser when that returns no store; the library then fills a fresh
 * store or the call ends in JsonError. A document without a store stands for null, and in one with
 * a store the root value sits at index 0.
 */
#include "JsonDocument.h"

#include "JsonParse.h"
#include "JsonStoreBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kiosk {

namespace {

using Json = nlohmann::ordered_json;

// The library's parse events, fed to the store builder.
class ParseEvents
{
public:
    explicit ParseEvents(JsonStoreBuilder &builder) : m_builder(builder) {}

    // The handlers return true because false would tell the library to stop parsing.
    bool null() { return m_builder.addNull(), true; }
    bool boolean(bool value) { return m_builder.addBoolean(value), true; }
    bool number_integer(Json::number_integer_t value) { return m_builder.addInteger(value), true; }
    bool number_unsigned(Json::number_unsigned_t value) { return m_builder.addUnsigned(value), true; }
    bool number_float(Json::number_float_t value, const Json::string_t &) { return m_builder.addFloat(value), true; }
    bool string(Json::string_t &value) { return m_builder.addString(value), true; }
    bool binary(Json::binary_t &) { return false; } // JSON text holds no binary values
    bool start_object(std::size_t) { return m_builder.open(JsonKind::Object), true; }
    bool key(Json::string_t &name) { return m_builder.key(name), true; }
    bool end_object() { return m_builder.close(), true; }
    bool start_array(std::size_t) { return m_builder.open(JsonKind::Array), true; }
    bool end_array() { return m_builder.close(), true; }
    // Throwing is what reports the error: the result of sax_parse is not looked at, so returning
    // false would pass a half-filled store off as a document.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &error)
    {
        throw JsonError(QString::fromUtf8(error.what()));
    }

private:
    JsonStoreBuilder &m_builder;
};

}

std::unique_ptr<JsonStore> MakeStoreFor(std::string_view utf8)
{
    auto store = std::make_unique<JsonStore>();
    // Answers hold a value per seven to ten bytes. Room for one per five spares
    // the copying while the arrays grow; pages never written cost no memory.
    // Past a few million values the arrays just grow, as a huge answer asks.
    const std::size_t values = std::min<std::size_t>(utf8.size() / 5 + 1, std::size_t{1} << 22);
    // A text of 1000 bytes reserves 201 entries, an empty one 1; the cap of 4194304 is reached at
    // about 21 MB of text.
    store->nodes.reserve(values);
    store->childList.reserve(values);
    return store;
}

std::unique_ptr<JsonStore> ParseJsonWithLibrary(std::string_view utf8)
{
    auto store = MakeStoreFor(utf8);
    JsonStoreBuilder builder(*store);
    ParseEvents events(builder);
    try {
        // The parse is strict by default, so anything but white space after the first value is an
        // error too.
        Json::sax_parse(utf8, &events);
    } catch (const Json::exception &e) {
        throw JsonError(QString::fromUtf8(e.what()));
    }
    return store;
}

JsonDocument::JsonDocument() = default;

JsonDocument::JsonDocument(std::unique_ptr<JsonStore> store) : m_store(std::move(store)) {}

// Walks just the node's subtree into an empty store, so the node, wherever it sat in its old tree,
// becomes the new root.
JsonDocument::JsonDocument(const JsonNode &node)
{
    if (!node.m_store)
        return;
    m_store = std::make_unique<JsonStore>();
    JsonStoreBuilder builder(*m_store);
    WalkJson(*node.m_store, node.m_index, builder);
}

JsonDocument::JsonDocument(const JsonDocument &other)
    : m_store(other.m_store ? std::make_unique<JsonStore>(*other.m_store) : nullptr)
{
}

// The store itself does not move in memory, so nodes taken from the source stay good for as long
// as the new owner lives; the source is left holding null.
JsonDocument::JsonDocument(JsonDocument &&other) noexcept = default;

JsonDocument &JsonDocument::operator=(const JsonDocument &other)
{
    // Assigning a document to itself would replace its store by an equal copy and leave nodes
    // already taken from it dangling.
    if (this != &other)
        m_store = other.m_store ? std::make_unique<JsonStore>(*other.m_store) : nullptr;
    return *this;
}

JsonDocument &JsonDocument::operator=(JsonDocument &&other) noexcept = default;

JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::parse(std::string_view utf8, std::size_t readable)
{
    std::unique_ptr<JsonStore> store = ParseJsonWithSimd(utf8, readable);
    if (!store)
        store = ParseJsonWithLibrary(utf8); // the library's word on what the fast parse refused
    return JsonDocument(std::move(store));
}

JsonDocument JsonDocument::parse(std::string_view utf8)
{
    // Zero promises nothing about the memory behind the view, whose owner is unknown here.
    return parse(utf8, 0);
}

JsonDocument JsonDocument::parse(const QByteArray &utf8)
{
    // The second argument counts from the start of the text, not from its end: 100 bytes of text
    // with 64 spare give 164.
    const auto size = static_cast<std::size_t>(utf8.size());
    // data_ptr() has no const form; it only reads the buffer's room here.
    return parse(std::string_view(utf8.constData(), size),
                 size + static_cast<std::size_t>(const_cast<QByteArray &>(utf8).data_ptr().freeSpaceAtEnd()));
}

JsonDocument JsonDocument::parse(const QString &text)
{
    return parse(text.toUtf8());
}

JsonDocument JsonDocument::emptyObject()
{
    auto store = std::make_unique<JsonStore>();
    JsonStoreBuilder builder(*store);
    builder.open(JsonKind::Object);
    builder.close();
    return JsonDocument(std::move(store));
}

JsonNode JsonDocument::root() const
{
    // The node borrows the store and does not keep it alive.
    return m_store ? JsonNode(m_store.get(), 0) : JsonNode();
}

}

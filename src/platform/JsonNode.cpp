/*
 * Reads values out of a store through a pointer and an index. NodeOf lets a node without a store
 * pass for null, so the accessors need no check of their own. Named lookups share memberIndex, and
 * only the two operator[] throw on a failed lookup. The conversions accept a value of another kind
 * and fall back to 0, false or an empty string where nothing fits.
 */
#include "JsonNode.h"

#include "JsonBridge.h"
#include "JsonStore.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

namespace kiosk {

namespace {

// The number a text spells, when the whole text is one finite number.
std::optional<double> NumberInText(std::string_view text)
{
    // from_chars ignores the locale and skips no white space, so " 1" and "+1" are refused. The
    // end check refuses "12px", and the finite check refuses "inf" and "nan", which from_chars
    // itself accepts.
    double v = 0;
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString FloatText(double v)
{
    // The largest double has 309 digits in fixed form, so the buffer holds any whole value with
    // its sign.
    char buffer[400];
    const bool whole = std::trunc(v) == v;
    // Catches negative zero as well, which to_chars would write as "-0".
    if (whole && v == 0)
        return QStringLiteral("0");
    // Whole values are written without an exponent, 1e21 as 1 and 21 zeros; others get the
    // shortest text that reads back as the same double, such as 0.1.
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, v);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// The value a node stands for; the default node is null.
const JsonStore::Node &NodeOf(const JsonStore *store, std::uint32_t index)
{
    // Static, because callers keep the returned reference after the call.
    static const JsonStore::Node null{};
    return store ? store->nodes[index] : null;
}

QString Utf8Text(std::string_view key)
{
    return QString::fromUtf8(key.data(), static_cast<int>(key.size()));
}

}

QString JsonNode::name() const
{
    const JsonStore::Node &node = NodeOf(m_store, m_index);
    return node.key == JsonStore::kNoKey ? QString() : Utf8Text(m_store->keyOf(node));
}

int JsonNode::size() const
{
    const JsonStore::Node &node = NodeOf(m_store, m_index);
    // Counts an object's members as well as an array's elements; a scalar has none.
    return JsonStore::isContainer(node) ? static_cast<int>(node.children.count) : 0;
}

std::optional<JsonNode> JsonNode::find(std::string_view key) const
{
    const std::uint32_t member = memberIndex(key);
    // kNoKey doubles as the "not found" index, and a value that is no object gives it too.
    return member == JsonStore::kNoKey ? std::nullopt : std::optional(JsonNode(m_store, member));
}

bool JsonNode::has(std::string_view key) const
{
    return memberIndex(key) != JsonStore::kNoKey;
}

JsonNode JsonNode::operator[](std::string_view key) const
{
    const std::uint32_t member = memberIndex(key);
    if (member != JsonStore::kNoKey)
        return JsonNode(m_store, member);
    // Tells the two failures apart only after the lookup has failed, so a hit pays nothing for it.
    if (!isObject())
        throw JsonError(QStringLiteral("JSON: \"%1\" looked up in a value that is not an object").arg(Utf8Text(key)));
    throw JsonError(QStringLiteral("JSON: key \"%1\" is missing").arg(Utf8Text(key)));
}

JsonNode JsonNode::operator[](int index) const
{
    // size() is 0 for scalars and for a node without a store, so this check also keeps the null
    // store from being used below. On an object the index picks a member by position.
    if (index < 0 || index >= size())
        throw JsonError(QStringLiteral("JSON: index %1 is out of range").arg(index));
    return JsonNode(m_store, m_store->childIndex(m_store->nodes[m_index], static_cast<std::uint32_t>(index)));
}

std::uint32_t JsonNode::memberIndex(std::string_view key) const
{
    const JsonStore::Node &node = NodeOf(m_store, m_index);
    // Must come before the loop, since a node without a store leaves here as null and m_store is
    // not touched.
    if (node.kind != JsonKind::Object)
        return JsonStore::kNoKey;
    // A linear scan in stored order: the first match wins, and each lookup in a large object costs
    // time in proportion to its members.
    for (std::uint32_t i = 0; i < node.children.count; ++i) {
        const std::uint32_t member = m_store->childIndex(node, i);
        if (JsonStore::sameName(m_store->keyOf(m_store->nodes[member]), key))
            return member;
    }
    return JsonStore::kNoKey;
}

bool JsonNode::isNull() const { return NodeOf(m_store, m_index).kind == JsonKind::Null; }
bool JsonNode::isBool() const { return NodeOf(m_store, m_index).kind == JsonKind::Boolean; }
bool JsonNode::isString() const { return NodeOf(m_store, m_index).kind == JsonKind::String; }
bool JsonNode::isArray() const { return NodeOf(m_store, m_index).kind == JsonKind::Array; }
bool JsonNode::isObject() const { return NodeOf(m_store, m_index).kind == JsonKind::Object; }

bool JsonNode::isNumber() const
{
    const JsonKind kind = NodeOf(m_store, m_index).kind;
    return kind == JsonKind::Integer || kind == JsonKind::Unsigned || kind == JsonKind::Float;
}

int JsonNode::asInt() const
{
    const JsonStore::Node &node = NodeOf(m_store, m_index);
    switch (node.kind) {
    case JsonKind::Integer:
        // Clamps instead of wrapping: 3000000000 gives 2147483647.
        return node.integer > INT_MAX ? INT_MAX : node.integer < INT_MIN ? INT_MIN : static_cast<int>(node.integer);
    case JsonKind::Unsigned:
        return node.unsignedInteger > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX
                                                                          : static_cast<int>(node.unsignedInteger);
    default:
        return SaturatedInt(asDouble());
    }
}

double JsonNode::asDouble() const
{
    const JsonStore::Node &node = NodeOf(m_store, m_index);
    switch (node.kind) {
    case JsonKind::Boolean:
    case JsonKind::Integer:
        // Booleans keep their 0 or 1 in the integer field. Beyond 2^53 a double cannot hold every
        // integer, so 9007199254740993 comes out as 9007199254740992.
        return static_cast<double>(node.integer);
    case JsonKind::Unsigned:
        return static_cast<double>(node.unsignedInteger);
    case JsonKind::Float:
        return node.number;
    case JsonKind::String:
        // Text that is not a number gives 0, so the caller cannot tell it from "0".
        return NumberInText(m_store->textOf(node.text)).value_or(0);
    default:
        return 0;
    }
}

bool JsonNode::asBool() const
{
    const JsonStore::Node &node = NodeOf(m_store, m_index);
    // Strings count by their number: "1" is true, but "true" spells no number and is false. Arrays
    // and objects are false even when they have content.
    return node.kind == JsonKind::Boolean ? node.integer != 0 : asDouble() != 0;
}

QString JsonNode::asString() const
{
    const JsonStore::Node &node = NodeOf(m_store, m_index);
    switch (node.kind) {
    case JsonKind::Null:
        return QStringLiteral("null");
    case JsonKind::Boolean:
        return node.integer ? QStringLiteral("true") : QStringLiteral("false");
    case JsonKind::Integer:
        return QString::number(node.integer);
    case JsonKind::Unsigned:
        return QString::number(node.unsignedInteger);
    case JsonKind::Float:
        return FloatText(node.number);
    case JsonKind::String:
        return Utf8Text(m_store->textOf(node.text));
    // Arrays and objects have no plain text form here; toJson() writes them.
    default:
        return QString();
    }
}

// Copies the whole subtree into a library value first, so the cost grows with its size. The output
// is a single line, with non-ASCII characters left as UTF-8.
QByteArray JsonNode::toJson() const
{
    // Text that came from outside may hold broken UTF-8; write it replaced, never throw.
    return QByteArray::fromStdString(
        JsonBridge::value(*this).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}

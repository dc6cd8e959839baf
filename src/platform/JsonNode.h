#pragma once

#include "Format.h"
#include "KioskError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kiosk {

struct JsonStore;

// Raised for malformed JSON text, a missing key and an index out of range.
class JsonError : public KioskError
{
public:
    using KioskError::KioskError;
};

// A read-only view of one value inside a JsonDocument. It is cheap to copy and
// stays valid as long as the document it came from lives and is not changed.
//
// The reads follow the rules every answer reader relies on: a whole-number read
// truncates toward zero and saturates to the int range (NaN gives 0); null reads
// as 0 and as the text "null"; true and false read as 1 and 0; a numeric text
// reads as its number, any other text as 0; a whole number read as text has no
// exponent. Objects and arrays read as 0 and as an empty text.
class JsonNode
{
public:
    JsonNode() = default;

    // The member name when this node was reached through an object; else empty.
    QString name() const;

    // Number of array elements or object members; 0 for a scalar.
    int size() const;

    // True when this is an object holding the key.
    bool has(std::string_view key) const;

    // The member of an object; throws JsonError when the key is missing or this
    // is not an object.
    JsonNode operator[](std::string_view key) const;

    // The member of an object; nothing when the key is missing or this is not an
    // object. One look-up where has() and [] would take two.
    std::optional<JsonNode> find(std::string_view key) const;

    // The element of an array or the member of an object, in document order;
    // throws JsonError when the index is out of range or this is a scalar.
    JsonNode operator[](int index) const;

    bool isNull() const;
    bool isBool() const;
    bool isNumber() const;
    bool isString() const;
    bool isArray() const;
    bool isObject() const;

    int asInt() const;
    double asDouble() const;
    bool asBool() const;
    QString asString() const;

    // The value written as compact JSON text (UTF-8).
    QByteArray toJson() const;

private:
    friend class JsonDocument;
    friend struct JsonBridge;
    JsonNode(const JsonStore *store, std::uint32_t index) : m_store(store), m_index(index) {}
    // The member's node index, or none when this is not an object holding the key.
    std::uint32_t memberIndex(std::string_view key) const;

    const JsonStore *m_store = nullptr; // null for the null value
    std::uint32_t m_index = 0;          // the node within the store
};

}

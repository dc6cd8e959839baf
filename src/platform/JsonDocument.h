#pragma once

#include "JsonNode.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <string_view>

namespace kiosk {

// Readable bytes past the end of a text that let parse read the text where it
// lies; without them it works on a copy.
inline constexpr std::size_t kJsonPadding = 64;

// An owned JSON value tree (keys keep their document order), kept compactly so
// that a parse makes a handful of allocations. Copying copies the whole tree.
// Nodes taken from root() live as long as the document.
class JsonDocument
{
public:
    // A document holding null.
    JsonDocument();
    // A deep copy of the node's value (its name is not kept).
    explicit JsonDocument(const JsonNode &node);
    JsonDocument(const JsonDocument &other);
    JsonDocument(JsonDocument &&other) noexcept;
    JsonDocument &operator=(const JsonDocument &other);
    JsonDocument &operator=(JsonDocument &&other) noexcept;
    ~JsonDocument();

    // Parses UTF-8 text; throws JsonError when it is not one JSON value.
    static JsonDocument parse(std::string_view utf8);
    static JsonDocument parse(const QString &text);
    // Reads the text in place when its buffer holds kJsonPadding bytes past its
    // end (reserve them before the text is filled in).
    static JsonDocument parse(const QByteArray &utf8);
    // A document holding an empty object.
    static JsonDocument emptyObject();

    JsonNode root() const;
    QByteArray toJson() const { return root().toJson(); }

private:
    friend struct JsonBridge;
    explicit JsonDocument(std::unique_ptr<JsonStore> store);
    // `readable` as ParseJsonWithSimd takes it.
    static JsonDocument parse(std::string_view utf8, std::size_t readable);
    std::unique_ptr<JsonStore> m_store; // null holds the null value
};

}

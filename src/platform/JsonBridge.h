#pragma once

// Include from .cpp files only: it pulls in the JSON library, which is slow to
// compile. Lets the code that builds request bodies embed stored JSON values
// and wrap a built value as a document. Both directions copy the value.

#include "JsonDocument.h"

#include <nlohmann/json.hpp>

namespace kiosk {

struct JsonBridge
{
    static nlohmann::ordered_json value(const JsonNode &node);
    static nlohmann::ordered_json value(const JsonDocument &document);
    static JsonDocument document(nlohmann::ordered_json value);
};

}

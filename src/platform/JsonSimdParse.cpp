#include "JsonParse.h"
#include "JsonStoreBuilder.h"

#include <simdjson.h>

namespace kiosk {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Keeps its buffers from one parse to the next on the same thread: a worker
// reads answers of much the same size again and again.
simdjson::dom::parser &ThreadParser()
{
    thread_local simdjson::dom::parser parser;
    return parser;
}

// The parser refused nesting deeper than its limit, so the recursion is bounded.
void Replay(element value, JsonStoreBuilder &builder)
{
    switch (value.type()) {
    case element_type::ARRAY:
        builder.open(JsonKind::Array);
        for (const element child : value.get_array().value_unsafe())
            Replay(child, builder);
        builder.close();
        break;
    case element_type::OBJECT:
        builder.open(JsonKind::Object);
        for (const auto member : value.get_object().value_unsafe()) {
            builder.key(member.key);
            Replay(member.value, builder);
        }
        builder.close();
        break;
    case element_type::INT64: builder.addInteger(value.get_int64().value_unsafe()); break;
    case element_type::UINT64: builder.addUnsigned(value.get_uint64().value_unsafe()); break;
    case element_type::DOUBLE: builder.addFloat(value.get_double().value_unsafe()); break;
    case element_type::STRING: builder.addString(value.get_string().value_unsafe()); break;
    case element_type::BOOL: builder.addBoolean(value.get_bool().value_unsafe()); break;
    case element_type::NULL_VALUE: builder.addNull(); break;
    }
}

}

std::unique_ptr<JsonStore> ParseJsonWithSimd(std::string_view utf8)
{
    element root;
    if (ThreadParser().parse(utf8.data(), utf8.size()).get(root) != simdjson::SUCCESS)
        return nullptr;
    auto store = MakeStoreFor(utf8);
    JsonStoreBuilder builder(*store);
    Replay(root, builder);
    return store;
}

}

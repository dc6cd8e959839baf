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

template<class T>
T Get(element value)
{
    T result{};
    [[maybe_unused]] const auto error = value.get(result);
    return result;
}

// The parser refused nesting deeper than its limit, so the recursion is bounded.
void Replay(element value, JsonStoreBuilder &builder)
{
    // Each get below asks for the type the switch just read, so none fails.
    switch (value.type()) {
    case element_type::ARRAY: {
        simdjson::dom::array array;
        [[maybe_unused]] const auto error = value.get(array);
        builder.open(JsonKind::Array);
        for (const element child : array)
            Replay(child, builder);
        builder.close();
        break;
    }
    case element_type::OBJECT: {
        simdjson::dom::object object;
        [[maybe_unused]] const auto error = value.get(object);
        builder.open(JsonKind::Object);
        for (const simdjson::dom::key_value_pair member : object) {
            builder.key(member.key);
            Replay(member.value, builder);
        }
        builder.close();
        break;
    }
    case element_type::INT64: builder.addInteger(Get<std::int64_t>(value)); break;
    case element_type::UINT64: builder.addUnsigned(Get<std::uint64_t>(value)); break;
    case element_type::DOUBLE: builder.addFloat(Get<double>(value)); break;
    case element_type::STRING: builder.addString(Get<std::string_view>(value)); break;
    case element_type::BOOL: builder.addBoolean(Get<bool>(value)); break;
    case element_type::NULL_VALUE: builder.addNull(); break;
    }
}

}

std::unique_ptr<JsonStore> ParseJsonWithSimd(std::string_view utf8)
{
    // No text is no JSON; the library says so in its words. (The parser would
    // also copy from the null pointer of an empty view.)
    if (utf8.empty())
        return nullptr;
    element root;
    if (ThreadParser().parse(utf8.data(), utf8.size()).get(root) != simdjson::SUCCESS)
        return nullptr;
    auto store = MakeStoreFor(utf8);
    JsonStoreBuilder builder(*store);
    Replay(root, builder);
    return store;
}

}

#include "JsonParse.h"
#include "JsonStoreBuilder.h"

#include <simdjson.h>

namespace kiosk {

namespace {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);

// Deeper texts go to the library, which reads any depth; this also bounds the
// recursion below.
constexpr int kDeepest = 1024;

// Keeps its buffers from one parse to the next on the same thread: a worker
// reads answers of much the same size again and again, and memory touched for
// the first time costs far more than the parse itself (a parser of its own for
// each 6.5 MB page made the parse ten times slower).
ondemand::parser &ThreadParser()
{
    thread_local ondemand::parser parser;
    return parser;
}

void ReplayNumber(ondemand::number number, JsonStoreBuilder &builder)
{
    switch (number.get_number_type()) {
    case ondemand::number_type::signed_integer: builder.addInteger(number.get_int64()); break;
    case ondemand::number_type::unsigned_integer: builder.addUnsigned(number.get_uint64()); break;
    case ondemand::number_type::floating_point_number: builder.addFloat(number.get_double()); break;
    }
}

// A name without escapes is read where it lies in the text (the parser has
// found its closing quote): copying every name of a page out would touch as
// much memory again as the names take.
error_code ReadName(ondemand::field &member, std::string_view &name)
{
    const char *start = member.key().raw();
    const char *end = start;
    while (*end != '"' && *end != '\\')
        ++end;
    if (*end == '"') {
        name = std::string_view(start, static_cast<std::size_t>(end - start));
        return simdjson::SUCCESS;
    }
    return member.unescaped_key().get(name);
}

template<class Value>
error_code Replay(Value &value, JsonStoreBuilder &builder, int depth);

error_code ReplayArray(ondemand::array array, JsonStoreBuilder &builder, int depth)
{
    builder.open(JsonKind::Array);
    for (auto element : array) {
        ondemand::value child;
        if (const error_code error = std::move(element).get(child))
            return error;
        if (const error_code error = Replay(child, builder, depth + 1))
            return error;
    }
    builder.close();
    return simdjson::SUCCESS;
}

error_code ReplayObject(ondemand::object object, JsonStoreBuilder &builder, int depth)
{
    builder.open(JsonKind::Object);
    for (auto field : object) {
        ondemand::field member;
        std::string_view name;
        if (const error_code error = std::move(field).get(member))
            return error;
        if (const error_code error = ReadName(member, name))
            return error;
        builder.key(name);
        if (const error_code error = Replay(member.value(), builder, depth + 1))
            return error;
    }
    builder.close();
    return simdjson::SUCCESS;
}

// The text is read as it is walked, and only values walked are checked: every
// value of the text goes through here, so all of it is checked. Value is a
// document for the root and a value inside it; both answer the same calls.
template<class Value>
error_code Replay(Value &value, JsonStoreBuilder &builder, int depth)
{
    ondemand::json_type type;
    if (const error_code error = value.type().get(type))
        return error;
    if ((type == ondemand::json_type::array || type == ondemand::json_type::object) && depth == kDeepest)
        return simdjson::DEPTH_ERROR;
    error_code error = simdjson::INCORRECT_TYPE; // each kind below sets it
    switch (type) {
    case ondemand::json_type::array: {
        ondemand::array array;
        if (!(error = value.get_array().get(array)))
            error = ReplayArray(array, builder, depth);
        break;
    }
    case ondemand::json_type::object: {
        ondemand::object object;
        if (!(error = value.get_object().get(object)))
            error = ReplayObject(object, builder, depth);
        break;
    }
    case ondemand::json_type::number: {
        ondemand::number number;
        if (!(error = value.get_number().get(number)))
            ReplayNumber(number, builder);
        break;
    }
    case ondemand::json_type::string: {
        std::string_view text;
        if (!(error = value.get_string().get(text)))
            builder.addString(text);
        break;
    }
    case ondemand::json_type::boolean: {
        bool truth = false;
        if (!(error = value.get_bool().get(truth)))
            builder.addBoolean(truth);
        break;
    }
    case ondemand::json_type::null: {
        bool null = false;
        if (!(error = value.is_null().get(null)) && !null)
            error = simdjson::N_ATOM_ERROR;
        if (!error)
            builder.addNull();
        break;
    }
    }
    return error;
}

std::unique_ptr<JsonStore> Parse(simdjson::padded_string_view text)
{
    ondemand::document document;
    if (ThreadParser().iterate(text).get(document) != simdjson::SUCCESS)
        return nullptr;
    auto store = MakeStoreFor(text);
    JsonStoreBuilder builder(*store);
    if (Replay(document, builder, 0) != simdjson::SUCCESS)
        return nullptr;
    // Only a text read to its end is one value; anything after it is no JSON.
    if (document.current_location().error() != simdjson::OUT_OF_BOUNDS)
        return nullptr;
    return store;
}

}

std::unique_ptr<JsonStore> ParseJsonWithSimd(std::string_view utf8, std::size_t readable)
{
    // No text is no JSON; the library says so in its words.
    if (utf8.empty())
        return nullptr;
    simdjson::padded_string copy;
    simdjson::padded_string_view text(utf8, readable);
    if (readable < utf8.size() + kJsonPadding) {
        copy = simdjson::padded_string(utf8);
        text = simdjson::padded_string_view(copy);
    }
    return Parse(text);
}

}

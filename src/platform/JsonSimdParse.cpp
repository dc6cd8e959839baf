#include "JsonParse.h"
#include "JsonStoreBuilder.h"

#include <simdjson.h>

#include <charconv>

namespace kiosk {

namespace {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING);

// Deeper texts go to the library, which reads any depth; this also bounds the
// recursion below. It stays well inside the parser's own limit, which the
// parser only enforces, by aborting, in unoptimised builds.
constexpr int kDeepest = static_cast<int>(simdjson::DEFAULT_MAX_DEPTH / 2);

// Keeps its buffers from one parse to the next on the same thread: a worker
// reads answers of much the same size again and again, and memory touched for
// the first time costs far more than the parse itself (a parser of its own for
// each 6.5 MB page made the parse ten times slower).
ondemand::parser &ThreadParser()
{
    thread_local ondemand::parser parser;
    return parser;
}

// Takes the value out of a read and hands it on, or passes the read's error on.
template<class T, class Read, class Take>
error_code Pass(Read read, Take take)
{
    T value{};
    const error_code error = std::move(read).get(value);
    if (!error)
        take(value);
    return error;
}

// The parser checks a fraction's form, but its value can be far off once the
// digits pass 19 (0.0844674233720368589012 read as 1.66e-4); the standard
// library's reading rounds as the JSON library's does.
template<class Value>
error_code ReadFraction(Value &value, double &number)
{
    std::string_view token;
    if (const error_code error = simdjson::simdjson_result<std::string_view>(value.raw_json_token()).get(token))
        return error;
    if (const error_code error = value.get_double().get(number))
        return error;
    const auto read = std::from_chars(token.data(), token.data() + token.size(), number);
    return read.ec == std::errc() ? simdjson::SUCCESS : simdjson::NUMBER_ERROR;
}

// The number's kind first, then that kind's read: the parser's one-call number
// read gives 0 for a fraction of more than 19 digits.
template<class Value>
error_code ReplayNumber(Value &value, JsonStoreBuilder &builder)
{
    ondemand::number_type kind;
    if (const error_code error = value.get_number_type().get(kind))
        return error;
    switch (kind) {
    case ondemand::number_type::signed_integer:
        return Pass<std::int64_t>(value.get_int64(), [&](std::int64_t n) { builder.addInteger(n); });
    case ondemand::number_type::unsigned_integer:
        return Pass<std::uint64_t>(value.get_uint64(), [&](std::uint64_t n) { builder.addUnsigned(n); });
    case ondemand::number_type::floating_point_number: {
        double number = 0;
        const error_code error = ReadFraction(value, number);
        if (!error)
            builder.addFloat(number);
        return error;
    }
    }
    return simdjson::INCORRECT_TYPE;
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
    switch (type) {
    case ondemand::json_type::array: {
        ondemand::array array;
        if (const error_code error = value.get_array().get(array))
            return error;
        return ReplayArray(array, builder, depth);
    }
    case ondemand::json_type::object: {
        ondemand::object object;
        if (const error_code error = value.get_object().get(object))
            return error;
        return ReplayObject(object, builder, depth);
    }
    case ondemand::json_type::number: return ReplayNumber(value, builder);
    case ondemand::json_type::string:
        return Pass<std::string_view>(value.get_string(), [&](std::string_view text) { builder.addString(text); });
    case ondemand::json_type::boolean:
        return Pass<bool>(value.get_bool(), [&](bool truth) { builder.addBoolean(truth); });
    case ondemand::json_type::null: {
        bool null = false;
        if (const error_code error = value.is_null().get(null))
            return error;
        if (!null)
            return simdjson::N_ATOM_ERROR;
        builder.addNull();
        return simdjson::SUCCESS;
    }
    }
    return simdjson::INCORRECT_TYPE;
}

std::unique_ptr<JsonStore> Parse(simdjson::padded_string_view text)
{
    ondemand::document document;
    if (ThreadParser().iterate(text).get(document) != simdjson::SUCCESS)
        return nullptr;
    // A number that is the whole text is read through a buffer of 21 bytes,
    // and the parser cuts a longer one short instead of refusing it
    // ("-18446744073709551616" came back as -1844674407370955161). A null that
    // is the whole text is checked one byte too far on, past the byte that
    // ends it: "null& " passed, and "null&" passed or not as the buffer's
    // spare room held a blank or not.
    ondemand::json_type rootType;
    if (document.type().get(rootType) != simdjson::SUCCESS || rootType == ondemand::json_type::number
        || rootType == ondemand::json_type::null)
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

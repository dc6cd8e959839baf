// The adapter keeps its own compact copy of a parsed document; these cases
// parse tricky texts both with the adapter and with the library's own document
// type and check that every read sees the same value.
#include "platform/JsonBridge.h"

#include "common/ScaledCount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

using kiosk::JsonBridge;
using kiosk::JsonDocument;
using kiosk::JsonError;
using kiosk::JsonNode;
using Json = nlohmann::ordered_json;

namespace {

// Nested(2, "[", "]", "1") gives [[1]]. Built with loops, it can also make the very deep text used
// further down.
std::string Nested(int depth, const std::string &open, const std::string &close, const std::string &inner)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// An object with more distinct names than the parser's quick repeat check
// tells apart, with two repeats among them.
std::string ManyNames()
{
    // The names k0 to k99 come first, and the comma after the last one leads on to the repeats. A
    // repeated name keeps its first place and takes its last value, so k5 stays sixth and reads
    // "again".
    std::string text = "{";
    for (int i = 0; i < 100; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + R"("k5":"again","k70":[70],"k64":{}})";
}

// How deep the nested documents go. Each member is checked whole once more
// when it is looked up by name, so the check costs the square of the depth:
// under the sanitizers a quarter of it, still far deeper than any answer and
// read by the same parse.
const int kNestedDepth = kiosktest::ScaledCount(400, 100);

// Each text goes through both parameterised tests. The long numbers lie on the edges of the 64-bit
// ranges: 18446744073709551615 is still an unsigned integer, while one more becomes a
// floating-point number.
const std::string kDocuments[] = {
    R"({"tab":"a\tb","quotes":"\"\\\/","controls":"\u0001\u001f\b\f\n\r","nul":"a\u0000b"})",
    R"({"latin":"J\u00e4rvenp\u00e4\u00e4","euro":"\u20ac","pair":"\ud83d\ude00","raw":"äö€😀"})",
    R"({"e":{},"a":[],"n":[[],{},[{}],{"x":[]},[[[]]]]})",
    R"([9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551615,
        18446744073709551616,-9223372036854775809,0,-0,0.0,-0.0,2147483647,2147483648,-2147483649])",
    R"([1e308,-1e308,4.9e-324,2.2250738585072014e-308,1.7976931348623157e308,0.1,1E+2,1e-7,
        123456789012345678901234567890,3.141592653589793,5e-324,1.0000000000000002])",
    R"({"a":1,"b":2,"a":{"x":3},"a":[4]})",
    R"({"o":{"k":1,"k":2},"k":3,"p":{"k":{"k":{"k":1}},"k":2}})",
    R"({"":1,"":2,"a\u0000b":3,"a":4})",
    ManyNames(),
    " \n\t{ \"a\" : [ 1 , 2 ] , \"b\" : { } } \r\n",
    "\"text\"",
    "true",
    "false",
    "null",
    "-5",
    "0.5",
    Nested(kNestedDepth, "[", "]", "1"),
    Nested(kNestedDepth, "{\"d\":", "}", "{\"d\":null,\"d\":[true]}"),
};

// Declared ahead because the two functions call each other, one step down the document at a time.
void ExpectSame(const JsonNode &node, const Json &expected, const std::string &where);

// Reads each member by position and then by name. Going by position also checks the order, which
// ordered_json keeps as in the text.
void ExpectSameMembers(const JsonNode &node, const Json &expected, const std::string &where)
{
    int index = 0;
    for (auto it = expected.begin(); it != expected.end(); ++it, ++index) {
        const std::string path = where + "/" + it.key();
        EXPECT_EQ(node[index].name(), QString::fromStdString(it.key())) << path;
        ExpectSame(node[index], it.value(), path);
        // Stops here if the name is not found, before the lookup below relies on it.
        ASSERT_TRUE(node.has(it.key())) << path;
        // Compares the texts instead of calling ExpectSame again: a second call here would double
        // the work at every level and grow exponentially with depth.
        EXPECT_EQ(node[it.key()].toJson(), node[index].toJson()) << path;
    }
}

// Checks all six kinds first, so a node that answers to two kinds fails, and then compares the
// value by the library's type. The path in "where" tells which part of the document differs.
void ExpectSame(const JsonNode &node, const Json &expected, const std::string &where)
{
    EXPECT_EQ(node.isNull(), expected.is_null()) << where;
    EXPECT_EQ(node.isBool(), expected.is_boolean()) << where;
    EXPECT_EQ(node.isNumber(), expected.is_number()) << where;
    EXPECT_EQ(node.isString(), expected.is_string()) << where;
    EXPECT_EQ(node.isArray(), expected.is_array()) << where;
    EXPECT_EQ(node.isObject(), expected.is_object()) << where;
    switch (expected.type()) {
    case Json::value_t::object:
        // A wrong size ends this call, since the loop over the members would otherwise index past
        // the end.
        ASSERT_EQ(node.size(), static_cast<int>(expected.size())) << where;
        ExpectSameMembers(node, expected, where);
        break;
    case Json::value_t::array:
        ASSERT_EQ(node.size(), static_cast<int>(expected.size())) << where;
        for (int i = 0; i < node.size(); ++i) {
            EXPECT_TRUE(node[i].name().isEmpty()) << where;
            ExpectSame(node[i], expected[static_cast<std::size_t>(i)], where + "/" + std::to_string(i));
        }
        break;
    case Json::value_t::string:
        EXPECT_EQ(node.asString(), QString::fromStdString(expected.get<std::string>())) << where;
        break;
    case Json::value_t::number_integer:
        // Integers are compared as text because a double cannot hold them all: 9223372036854775807
        // would round up to the next power of two.
        EXPECT_EQ(node.asString(), QString::number(expected.get<std::int64_t>())) << where;
        break;
    case Json::value_t::number_unsigned:
        EXPECT_EQ(node.asString(), QString::number(expected.get<std::uint64_t>())) << where;
        break;
    case Json::value_t::number_float: {
        const double value = expected.get<double>();
        EXPECT_EQ(node.asDouble(), value) << where;
        // -0.0 equals 0.0 in the comparison above, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(node.asDouble()), std::signbit(value)) << where;
        break;
    }
    case Json::value_t::boolean:
        EXPECT_EQ(node.asBool(), expected.get<bool>()) << where;
        break;
    // Null has no value to compare; the check of kinds above covers it.
    default:
        break;
    }
}

class JsonDifferential : public testing::TestWithParam<std::string>
{
};

TEST_P(JsonDifferential, ReadsWhatTheLibraryReads)
{
    const Json expected = Json::parse(GetParam());
    const JsonDocument document = JsonDocument::parse(std::string_view(GetParam()));
    ExpectSame(document.root(), expected, "");
    EXPECT_EQ(document.toJson().toStdString(), expected.dump());
    EXPECT_EQ(JsonBridge::value(document), expected);
}

TEST_P(JsonDifferential, CopiesAndConversionsKeepTheValue)
{
    const Json expected = Json::parse(GetParam());
    const JsonDocument document = JsonDocument::parse(std::string_view(GetParam()));
    // Makes the same document in three more ways: copied from a node, assigned over an empty
    // document and converted from the library's type. All of them must read and print alike.
    const JsonDocument copied(document.root());
    JsonDocument assignedTo;
    assignedTo = document;
    const JsonDocument &assigned = assignedTo;
    const JsonDocument bridged = JsonBridge::document(expected);
    for (const JsonDocument *other : {&copied, &assigned, &bridged}) {
        ExpectSame(other->root(), expected, "");
        EXPECT_EQ(other->toJson(), document.toJson());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JsonDifferential, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<std::string> &info) {
                             // Test names may hold letters, digits and underscores, so the index
                             // is used and not the JSON text.
                             return "document" + std::to_string(info.index);
                         });

TEST(JsonDifferential, RefusesWhatTheLibraryRefuses)
{
    // Covers numbers too large for a double, lone surrogates, broken UTF-8, raw control
    // characters, loose grammar and text after the value. The last entry gives its length, since
    // the string would otherwise end at the zero byte.
    const std::string refused[] = {"[1e400]", "[-1e400]", "\"\\ud800\"", "\"\\udc00x\"", "\"\xff\"", "\"\xc3\"",
                                   "[\"\x01\"]", "{\"a\":1,}", "[01]", "[1.]", "[.5]", "[+1]", "{\"a\"}", "[1 2]",
                                   "\"\\x\"", "tru", "[1]x", "null& ", "null&", std::string("[1,\0]", 5)};
    for (const std::string &text : refused) {
        // The library has to refuse the text too, which keeps the list itself honest; std::ignore
        // takes the result that must not be dropped.
        EXPECT_THROW(std::ignore = Json::parse(text), Json::exception) << text;
        EXPECT_THROW(JsonDocument::parse(std::string_view(text)), JsonError) << text;
    }
}

TEST(JsonDifferential, DeepNestingParsesAndCopiesWithoutRecursion)
{
    // At this depth a function calling itself for each level would be likely to run out of stack,
    // so parsing, copying and freeing must work without that.
    constexpr int kDepth = 100000;
    const std::string text = Nested(kDepth, "{\"d\":[", "]}", "7");
    const JsonDocument document = JsonDocument::parse(std::string_view(text));
    // The copy starts at an inner node, so its root is the outermost array and no longer an
    // object.
    const JsonDocument copy(document.root()["d"]);
    JsonNode node = copy.root();
    int arrays = 0;
    // Each pass goes down one array, through the object inside it if there is one. With depth 2
    // the copy is [{"d":[7]}]: the first pass reaches [7], the second reaches 7 and the loop ends
    // with a count of 2.
    for (; node.isArray(); ++arrays)
        node = node[0].isObject() ? node[0]["d"] : node[0];
    EXPECT_EQ(arrays, kDepth);
    EXPECT_EQ(node.asInt(), 7);
}

TEST(JsonDifferential, BuiltTextWithBrokenUtf8IsWrittenReplaced)
{
    // The byte FF can't occur in UTF-8, but a value built in code has not been through the parser
    // that would refuse it. Writing puts U+FFFD, the bytes EF BF BD, in its place instead of
    // throwing. The literal is split because b would otherwise be read as another hex digit.
    const JsonDocument document = JsonBridge::document(Json{{"name", std::string("a\xff" "b")}});
    EXPECT_EQ(document.toJson(), QByteArray("{\"name\":\"a\xef\xbf\xbd" "b\"}"));
}

}

/*
 * Checks how JSON text is parsed, read, copied and written back. Each test parses a text into a
 * JsonDocument, takes its root() and walks by name or position to further nodes, whose reads are
 * compared with expected values. One table drives the scalar conversions, while the other tests
 * cover lookup, size, order, refusals and numbers at the edge of what a double or a 64-bit integer
 * holds. The tests share no changing state, since each parses its own documents.
 */
#include "platform/JsonDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using kiosk::JsonDocument;
using kiosk::JsonError;
using kiosk::JsonNode;

namespace {

// All four reads are made on the same node, so a row also says what a read gives when the kind
// doesn't fit: an object or array gives 0, 0, false and an empty text instead of throwing.
struct ConversionCase
{
    const char *json;
    // Fractions are cut toward zero, so 12.9 gives 12 and -12.9 gives -12. Values outside int stop
    // at its limits: 2147483648 gives INT_MAX.
    int asInt;
    // Quoted text counts as a number only when the whole of it is one: "12.7" gives 12.7, but
    // "12abc" and " 12" give 0.
    double asDouble;
    // This follows the full value and not asInt: 0.5 is true although its int is 0.
    bool asBool;
    // Numbers come back rewritten, as 5.0 gives 5 and 1e3 gives 1000, while quoted text such as
    // "1e10" stays as it was.
    const char *asString;
};

// Every scalar kind through every read, as the answer readers see them.
const ConversionCase kConversions[] = {
    {"0", 0, 0, false, "0"},
    {"42", 42, 42, true, "42"},
    {"-17", -17, -17, true, "-17"},
    {"12.9", 12, 12.9, true, "12.9"},
    {"-12.9", -12, -12.9, true, "-12.9"},
    {"0.5", 0, 0.5, true, "0.5"},
    {"5.0", 5, 5, true, "5"},
    {"-0.0", 0, 0, false, "0"},
    {"1e3", 1000, 1000, true, "1000"},
    {"1e20", INT_MAX, 1e20, true, "100000000000000000000"},
    {"-1e20", INT_MIN, -1e20, true, "-100000000000000000000"},
    {"2147483647", INT_MAX, 2147483647.0, true, "2147483647"},
    {"2147483648", INT_MAX, 2147483648.0, true, "2147483648"},
    {"-2147483649", INT_MIN, -2147483649.0, true, "-2147483649"},
    {"18446744073709551615", INT_MAX, 18446744073709551615.0, true, "18446744073709551615"},
    {"null", 0, 0, false, "null"},
    {"true", 1, 1, true, "true"},
    {"false", 0, 0, false, "false"},
    {"\"12\"", 12, 12, true, "12"},
    {"\"12.7\"", 12, 12.7, true, "12.7"},
    {"\"-3.5\"", -3, -3.5, true, "-3.5"},
    {"\"1e10\"", INT_MAX, 1e10, true, "1e10"},
    {"\"abc\"", 0, 0, false, "abc"},
    {"\"12abc\"", 0, 0, false, "12abc"},
    {"\" 12\"", 0, 0, false, " 12"},
    {"\"nan\"", 0, 0, false, "nan"},
    {"\"inf\"", 0, 0, false, "inf"},
    {"\"\"", 0, 0, false, ""},
    {"\"null\"", 0, 0, false, "null"},
    {"\"J\\u00e4rvenp\\u00e4\\u00e4\"", 0, 0, false, "J\u00e4rvenp\u00e4\u00e4"},
    {"{}", 0, 0, false, ""},
    {"[1,2]", 0, 0, false, ""},
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ConversionCase. A
// failing row then shows its JSON text.
void PrintTo(const ConversionCase &c, std::ostream *os)
{
    *os << c.json;
}

class JsonConversion : public testing::TestWithParam<ConversionCase>
{
};

TEST_P(JsonConversion, ReadsFollowTheRules)
{
    const ConversionCase &c = GetParam();
    const JsonDocument doc = JsonDocument::parse(std::string_view(c.json));
    const JsonNode node = doc.root();
    EXPECT_EQ(node.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(node.asDouble(), c.asDouble);
    EXPECT_EQ(node.asBool(), c.asBool);
    EXPECT_EQ(node.asString(), QString::fromUtf8(c.asString));
}

INSTANTIATE_TEST_SUITE_P(Table, JsonConversion, testing::ValuesIn(kConversions),
                         [](const testing::TestParamInfo<ConversionCase> &info) {
                             // Test names may hold only letters, digits and underscores, which
                             // rules out the JSON text itself. The index is used instead, so a row
                             // inserted in the middle renumbers those after it.
                             return "case" + std::to_string(info.index);
                         });

TEST(JsonNode, LookupByNameThrowsWhenMissingOrNotAnObject)
{
    const JsonDocument doc = JsonDocument::parse(std::string_view(R"({"a": 1, "arr": [1], "s": "x"})"));
    const JsonNode root = doc.root();
    EXPECT_EQ(root["a"].asInt(), 1);
    EXPECT_EQ(root["a"].name(), "a");
    // The lookup itself throws, before any value is read. A missing name and a node that is no
    // object raise the same error type.
    EXPECT_THROW(root["missing"], JsonError);
    EXPECT_THROW(root["arr"]["a"], JsonError);
    EXPECT_THROW(root["s"]["a"], JsonError);
    EXPECT_THROW(root["a"]["a"], JsonError);
}

TEST(JsonNode, HasIsFalseOnAnythingButAnObjectWithTheKey)
{
    const JsonDocument doc = JsonDocument::parse(std::string_view(R"({"a": null, "arr": [{"a": 1}], "n": 3})"));
    const JsonNode root = doc.root();
    // The key counts even though its value is null.
    EXPECT_TRUE(root.has("a"));
    EXPECT_FALSE(root.has("b"));
    // The array's element has an "a", but has() looks only at the node it is called on.
    EXPECT_FALSE(root["arr"].has("a"));
    EXPECT_FALSE(root["n"].has("a"));
    // A node with no document behind it answers false and doesn't throw.
    EXPECT_FALSE(JsonNode().has("a"));
}

TEST(JsonNode, SizeCountsMembersAndElementsOnly)
{
    const JsonDocument doc =
        JsonDocument::parse(std::string_view(R"({"o": {"x": 1, "y": 2}, "a": [1, 2, 3], "s": "text", "n": null})"));
    const JsonNode root = doc.root();
    // Only direct members count: o, a, s and n make 4, and the five values nested in o and a add
    // nothing.
    EXPECT_EQ(root.size(), 4);
    EXPECT_EQ(root["o"].size(), 2);
    EXPECT_EQ(root["a"].size(), 3);
    // A string's size is 0 and not its length of four characters.
    EXPECT_EQ(root["s"].size(), 0);
    EXPECT_EQ(root["n"].size(), 0);
}

TEST(JsonNode, IndexWalksMembersInDocumentOrderWithTheirNames)
{
    const JsonDocument doc = JsonDocument::parse(std::string_view(R"({"zeta": 1, "alpha": 2, "mid": [7, 8]})"));
    const JsonNode root = doc.root();
    // An assertion, because the positions read below exist only if this holds.
    ASSERT_EQ(root.size(), 3);
    EXPECT_EQ(root[0].name(), "zeta");
    EXPECT_EQ(root[1].name(), "alpha");
    EXPECT_EQ(root[1].asInt(), 2);
    // root[2] is the array [7, 8], so its position 1 holds 8. Elements have no name, hence the
    // empty one below.
    EXPECT_EQ(root[2][1].asInt(), 8);
    EXPECT_TRUE(root[2][1].name().isEmpty());
    // Valid positions run from 0 to size() - 1. The number at root[0] has no elements, so even its
    // position 0 throws.
    EXPECT_THROW(root[3], JsonError);
    EXPECT_THROW(root[-1], JsonError);
    EXPECT_THROW(root[0][0], JsonError);
}

TEST(JsonDocument, MalformedTextThrows)
{
    // In turn: no value at all, an unclosed object, a member without a value, a trailing comma, a
    // cut word and a second value after the first.
    for (const char *text : {"", "{", "{\"a\":}", "[1,]", "nul", "{} {}"})
        EXPECT_THROW(JsonDocument::parse(std::string_view(text)), JsonError) << text;
}

TEST(JsonDocument, KeepsKeyOrderAndWritesCompactly)
{
    const JsonDocument doc = JsonDocument::parse(QStringLiteral("{ \"b\" : 1, \"a\" : [ true, null ], \"c\" : \"\u00e4\" }"));
    // Blanks between tokens are gone, b still stands before a, and the letter is written as its
    // two UTF-8 bytes, not as an escape.
    EXPECT_EQ(doc.toJson(), QByteArray("{\"b\":1,\"a\":[true,null],\"c\":\"\xc3\xa4\"}"));
}

TEST(JsonDocument, CopyOfANodeOutlivesItsSource)
{
    JsonDocument copy;
    {
        // This document is destroyed at the end of the block, so the reads after it work only if
        // the copy owns its data.
        const JsonDocument doc = JsonDocument::parse(std::string_view(R"({"settings": {"units": "kg", "sets": [1]}})"));
        // The copied node becomes the root of the new document, so "units" is then reached without
        // passing "settings".
        copy = JsonDocument(doc.root()["settings"]);
    }
    EXPECT_EQ(copy.root()["units"].asString(), "kg");
    EXPECT_EQ(copy.toJson(), QByteArray(R"({"units":"kg","sets":[1]})"));
    // A document that was never parsed has a null root, which differs from an empty object.
    EXPECT_TRUE(JsonDocument().root().isNull());
    EXPECT_EQ(JsonDocument::emptyObject().toJson(), QByteArray("{}"));
}

}

// A text read where it lies ends where its buffer's size says, whatever the
// room past it holds: a number, name or word cut there must not run on.
TEST(JsonDocument, TextReadInPlaceEndsAtItsSize)
{
    // The first six are complete JSON and the rest are not. Either way the outcome must be the
    // same whatever follows the text in memory.
    const char *const texts[] = {"12",  "-1.5",     "true", "\"ab\"", "[1,2]", R"({"ab":1})",
                                 "[1",  "{\"a\"", "tru",  "\"ab",   "null&"};
    // Several of these would carry a text on: "3" turns 12 into 123, "e5" turns -1.5 into -1.5e5,
    // and ",3]" completes "[1".
    const char *const strayRooms[] = {"3", "e5", "\"]}", "e\":2}", ",3]", " "};
    for (const char *text : texts) {
        QString expected;
        try {
            expected = QString::fromUtf8(JsonDocument::parse(std::string_view(text)).toJson());
        } catch (const JsonError &) {
            // A refusal becomes a plain word so that both outcomes compare as strings. JSON output
            // can't equal it, since a JSON string is written with quotes.
            expected = QStringLiteral("refused");
        }
        for (const char *stray : strayRooms) {
            QByteArray buffer;
            // The reserve makes the padding part of the allocation. Without it the loop below
            // would write past the buffer's end.
            buffer.reserve(static_cast<qsizetype>(std::strlen(text) + kiosk::kJsonPadding));
            buffer.append(text);
            // Written into the reserved room, over the text's terminating NUL too.
            char *room = buffer.data() + buffer.size();
            // Repeats the stray text over the whole padding, so "e5" becomes e5e5e5 and so on. The
            // buffer's size still counts the text alone.
            for (std::size_t i = 0; i < kiosk::kJsonPadding; ++i)
                room[i] = stray[i % std::strlen(stray)];
            QString read;
            try {
                read = QString::fromUtf8(JsonDocument::parse(buffer).toJson());
            } catch (const JsonError &) {
                read = QStringLiteral("refused");
            }
            EXPECT_EQ(read, expected) << text << " followed by " << stray;
        }
    }
}

// Fractions of more than 19 digits take the parser's slow road, where its
// readings once gave 0 or a value far off.
TEST(JsonDocument, FractionsOfManyDigitsKeepTheirValue)
{
    const JsonDocument doc = JsonDocument::parse(
        std::string_view("[2.2250738585072010000000002, 1.00000000000000000000000001, 123456789012345678901.5, "
                         "-0.000000000000000000001234567890123, 0.0844674233720368589012345668901234567890]"));
    // Compared exactly below, so a reading off by a single last bit fails.
    const double expected[] = {2.225073858507201, 1.0, 123456789012345678901.5, -1.234567890123e-21,
                               0.084467423372036859};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc.root()[i].asDouble(), expected[i]) << i;
}

// A number read alone is the number read inside a list, however long: a lone
// number once went through the fast parser's own short buffer, which cut it.
TEST(JsonDocument, ANumberAloneReadsAsInsideAList)
{
    // These sit around the 64-bit limits: -9223372036854775808 is the lowest signed value,
    // 18446744073709551615 the highest unsigned one, and -18446744073709551616 lies outside both
    // ranges.
    const char *const numbers[] = {"-92233720349527758070", "-18446744073709551616", "-9223372036854775808",
                                   "18446744073709551615", "12", "-1.5e3",
                                   "-1.0000000000000000000000000000000000000000000000001"};
    for (const char *number : numbers) {
        const std::string list = std::string("[") + number + "]";
        // The two readings are compared with each other as written JSON, so this proves agreement
        // and not the value itself.
        EXPECT_EQ(QString::fromUtf8(JsonDocument::parse(std::string_view(number)).toJson()),
                  QString::fromUtf8(JsonDocument::parse(std::string_view(list)).root()[0].toJson()));
    }
}

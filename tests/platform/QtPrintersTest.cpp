#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A failed comparison shows Qt's texts as text: the shared printers reach
// this program as they reach every test program.
TEST(QtPrintersTest, TextsPrintQuotedWithWhatATerminalHidesEscaped)
{
    EXPECT_EQ(testing::PrintToString(QStringLiteral("mach-api/visits/500/")), "\"mach-api/visits/500/\"");
    EXPECT_EQ(testing::PrintToString(QString::fromUtf8("P\xC3\xA4ivi \"P\"\\\n\t\x01")),
              "\"P\xC3\xA4ivi \\\"P\\\"\\\\\\n\\t\\x01\"");
    EXPECT_EQ(testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
    EXPECT_EQ(testing::PrintToString(QStringList{}), "{}");
    EXPECT_EQ(testing::PrintToString(QByteArray(R"({"user":77})")), R"("{\"user\":77}")");
    // Bytes that are not UTF-8 (a card image) are escaped, each of them.
    EXPECT_EQ(testing::PrintToString(QByteArray::fromHex("61ffc3a400")), "\"a\\xff\\xc3\\xa4\\x00\"");
}

}

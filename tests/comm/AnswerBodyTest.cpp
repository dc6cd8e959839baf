/*
 * Checks how the raw bytes of an answer turn into text and a JSON document, and how the text's
 * length is compared with a limit.
 */
#include "comm/AnswerBody.h"

#include <gtest/gtest.h>

namespace {

using kiosk::AnswerBody;

TEST(AnswerBodyTest, ABodyWithBrokenUtf8ReadsAsItsDecodedText)
{
    // The byte E4 opens a three-byte sequence that "r" does not continue, so it decodes to U+FFFD.
    // Inside a string JSON accepts that character; outside one, as below, parsing fails.
    const AnswerBody inString(QByteArray(R"({"name": "J)" "\xe4" R"(rvi"})"));
    ASSERT_NE(inString.document(), nullptr) << inString.parseError().toStdString();
    EXPECT_EQ(inString.document()->root()["name"].asString(), QStringLiteral("J\uFFFDrvi"));
    EXPECT_TRUE(inString.parseError().isEmpty());
    EXPECT_EQ(inString.text(), QStringLiteral("{\"name\": \"J\uFFFDrvi\"}"));

    const AnswerBody outsideStrings(QByteArray("{\"n\": 1\xe4}"));
    EXPECT_EQ(outsideStrings.document(), nullptr);
    EXPECT_FALSE(outsideStrings.parseError().isEmpty());
}

TEST(AnswerBodyTest, AReceivedBodyEndsAtItsFirstNul)
{
    // The length is given because the literal holds a NUL: 6 bytes of "[1, 2]", the NUL and 3
    // bytes of "[3]" make 10.
    const AnswerBody body(QByteArray("[1, 2]\0[3]", 10));
    EXPECT_EQ(body.text(), QStringLiteral("[1, 2]"));
    ASSERT_NE(body.document(), nullptr);
    EXPECT_EQ(body.document()->root().size(), 2);
}

// The length counted in UTF-16 units, as the decoded text has it, for every
// width of character around the byte counts where the count cannot decide.
TEST(AnswerBodyTest, ShorterThanCountsTheDecodedText)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("[]"),
        QStringLiteral("123456789"),
        QStringLiteral("1234567890"),
        QString(9, QChar(0xE4)),
        QString(10, QChar(0xE4)),
        QString(9, QChar(0x20AC)),
        QString(10, QChar(0x20AC)),
        QStringLiteral("\U0001F3CB\U0001F3CB\U0001F3CB\U0001F3CB"),
        QStringLiteral("\U0001F3CB\U0001F3CB\U0001F3CB\U0001F3CB\U0001F3CB"),
    };
    for (const QString &text : cases) {
        // Bytes and units differ: nine U+20AC take 27 bytes but 9 units, so they are shorter than
        // 10. Five U+1F3CB take 20 bytes and 10 units, two each, so they are not.
        const AnswerBody body(text.toUtf8());
        EXPECT_EQ(body.textShorterThan(10), text.size() < 10) << text.toStdString();
    }
}

}

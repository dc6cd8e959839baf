/*
 * Checks loading a translation file and finding texts in it. LoadTranslationFile fills a string
 * with the file's decoded content, and GetControlText then searches that string for a quoted
 * section name and a tag within its block. A missing key gives an empty text, while a missing
 * section or a failed load raises KioskError.
 */
#include "platform/KioskError.h"
#include "platform/TextCtrl.h"
#include "common/NamedCase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The base comes first in the braces, so the first value of each case is its name.
struct LookupCase : kiosktest::NamedCase
{
    QString text;
    QString section;
    QString key;
    QString expected;
};

// Both sections hold lblCaption, so a lookup that ignored the section would return the wrong
// caption.
const QString kFile = QStringLiteral(
    "<KioskTranslation>\n"
    "<Control Name=\"Form\">\n"
    "  <lblCaption>Caption text</lblCaption>\n"
    "  <_EMPTY></_EMPTY>\n"
    "  <_SPACED >spaced</_SPACED>\n"
    "  <_MULTI>line one\n  line two &amp;</_MULTI>\n"
    "</Control>\n"
    "<Control Name=\"Other\"><lblCaption>Other caption</lblCaption></Control>\n");

class TextCtrlLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(TextCtrlLookup, FindsTheTextBetweenTheTags)
{
    const LookupCase &c = GetParam();
    // Starts with old content, so a lookup that finds nothing must clear the result to pass.
    QString result = QStringLiteral("stale");
    TextCtrl::GetControlText(result, c.text, c.section, c.key);
    EXPECT_EQ(result, c.expected);
}

// A block runs from the first quoted section name to the next closing Control tag. In
// earlier_quoted_name_starts_block that closing tag comes before k, so k isn't found. In
// longer_key_first, lblHelp must not match the start of lblHelpText.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCtrlLookup,
    testing::Values(
        LookupCase{"plain", kFile, "Form", "lblCaption", "Caption text"},
        LookupCase{"second_section", kFile, "Other", "lblCaption", "Other caption"},
        LookupCase{"missing_key", kFile, "Form", "lblNothing", ""},
        LookupCase{"empty_value", kFile, "Form", "_EMPTY", ""},
        LookupCase{"blank_before_bracket", kFile, "Form", "_SPACED", "spaced"},
        LookupCase{"kept_as_is", kFile, "Form", "_MULTI", "line one\n  line two &amp;"},
        LookupCase{"key_only_in_other_section", kFile, "Other", "_EMPTY", ""},
        LookupCase{"longer_key_first",
                   "\"S\" <lblHelpText>long</lblHelpText><lblHelp>short</lblHelp></Control>", "S",
                   "lblHelp", "short"},
        LookupCase{"earlier_quoted_name_starts_block",
                   "<a>\"S\"</a></Control> \"S\" <k>late</k></Control>", "S", "k", ""},
        LookupCase{"no_closing_control", "\"S\" <k>v</k>", "S", "k", ""},
        LookupCase{"case_sensitive_key", kFile, "Form", "lblcaption", ""}),
    kiosktest::CaseName{});

TEST(TextCtrl, MissingSectionRaisesWithItsName)
{
    QString result;
    try {
        TextCtrl::GetControlText(result, kFile, QStringLiteral("ErrorFrm"), QStringLiteral("_OK"));
        // Reached only when the lookup returns normally, which would otherwise pass unnoticed.
        FAIL() << "no error raised";
    } catch (const kiosk::KioskError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Error: \"ErrorFrm\" not found!"));
    }
}

TEST(TextCtrl, LookupBeforeAnyLoadRaises)
{
    // An empty text holds no section, so it fails as a missing section does.
    QString empty;
    QString result;
    EXPECT_THROW(TextCtrl::GetControlText(result, empty, QStringLiteral("Form"), QStringLiteral("k")),
                 kiosk::KioskError);
}

// Each test gets its own fixture, and so a new directory and an empty text.
class TextCtrlLoad : public testing::Test
{
protected:
    // The file closes when this returns, so its content is on disk before the path is used.
    // ASSERT_TRUE can't be used in a function that returns a value.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
    QString text;
};

TEST_F(TextCtrlLoad, DecodesUtf8UpToTheFirstNul)
{
    static const char content[] = "KioskTranslation \"S\" <k>\xc3\xa4</k></Control>\0junk";
    // The explicit length keeps the inner NUL and the junk after it, and drops only the literal's
    // own ending NUL.
    const QString path = write("a.xml", QByteArray(content, sizeof content - 1));
    EXPECT_TRUE(TextCtrl::LoadTranslationFile(text, path));
    QString result;
    TextCtrl::GetControlText(result, text, QStringLiteral("S"), QStringLiteral("k"));
    EXPECT_EQ(result, QStringLiteral("ä"));
    EXPECT_FALSE(text.contains(QStringLiteral("junk")));
}

TEST_F(TextCtrlLoad, FailedLoadRaisesAndKeepsThePreviousLanguage)
{
    ASSERT_TRUE(TextCtrl::LoadTranslationFile(text, write("good.xml", "KioskTranslation \"S\"")));
    const QString before = text;

    // The file exists but lacks the marker. The text must stay as it was, here and when the file
    // is missing.
    EXPECT_THROW(TextCtrl::LoadTranslationFile(text, write("bad.xml", "no marker")), kiosk::KioskError);
    EXPECT_EQ(text, before);
    EXPECT_THROW(TextCtrl::LoadTranslationFile(text, dir.filePath("missing.xml")), kiosk::KioskError);
    EXPECT_EQ(text, before);
}

TEST_F(TextCtrlLoad, MarkerWithoutSectionsLoadsButEveryLookupRaises)
{
    // A UTF-8 byte order mark may stand before the marker. Loading doesn't require a section, so
    // the error appears only at lookup.
    ASSERT_TRUE(TextCtrl::LoadTranslationFile(text, write("m.xml", "\xef\xbb\xbfKioskTranslation")));
    QString result;
    EXPECT_THROW(TextCtrl::GetControlText(result, text, QStringLiteral("S"), QStringLiteral("k")),
                 kiosk::KioskError);
}

}

/*
 * Checks that each shipped language file has the sections, keys and placeholders of the English
 * one, and that the kiosk's lookup returns each key's own text. TranslationProblems compares the
 * keys of two texts in both directions and passes the shared ones to compareTexts. It runs over
 * the shipped files and also over a small English text with planted faults, which shows that it
 * finds them. LookupsThatMissTheirTags checks the lookup against QXmlStreamReader instead.
 */
#include "common/LanguageFiles.h"
#include "platform/KioskError.h"
#include "platform/TextCtrl.h"
#include "common/NamedCase.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <gmock/gmock.h>

namespace {

// Goes through the kiosk's own GetControlText, which fills its first argument, so the tests
// compare what a screen would get.
QString lookup(const QString &text, const QString &section, const QString &key)
{
    QString result;
    TextCtrl::GetControlText(result, text, section, key);
    return result;
}

// What the code puts into or beside a text: "%1" and "%d" style arguments, and
// the blanks and line breaks at either end that join it to the next piece.
QStringList placeholdersOf(const QString &text)
{
    // A run of digits or a single letter: "%12" is one argument, "%d" another, and the percent
    // sign in "50 %" is none.
    static const QRegularExpression argument(QStringLiteral("%(\\d+|[a-zA-Z])"));
    QStringList found;
    for (const QRegularExpressionMatch &m : argument.globalMatch(text))
        found << m.captured();
    // "Visits left: " gives "trailing ' '" below. A line break is spelled \n so that the problem
    // stays on one line.
    if (!text.isEmpty() && text.front().isSpace())
        found << QStringLiteral("leading '%1'").arg(text.front() == u'\n' ? QStringLiteral("\\n") : text.front());
    if (!text.isEmpty() && text.back().isSpace())
        found << QStringLiteral("trailing '%1'").arg(text.back() == u'\n' ? QStringLiteral("\\n") : text.back());
    return found;
}

void compareTexts(const QString &english, const QString &translation, const QString &section, const QString &key,
                  QStringList &problems)
{
    const QString where = section + QLatin1Char('/') + key;
    const QString original = lookup(english, section, key);
    const QString translated = lookup(translation, section, key);
    // An emptied "%1 of %2" is reported three times: as empty text, lost %1 and lost %2. Where the
    // English text is empty too, nothing is reported.
    if (!original.isEmpty() && translated.isEmpty())
        problems << where + QStringLiteral(": empty text");
    // Only presence counts: a translation may put %2 before %1, as its grammar needs, or hold more
    // placeholders than English.
    for (const QString &placeholder : placeholdersOf(original)) {
        if (!placeholdersOf(translated).contains(placeholder))
            problems << where + QStringLiteral(": lost ") + placeholder;
    }
}

// Every difference of a translation from English that a member would see as a
// missing, stray or broken text.
std::vector<std::string> TranslationProblems(const QString &english, const QString &translation)
{
    QStringList problems;
    // languageFileKeys adds problems of its own to the list, such as a key that stands twice or
    // markup that is not well-formed.
    const kiosktest::LanguageKeys englishKeys = kiosktest::languageFileKeys(english, problems);
    const kiosktest::LanguageKeys translatedKeys = kiosktest::languageFileKeys(translation, problems);
    for (const auto &[section, keys] : englishKeys) {
        const auto translatedSection = translatedKeys.find(section);
        if (translatedSection == translatedKeys.end()) {
            problems << section + QStringLiteral(": missing section");
            // One report stands for the whole section; its keys are not listed one by one.
            continue;
        }
        for (const QString &key : keys) {
            if (!translatedSection->second.contains(key))
                problems << section + QLatin1Char('/') + key + QStringLiteral(": missing key");
            else
                compareTexts(english, translation, section, key, problems);
        }
        // The other direction: keys only the translation has.
        for (const QString &key : translatedSection->second) {
            if (!keys.contains(key))
                problems << section + QLatin1Char('/') + key + QStringLiteral(": extra key");
        }
    }
    for (const auto &[section, keys] : translatedKeys) {
        if (!englishKeys.contains(section))
            problems << section + QStringLiteral(": extra section");
    }
    std::vector<std::string> named;
    for (const QString &problem : problems)
        named.push_back(problem.toStdString());
    return named;
}

TEST(LanguageFiles, EveryShippedFileHasEnglishKeysWithTheirPlaceholders)
{
    const QString english = kiosktest::loadShippedLanguage(QStringLiteral("English.xml"));
    const QStringList files = kiosktest::shippedLanguageFiles();
    // A wrong or empty folder would otherwise pass, as the loop would have nothing to check.
    ASSERT_GE(files.size(), 2);
    for (const QString &file : files) {
        try {
            EXPECT_THAT(TranslationProblems(english, kiosktest::loadShippedLanguage(file)), testing::IsEmpty())
                << file.toStdString();
        } catch (const kiosk::KioskError &e) {
            // A file that cannot be loaded fails under its own name, and the files after it are
            // still checked.
            ADD_FAILURE() << file.toStdString() << ": " << e.message().toStdString();
        }
    }
}

// Each key's text as an XML reader finds it between the key's own tags (its
// first element in the first section of each name, as the lookup takes),
// beside the text the lookup returns where the two differ.
std::vector<std::string> LookupsThatMissTheirTags(const QString &text)
{
    std::vector<std::string> misses;
    QXmlStreamReader xml(text);
    QString section;
    QSet<QString> seenSections;
    QSet<QString> seenKeys;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Control")) {
            section = xml.attributes().value(QLatin1String("Name")).toString();
            // A section name seen before leaves `section` empty, so the keys of the repeated
            // section are skipped until the next Control.
            if (seenSections.contains(section))
                section.clear();
            seenSections.insert(section);
            seenKeys.clear();
            continue;
        }
        const QString key = xml.name().toString();
        // The root element is skipped here too, as no Control has been met yet.
        if (section.isEmpty() || seenKeys.contains(key))
            continue;
        seenKeys.insert(key);
        // Reads on through the key's end tag, so the loop continues with the next key.
        const QString expected = xml.readElementText();
        const QString found = lookup(text, section, key);
        if (found != expected)
            misses.push_back((section + QLatin1Char('/') + key + QStringLiteral(": \"") + found.left(60)
                              + QStringLiteral("\" for \"") + expected.left(60) + QLatin1Char('"'))
                                 .toStdString());
    }
    return misses;
}

// A key that begins another, longer key of its section ("_FAILED_TO_WRITE"
// and "_FAILED_TO_WRITE_NO_READER") still reads its own text.
TEST(LanguageFiles, EveryKeyReadsTheTextBetweenItsOwnTags)
{
    const QStringList files = kiosktest::shippedLanguageFiles();
    ASSERT_GE(files.size(), 2);
    for (const QString &file : files)
        EXPECT_THAT(LookupsThatMissTheirTags(kiosktest::loadShippedLanguage(file)), testing::IsEmpty())
            << file.toStdString();
}

// A whole translated file with one fault, and the only problem it may give.
struct PlantedFault : kiosktest::NamedCase
{
    QString translation;
    std::string problem;
};

const QString kEnglish = QStringLiteral(
    "<KioskTranslation>\n"
    "<Control Name=\"Form\">\n"
    "  <lblLeft>Visits left: </lblLeft>\n"
    "  <_COUNT>%1 of %2</_COUNT>\n"
    "  <_LINES>\nfirst line</_LINES>\n"
    "  <_EMPTY></_EMPTY>\n"
    "</Control>\n"
    "<Control Name=\"Other\"><_OK>OK</_OK></Control>\n"
    "</KioskTranslation>\n");

QString planted(const QString &from, const QString &to)
{
    // The copy first gets a German text, so `from` must match what stands after that: "übrig: <"
    // is found, "left: <" is not. A `from` that is not found plants no fault, and its case fails.
    QString text = QString(kEnglish).replace(QStringLiteral("Visits left"), QStringLiteral("Besuche übrig"));
    return text.replace(from, to);
}

class LanguageFileFaults : public testing::TestWithParam<PlantedFault> {};

TEST_P(LanguageFileFaults, AreNamedWithSectionAndKey)
{
    // ElementsAre allows exactly this one problem, so a fault that also raised a second report
    // would fail.
    EXPECT_THAT(TranslationProblems(kEnglish, GetParam().translation), testing::ElementsAre(GetParam().problem));
}

// Each edit touches one thing: "%1 of %2" turned into "%1 von" keeps %1, so only %2 is lost. The
// added section holds no keys and is reported by its name alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFileFaults,
    testing::Values(
        PlantedFault{"missing_key", planted("  <_COUNT>%1 of %2</_COUNT>\n", ""), "Form/_COUNT: missing key"},
        PlantedFault{"extra_key", planted("<_OK>OK</_OK>", "<_OK>OK</_OK><_NO>Nein</_NO>"), "Other/_NO: extra key"},
        PlantedFault{"missing_section", planted("<Control Name=\"Other\"><_OK>OK</_OK></Control>\n", ""),
                     "Other: missing section"},
        PlantedFault{"extra_section", planted("</KioskTranslation>", "<Control Name=\"New\"></Control></KioskTranslation>"),
                     "New: extra section"},
        PlantedFault{"lost_argument", planted("%1 of %2", "%1 von"), "Form/_COUNT: lost %2"},
        PlantedFault{"lost_trailing_blank", planted("übrig: <", "übrig:<"), "Form/lblLeft: lost trailing ' '"},
        PlantedFault{"lost_leading_line_break", planted("<_LINES>\n", "<_LINES>"), "Form/_LINES: lost leading '\\n'"},
        PlantedFault{"empty_text", planted("<_OK>OK</_OK>", "<_OK></_OK>"), "Other/_OK: empty text"},
        PlantedFault{"key_twice", planted("<_OK>OK</_OK>", "<_OK>OK</_OK><_OK>Okay</_OK>"), "Other/_OK: twice"}),
    kiosktest::CaseName{});

TEST(LanguageFileFaults, BrokenMarkupIsNamedWithItsLine)
{
    // Contains, not ElementsAre: other problems may follow from markup that breaks off early.
    EXPECT_THAT(TranslationProblems(kEnglish, planted("</lblLeft>", "</lblLeftX>")),
                testing::Contains(testing::StartsWith("not well-formed at line 3")));
}

TEST(LanguageFileFaults, TranslationOfEmptyEnglishTextMayStayEmpty)
{
    // Replacing nothing with nothing plants no fault; _EMPTY is empty in both texts and must not
    // be reported.
    EXPECT_THAT(TranslationProblems(kEnglish, planted("", "")), testing::IsEmpty());
}

}

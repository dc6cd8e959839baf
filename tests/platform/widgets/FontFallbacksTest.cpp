/*
 * Installs the font fallbacks for a language file and checks which family then draws Han
 * characters and which draws Latin letters. The fallbacks apply to the whole program, so each test
 * ends with a call that names no file, and its last language is not left to later tests.
 */
#include "common/ui/HanShapes.h"
#include "platform/widgets/FontFallbacks.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(FontFallbacks, HanCharactersFollowTheLanguageFileAndItsChanges)
{
    const struct
    {
        const char *file;
        const char *family;
    } cases[] = {
        {"China.xml", "Noto Sans CJK SC"}, {"Korea.xml", "Noto Sans CJK KR"}, {"Japan.xml", "Noto Sans CJK JP"},
        {"english.xml", "Noto Sans CJK JP"}, {"korea.XML", "Noto Sans CJK KR"},
    };
    for (const auto &c : cases) {
        // Each pass installs over the one before, so a fallback left from the previous language
        // would fail the next case.
        kiosk::InstallFontFallbacks(QString::fromLatin1(c.file));
        // The screens name these; those that name none take the application's font.
        for (const QString &named : {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                     QStringLiteral("Tahoma"), QGuiApplication::font().family()}) {
            QFont font(named);
            font.setPixelSize(24);
            EXPECT_EQ(formstest::HanFamily(font), QString::fromLatin1(c.family)) << c.file << " " << named.toStdString();
        }
    }
    kiosk::InstallFontFallbacks();
}

TEST(FontFallbacks, LatinLettersKeepTheFontTheSystemGivesForAMissingFamily)
{
    // Arial is not installed; its Latin letters must not take the Chinese font.
    kiosk::InstallFontFallbacks(QStringLiteral("China.xml"));
    // QFontInfo tells the family really used, not the one asked for.
    for (const char *named : {"Liberation Sans", "Arial", "Tahoma"})
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(named))).family().contains(QLatin1String("CJK")), false)
            << named;
    kiosk::InstallFontFallbacks();
}

}

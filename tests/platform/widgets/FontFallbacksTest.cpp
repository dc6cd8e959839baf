#include "platform/widgets/FontFallbacks.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The family that draws the text's first character in a Liberation font.
QString DrawingFamily(const QString &text)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

// "直" is drawn differently in Chinese, Japanese and Korean.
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
        kiosk::InstallFontFallbacks(QString::fromLatin1(c.file));
        EXPECT_EQ(DrawingFamily(QStringLiteral("直")), QString::fromLatin1(c.family)) << c.file;
    }
    kiosk::InstallFontFallbacks();
}

}

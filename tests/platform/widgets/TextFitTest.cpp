#include "platform/widgets/TextFit.h"

#include "common/NamedCase.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct NameCase : kiosktest::NamedCase
{
    QString text;
};

// Program names three tile lines long: with blanks, and in scripts written
// without them, where a name breaks between characters (Chinese, Japanese) or
// between words its dictionary knows (Thai).
const NameCase kLongNames[] = {
    {{"english"}, QStringLiteral("Strength base winter, upper and lower body, slow")},
    {{"thai"}, QStringLiteral("โปรแกรมเสริมสร้างความแข็งแรงฤดูหนาวส่วนบนและส่วนล่างของร่างกาย")},
    {{"chinese"}, QStringLiteral("冬季力量基础训练上半身和下半身慢速")},
    {{"japanese"}, QStringLiteral("冬の筋力トレーニング上半身と下半身ゆっくり")},
};

QString WithoutBlanks(QString text)
{
    return text.remove(u' ').remove(u'\n');
}

TEST(TextFitTest, ALongNameTakesBothLinesBeforeItsEllipsis)
{
    QFont font;
    font.setPixelSize(24);
    const QFontMetrics metrics(font);
    const QString ellipsis(QChar(0x2026));
    for (const NameCase &name : kLongNames) {
        SCOPED_TRACE(name.name);
        const int width = metrics.horizontalAdvance(name.text) / 3;
        const QStringList lines = kiosk::FitToLines(name.text, metrics, width, 2).split(u'\n');
        ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
        EXPECT_FALSE(lines[0].endsWith(ellipsis));
        EXPECT_GT(metrics.horizontalAdvance(lines[0]), width / 2) << "the first line is used";
        EXPECT_TRUE(lines[1].endsWith(ellipsis));
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        // What shows is the name's start, in order, nothing left out between the lines.
        QString shown = WithoutBlanks(lines.join(QString()));
        shown.chop(1);
        EXPECT_TRUE(WithoutBlanks(name.text).startsWith(shown)) << shown.toStdString();
    }
}

TEST(TextFitTest, ANameThatFitsOrHasNoPlaceToBreakTakesOneLine)
{
    QFont font;
    font.setPixelSize(24);
    const QFontMetrics metrics(font);
    const QString word = QStringLiteral("Oberkörperkräftigungsprogramm");
    const int width = metrics.horizontalAdvance(word) / 2;
    EXPECT_EQ(kiosk::FitToLines(word, metrics, width, 2), metrics.elidedText(word, Qt::ElideRight, width));
    EXPECT_EQ(kiosk::FitToLines(QStringLiteral("  Leg   press "), metrics, width, 2), QStringLiteral("Leg press"));
}

}

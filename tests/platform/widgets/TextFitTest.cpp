#include "platform/widgets/TextFit.h"

#include "common/NamedCase.h"
#include "common/ui/PaintedText.h"
#include "platform/widgets/StringGrid.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSize>
#include <QStringList>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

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
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

// The face the tests fit names in.
QFont NameFont()
{
    QFont font;
    font.setPixelSize(24);
    return font;
}

const QString kEllipsis(QChar(0x2026));

TEST(TextFitTest, ALongNameTakesBothLinesBeforeItsEllipsis)
{
    const QFont font = NameFont();
    const QFontMetrics metrics(font);
    for (const NameCase &name : kLongNames) {
        SCOPED_TRACE(name.name);
        const int width = metrics.horizontalAdvance(name.text) / 3;
        const QStringList lines = kiosk::FitToLines(name.text, metrics, width, 2).split(u'\n');
        ASSERT_EQ(lines.size(), 2) << lines.join(u'|').toStdString();
        EXPECT_FALSE(lines[0].endsWith(kEllipsis));
        EXPECT_GT(metrics.horizontalAdvance(lines[0]), width / 2) << "the first line is used";
        EXPECT_TRUE(lines[1].endsWith(kEllipsis));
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


struct KoreanCase : kiosktest::NamedCase
{
    QString text;
    // The line's room: the width of this start of the text.
    QString room;
    int maxLines;
    // The lines before the last, and how the last one starts.
    QStringList firstLines;
    QString lastStart;
};

// Korean puts blanks between its words and breaks there; a word longer than
// the line breaks between two syllables, and the last line ends in "…".
const KoreanCase kKoreanCases[] = {
    {{"a_blank_in_reach"}, QStringLiteral("중급 필라테스와 코어"), QStringLiteral("중급 필라테"), 3,
     {QStringLiteral("중급"), QStringLiteral("필라테스와")}, QStringLiteral("코어")},
    {{"a_word_longer_than_the_line"}, QStringLiteral("필라테스와요가스트레칭"), QStringLiteral("필라테스"), 2,
     {QStringLiteral("필라테스")}, QStringLiteral("와요")},
    {{"a_blank_then_a_long_word"}, QStringLiteral("중급 필라테스와요가스트레칭"), QStringLiteral("중급 필라테"), 3,
     {QStringLiteral("중급"), QStringLiteral("필라테스와")}, QStringLiteral("요가")},
};

TEST(TextFitTest, KoreanBreaksAtItsBlanksAndInsideAWordOnlyWhenItIsLongerThanTheLine)
{
    QFont font;
    font.setPixelSize(24);
    const QFontMetrics metrics(font);
    for (const KoreanCase &c : kKoreanCases) {
        SCOPED_TRACE(c.name);
        const int width = metrics.horizontalAdvance(c.room);
        const QString fitted = kiosk::FitToLines(c.text, metrics, width, c.maxLines);
        QStringList lines = fitted.split(u'\n');
        ASSERT_EQ(lines.size(), c.firstLines.size() + 1) << fitted.toStdString();
        const QString last = lines.takeLast();
        EXPECT_EQ(lines, c.firstLines);
        EXPECT_TRUE(last.startsWith(c.lastStart)) << last.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(last), width) << last.toStdString();
    }
}

// The height of the lines as QTextLayout sets them, each line as tall as the
// fonts of its glyph runs.
qreal LaidOutHeight(const QString &text, const QFont &font)
{
    qreal height = 0;
    for (const QString &line : text.split(u'\n')) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        const QTextLine laidOut = layout.createLine();
        layout.endLayout();
        height += laidOut.height() + QFontMetricsF(font).leading();
    }
    return height;
}

// Two lines of a tile name's room hold Latin, one only of Thai and of Han,
// kana and Hangul, whose fallback fonts draw taller lines.
TEST(TextFitTest, ANameTakesTheLinesItsScriptsFontsLeaveRoomFor)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    const QFontMetrics metrics(font);
    const QSize room(212, int(std::ceil(2 * LaidOutHeight(QStringLiteral("Ag"), font))));
    const NameCase korean{{"korean"}, QStringLiteral("겨울 근력 기초 훈련 상체와 하체 천천히 그리고 스트레칭")};
    std::vector<NameCase> names(std::begin(kLongNames), std::end(kLongNames));
    names.push_back(korean);
    for (const NameCase &name : names) {
        SCOPED_TRACE(name.name);
        const QString fitted = kiosk::FitToRoom(name.text, font, room, 2);
        const int lines = int(fitted.count(u'\n')) + 1;
        EXPECT_EQ(lines, name.name == "english" ? 2 : 1) << fitted.toStdString();
        EXPECT_LE(LaidOutHeight(fitted, font), room.height()) << fitted.toStdString();
        EXPECT_TRUE(fitted.endsWith(QChar(0x2026))) << fitted.toStdString();
        EXPECT_EQ(kiosk::DrawnHeight(fitted, font) > lines * metrics.lineSpacing(), name.name != "english")
            << "a fallback script's lines are taller than the font's own";
    }
}

// Names whose cut may fall just after a blank or a mark of punctuation of
// their script: Latin commas, slashes and full stops, the ideographic comma,
// full stop and space, the full-width comma, Thai's blanks between phrases
// and its repetition mark (a letter, which stays).
const NameCase kPunctuatedNames[] = {
    {{"finnish"}, QStringLiteral("Talven / voimaharjoittelu, kevät ja kesä")},
    {{"english"}, QStringLiteral("Core. Balance, mobility - and (slow) breath")},
    {{"thai"}, QStringLiteral("โปรแกรมฤดูหนาว ค่อยๆ เพิ่มน้ำหนัก ส่วนบน")},
    {{"chinese"}, QStringLiteral("冬季力量训练，上半身、下半身。慢速")},
    {{"japanese"}, QStringLiteral("冬の筋力、上半身。下半身　ゆっくり")},
    {{"korean"}, QStringLiteral("겨울 근력, 상체와 하체. 천천히")},
};

// Paints a text as a grid paints a cell of it, elided or centred.
class PaintedCell : public QWidget
{
public:
    PaintedCell(const QString &text, bool centred, int width) : text(text), centred(centred) { resize(width, 60); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (centred)
            kiosk::StringGrid::PaintCentredText(painter, rect(), text);
        else
            kiosk::StringGrid::PaintElidedText(painter, rect(), QPoint(0, 0), text);
    }

private:
    QString text;
    bool centred;
};

QString PaintedCellText(const QString &text, const QFont &font, bool centred, int width)
{
    PaintedCell cell(text, centred, width);
    cell.setFont(font);
    QString painted;
    for (const formstest::PaintedStep &step : formstest::RecordPainting(cell))
        if (step.kind == formstest::PaintedStep::Text)
            painted += step.text;
    return painted;
}

struct Cutter
{
    const char *name;
    std::function<QString(const QString &text, const QFont &font, int width)> cut;
};

const Cutter kCutters[] = {
    {"one line", [](const QString &text, const QFont &font,
                    int width) { return kiosk::FitToLines(text, QFontMetrics(font), width, 1); }},
    {"two lines", [](const QString &text, const QFont &font,
                     int width) { return kiosk::FitToLines(text, QFontMetrics(font), width, 2); }},
    {"grid cell", [](const QString &text, const QFont &font,
                     int width) { return PaintedCellText(text, font, false, width); }},
    {"centred grid cell", [](const QString &text, const QFont &font,
                             int width) { return PaintedCellText(text, font, true, width + 8); }},
};

bool BlankOrPunctuation(QChar c)
{
    return c.isSpace() || c.isPunct();
}

// A name cut anywhere ends in "…" right after a letter or a mark on one,
// whatever place cuts it: no blank, comma or full stop of its script before
// the "…", and nothing but those left out of the start that fits.
TEST(TextFitTest, ACutNameEndsInTheEllipsisRightAfterALetter)
{
    const QFont font = NameFont();
    const QFontMetrics metrics(font);
    for (const Cutter &cutter : kCutters) {
        const bool oneLine = cutter.name != std::string("two lines");
        for (const NameCase &name : kPunctuatedNames) {
            SCOPED_TRACE(std::string(cutter.name) + " " + name.name);
            for (qsizetype fits = 1; fits < name.text.size(); ++fits) {
                const int width = metrics.horizontalAdvance(name.text.left(fits) + kEllipsis);
                const QString shown = cutter.cut(name.text, font, width);
                if (!shown.endsWith(kEllipsis)) {
                    EXPECT_EQ(WithoutBlanks(shown), WithoutBlanks(name.text)) << "shown whole";
                    continue;
                }
                const QString lastLine = shown.split(u'\n').last().chopped(1);
                EXPECT_TRUE(lastLine.isEmpty() || !BlankOrPunctuation(lastLine.back())) << shown.toStdString();
                if (!oneLine)
                    continue;
                // Blanks apart: a fitted name's are simplified, and a painted
                // one's between two fonts' runs are not recorded.
                const QString kept = WithoutBlanks(shown.chopped(1));
                const QString fitting = WithoutBlanks(metrics.elidedText(name.text, Qt::ElideRight, width).chopped(1));
                ASSERT_TRUE(fitting.startsWith(kept)) << shown.toStdString();
                for (qsizetype i = kept.size(); i < fitting.size(); ++i)
                    EXPECT_TRUE(BlankOrPunctuation(fitting[i])) << shown.toStdString() << " left out " << i;
            }
        }
    }
}

}

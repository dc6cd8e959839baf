#include "TextFit.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <cmath>

namespace kiosk {

namespace {

// Korean is written with blanks between its words and breaks there; the
// generic rules would also break between any two syllables of a word.
bool InsideKoreanWord(const QString &text, qsizetype end)
{
    const QChar before = text.at(end - 1);
    const QChar after = text.at(end);
    return before.isLetterOrNumber() && after.isLetterOrNumber()
           && (before.script() == QChar::Script_Hangul || after.script() == QChar::Script_Hangul);
}

// The length of the longest start of `text` that ends where its script lets a
// line break (a blank, between two Han or kana characters, between two Thai
// words) and fits, a break inside a Korean word only when no other one fits;
// 0 when none does.
qsizetype FittingStart(const QString &text, const QFontMetrics &metrics, int width)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype fitting = 0;
    qsizetype fittingBetweenWords = 0;
    for (qsizetype end = breaks.toNextBoundary(); end > 0 && end < text.size(); end = breaks.toNextBoundary()) {
        if (metrics.horizontalAdvance(text.left(end).trimmed()) > width)
            break;
        fitting = end;
        if (!InsideKoreanWord(text, end))
            fittingBetweenWords = end;
    }
    return fittingBetweenWords > 0 ? fittingBetweenWords : fitting;
}

}

QString ElidedText(const QString &text, const QFontMetrics &metrics, int width)
{
    QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    // Qt's mark of the cut is "…", or "..." in a font without that glyph.
    const QString mark = elided.endsWith(QChar(0x2026)) ? QString(QChar(0x2026)) : QStringLiteral("...");
    if (elided == text || !elided.endsWith(mark))
        return elided;
    elided.chop(mark.size());
    while (!elided.isEmpty() && (elided.back().isSpace() || elided.back().isPunct()))
        elided.chop(1);
    return elided + mark;
}

QString FitToLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines)
{
    QStringList lines;
    QString rest = text.simplified();
    while (int(lines.size()) + 1 < maxLines && metrics.horizontalAdvance(rest) > width) {
        const qsizetype start = FittingStart(rest, metrics, width);
        if (start == 0)
            break;
        lines << rest.left(start).trimmed();
        rest = rest.mid(start);
    }
    lines << ElidedText(rest, metrics, width);
    return lines.join(u'\n');
}

QString FitToRoom(const QString &text, const QFont &font, const QSize &room, int maxLines)
{
    const QFontMetrics metrics(font);
    for (int lines = maxLines;; --lines) {
        QString fitted = FitToLines(text, metrics, room.width(), lines);
        if (lines <= 1 || DrawnHeight(fitted, font) <= room.height())
            return fitted;
    }
}

int DrawnHeight(const QString &text, const QFont &font)
{
    // Laid out as QPainter::drawText and QLabel do: each line as tall as the
    // fonts that draw it.
    constexpr int kUnbounded = 1 << 20;
    return QFontMetrics(font).boundingRect(QRect(0, 0, kUnbounded, kUnbounded), Qt::AlignLeft | Qt::AlignTop, text).height();
}

LineExtent DrawnLine(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return {int(std::ceil(line.ascent())), int(std::ceil(line.descent()))};
}

}

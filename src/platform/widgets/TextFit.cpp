#include "TextFit.h"

#include <QFontMetrics>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace kiosk {

namespace {

// The length of the longest start of `text` that ends where its script lets a
// line break (a blank, between two Han or kana characters, between two Thai
// words) and fits; 0 when none does.
qsizetype FittingStart(const QString &text, const QFontMetrics &metrics, int width)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype fitting = 0;
    for (qsizetype end = breaks.toNextBoundary(); end > 0 && end < text.size(); end = breaks.toNextBoundary()) {
        if (metrics.horizontalAdvance(text.left(end).trimmed()) > width)
            break;
        fitting = end;
    }
    return fitting;
}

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
    lines << metrics.elidedText(rest, Qt::ElideRight, width);
    return lines.join(u'\n');
}

}

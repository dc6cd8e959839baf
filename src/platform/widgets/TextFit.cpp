#include "TextFit.h"

#include <QFontMetrics>
#include <QStringList>

namespace kiosk {

namespace {

// The length of the longest start of `text` that ends before a blank and fits; 0 when none does.
qsizetype FittingStart(const QString &text, const QFontMetrics &metrics, int width)
{
    qsizetype fitting = 0;
    for (qsizetype blank = text.indexOf(u' '); blank > 0 && metrics.horizontalAdvance(text.left(blank)) <= width;
         blank = text.indexOf(u' ', blank + 1))
        fitting = blank;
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
        lines << rest.left(start);
        rest = rest.mid(start + 1);
    }
    lines << metrics.elidedText(rest, Qt::ElideRight, width);
    return lines.join(u'\n');
}

}

/*
 * Finds the pixel rows that text ink covers in a picture, and the rows a text takes when nothing
 * cuts it, by drawing it on an ample white image and scanning that in the same way.
 */
#include "TextInk.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

namespace formstest {

InkRows FindInkRows(const QImage &image, const QRect &area)
{
    constexpr int kMidGrey = 128;
    InkRows rows;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < kMidGrey) {
                // Rows are scanned downwards, so the first hit fixes top and later ones move
                // bottom: ink in rows 5 and 9 gives a height of 5, gaps included.
                if (!rows.Any())
                    rows.top = y;
                rows.bottom = y;
                break;
            }
    return rows;
}

InkRows FreeInkRows(const QString &text, const QFont &font, const QColor &colour)
{
    // Room for any script's marks on every side.
    const QFontMetrics metrics(font);
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    // The font's size must be set in pixels, as pixelSize() is -1 otherwise. Two lines at 20 px
    // get (2 + 4) * 4 * 20 = 480 rows.
    const QSize size(metrics.horizontalAdvance(text) + 4 * font.pixelSize(), (lines + 4) * 4 * font.pixelSize());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextDontClip, text);
    painter.end();
    return FindInkRows(image, image.rect());
}

}

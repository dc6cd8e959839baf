#pragma once

#include <QColor>
#include <QString>

class QFont;
class QImage;
class QRect;

namespace formstest {

// The first and last pixel rows of an image's area that hold text ink:
// pixels darker than mid grey. A line cut by its widget has fewer rows than
// the same line drawn with all the room it wants.
struct InkRows
{
    int top = -1;
    int bottom = -1;

    bool Any() const { return top >= 0; }
    int Height() const { return Any() ? bottom - top + 1 : 0; }
};

InkRows FindInkRows(const QImage &image, const QRect &area);

// The ink rows of `text` drawn in `font` and `colour` on white, its lines
// split at '\n', nothing clipped.
InkRows FreeInkRows(const QString &text, const QFont &font, const QColor &colour = Qt::black);

}

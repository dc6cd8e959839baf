#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QLabel;
class QWidget;

namespace formstest {

// One step of a widget's painting, in the widget's coordinates: a filled
// rectangle with its colour (none for a gradient or a pattern), or a text item (one line of one font, fallback
// fonts apart) with the outline of its glyphs as drawn before any clip, the
// pen's colour, the clip it was drawn under and the font it was drawn in.
struct PaintedStep
{
    enum Kind { Fill, Text };
    Kind kind = Fill;
    QRectF rect;
    QColor colour;
    QString text;
    std::optional<QRectF> clip;
    QFont font;
    // A text's line: from the ascent of the fonts that draw it above the
    // baseline to their descent below, as wide as the text.
    QRectF line;
};

// The steps of the widget's own painting and its children's, in the order drawn.
std::vector<PaintedStep> RecordPainting(QWidget &widget);

// The face a text step was drawn in, as the font database matched it: its
// family and pixel size, then " bold" and " underlined" where it is.
QString DrawnFace(const PaintedStep &step);

// How many pixels of `area` in the picture stand out from `background`, as
// the strokes of a text do.
int InkPixels(const QImage &picture, const QRect &area, const QColor &background);

// The height the lines of `text` take in `font` as the text layout sets them
// (each line of the fallback fonts that draw it as tall as those fonts'
// lines), broken at `width` when one is given, as a label draws its text.
int LaidOutHeight(const QFont &font, const QString &text, int width = -1);

// Where a picture label's drawn part begins, in its parent's coordinates,
// read from its pixels as the label scales them: a field frame or a choice
// circle stands inside a see-through margin.
int DrawnLeft(const QLabel &picture);

// Where a caption's painted text breaks its rule, named `where`: it ends at
// least `leastGap` px before `frameLeft` (the drawn left of the field right of
// it) and lies whole inside its own place. Empty when it keeps it.
std::optional<std::string> CaptionOverflow(QLabel &caption, int frameLeft, int leastGap, const QString &where);

}

/*
 * Reads a widget's painting as data. RecordPainting renders the widget onto a device whose engine
 * keeps filled rectangles and text items as steps in device coordinates and drops pictures;
 * CaptionOverflow then compares the glyph outlines of the text steps with the caption's place and
 * the field beside it. InkPixels, DrawnLeft and LaidOutHeight do without the recorder: they scan
 * an image's pixels or lay the text out afresh.
 */
#include "PaintedText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextItem>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace formstest {

namespace {

// Takes every feature, so that the painter hands it each rectangle, path and
// text as drawn, untransformed and unclipped, and records them. The base
// class draws a text item as the outline of its glyphs, which is how its ink
// is found.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}

    void drawRects(const QRectF *rects, int count) override
    {
        const QBrush brush = painter()->brush();
        // A rectangle with only an outline fills nothing and leaves no step.
        if (brush.style() == Qt::NoBrush)
            return;
        const QColor colour = brush.style() == Qt::SolidPattern ? brush.color() : QColor();
        for (int i = 0; i < count; ++i)
            steps.push_back({PaintedStep::Fill, Transform().mapRect(rects[i]), colour, QString(), {}, {}, {}});
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawPath(const QPainterPath &path) override
    {
        // Paths count only while drawTextItem has set glyphs. The transform is read at this moment
        // because the base class has by then moved the painter to the text's origin.
        if (glyphs)
            *glyphs |= Transform().map(path).boundingRect();
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // p is the start of the baseline: at (10, 30) with ascent 12, descent 4 and width 50, the
        // line spans y 18 to 34 and x 10 to 60 before the transform.
        const QRectF line(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        PaintedStep step{PaintedStep::Text, QRectF(), painter()->pen().color(), item.text(), {}, item.font(),
                         Transform().mapRect(line)};
        if (painter()->hasClipping())
            step.clip = Transform().mapRect(painter()->clipBoundingRect());
        // The base call comes back through drawPath, which grows step.rect. The pointer must be
        // cleared afterwards, as step is a local that is gone once this returns.
        glyphs = &step.rect;
        QPaintEngine::drawTextItem(p, item);
        glyphs = nullptr;
        // Blanks have no outline, so an item of spaces alone leaves no step.
        if (!step.rect.isEmpty())
            steps.push_back(step);
    }

    std::vector<PaintedStep> steps;

private:
    QTransform Transform() const { return painter()->deviceTransform(); }

    QRectF *glyphs = nullptr;
};

// Answers with the metrics of an image of the given size, so that fonts resolve as they would on a
// picture; the image itself is never painted on.
class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(QSize size) : like(size, QImage::Format_ARGB32_Premultiplied) {}

    QPaintEngine *paintEngine() const override { return &engine; }
    std::vector<PaintedStep> Steps() const { return engine.steps; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return like.width();
        case PdmHeight:
            return like.height();
        case PdmWidthMM:
            return like.widthMM();
        case PdmHeightMM:
            return like.heightMM();
        case PdmNumColors:
            return like.colorCount();
        case PdmDepth:
            return like.depth();
        case PdmDpiX:
            return like.logicalDpiX();
        case PdmDpiY:
            return like.logicalDpiY();
        case PdmPhysicalDpiX:
            return like.physicalDpiX();
        case PdmPhysicalDpiY:
            return like.physicalDpiY();
        // A ratio of 1 keeps one recorded unit equal to one widget pixel; the scaled form below is
        // the same 1 in fixed point.
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            break;
        }
        return QPaintDevice::metric(metric);
    }

private:
    QImage like;
    mutable RecordingEngine engine;
};

}

std::vector<PaintedStep> RecordPainting(QWidget &widget)
{
    // A widget that was never shown may not have its style's font yet, and the steps would record
    // the wrong one.
    widget.ensurePolished();
    RecordingDevice device(widget.size());
    {
        QPainter painter(&device);
        widget.render(&painter);
    }
    return device.Steps();
}

QString DrawnFace(const PaintedStep &step)
{
    const QFontInfo drawn(step.font);
    return QStringLiteral("%1 %2 px%3%4")
        .arg(drawn.family())
        .arg(drawn.pixelSize())
        .arg(step.font.bold() ? QStringLiteral(" bold") : QString(),
             step.font.underline() ? QStringLiteral(" underlined") : QString());
}

int InkPixels(const QImage &picture, const QRect &area, const QColor &background)
{
    // A text's strokes differ from their ground by far more; smoothed edges
    // and a picture's noise by less.
    constexpr int kStroke = 96;
    // An area wholly outside the picture leaves an empty rectangle, so the loops do not run and
    // the count is 0.
    const QRect inside = area & picture.rect();
    int ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The channel that differs most decides: on white, a pixel of (150, 255, 255) is 105
            // away and counts as 1, while (170, 255, 255) is 85 away and counts as 0.
            ink += std::max({std::abs(pixel.red() - background.red()), std::abs(pixel.green() - background.green()),
                             std::abs(pixel.blue() - background.blue())})
                   >= kStroke;
        }
    return ink;
}

int LaidOutHeight(const QFont &font, const QString &text, int width)
{
    // As a painter sets a block of text: the lines stacked at the font's
    // leading apart, each as tall as the fonts it holds.
    const int leading = QFontMetrics(font).leading();
    // Starting one leading below zero cancels the leading added before the first line. With
    // leading 2 and two lines of 17.5, the height goes from -2 to 17.5, then to 20 + 17.5 = 37.5,
    // and 38 is returned.
    qreal height = -leading;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the height is read, as this is what fills the line.
            // Without a width the line gets 1048576 px, more than a text is expected to need.
            line.setLineWidth(width < 0 ? 1 << 20 : width);
            height = std::ceil(height + leading) + line.height();
        }
        layout.endLayout();
    }
    return int(std::ceil(height));
}

int DrawnLeft(const QLabel &picture)
{
    const QImage image = picture.pixmap().toImage().scaled(picture.size());
    // Columns are searched from the left, so the first pixel that is not fully transparent gives
    // the answer: four clear columns in a label at x 100 give 104. A picture with nothing drawn
    // gives the label's own x.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0)
                return picture.x() + x;
    return picture.x();
}

std::optional<std::string> CaptionOverflow(QLabel &caption, int frameLeft, int leastGap, const QString &where)
{
    QStringList breaks;
    const QRectF place(caption.geometry());
    for (const PaintedStep &step : RecordPainting(caption)) {
        if (step.kind != PaintedStep::Text)
            continue;
        // The steps are in the caption's coordinates, while its geometry and frameLeft are in its
        // parent's.
        const QRectF ink = step.rect.translated(caption.pos());
        // With frameLeft 200 and leastGap 6, ink may reach 194 but not 194.5. Ink may pass the
        // place by 1 px at the left and top and by 2 px at the bottom before it is reported.
        if (ink.right() > frameLeft - leastGap || ink.left() < place.left() - 1 || ink.top() < place.top() - 1
            || ink.bottom() > place.bottom() + 2)
            breaks << QStringLiteral("%1 \"%2\": ink %3 to %4 (top %5, bottom %6), its place %7 to %8, the frame "
                                     "from %9")
                          .arg(where, step.text)
                          .arg(ink.left(), 0, 'f', 1)
                          .arg(ink.right(), 0, 'f', 1)
                          .arg(ink.top(), 0, 'f', 1)
                          .arg(ink.bottom(), 0, 'f', 1)
                          .arg(caption.x())
                          .arg(caption.x() + caption.width())
                          .arg(frameLeft);
    }
    if (breaks.isEmpty())
        return std::nullopt;
    return breaks.join(QLatin1Char('\n')).toStdString();
}

}

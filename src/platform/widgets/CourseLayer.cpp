#include "CourseLayer.h"

#include <QAbstractSeries>
#include <QChart>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace kiosk {

namespace {

// The raster engine's cost for one patterned stroke grows much faster than
// its length; runs this short keep an hour of samples near linear.
constexpr qsizetype kRunPoints = 16;

// Lines are clipped half a pixel outside the plot area, as Qt Charts clips them.
constexpr qreal kPenRoom = 1;

// Strokes `count` points from `points` in runs, the pattern starting as if
// `travelled` pixels of the line had been drawn before them.
void StrokeRuns(QPainter &painter, const QPointF *points, qsizetype count, QPen pen, qreal travelled)
{
    // A solid line goes segment by segment: the raster engine has a fast path
    // for a single wide line and none for a wide polyline.
    if (pen.style() == Qt::SolidLine) {
        painter.setPen(pen);
        for (qsizetype i = 1; i < count; ++i)
            painter.drawLine(points[i - 1], points[i]);
        return;
    }
    const qreal width = std::max<qreal>(pen.widthF(), 1);
    qreal period = 0;
    for (qreal length : pen.dashPattern())
        period += length;
    for (qsizetype begin = 0; begin + 1 < count; begin += kRunPoints) {
        const qsizetype end = std::min(begin + kRunPoints, count - 1);
        // Reduced to one period, the offset keeps its precision however far
        // off the plot the line has been.
        const qreal offset = travelled / width;
        pen.setDashOffset(period > 0 ? std::fmod(offset, period) : offset);
        painter.setPen(pen);
        painter.drawPolyline(points + begin, int(end - begin + 1));
        for (qsizetype i = begin; i < end; ++i)
            travelled += QLineF(points[i], points[i + 1]).length();
    }
}

// The part of the segment inside the rectangle (Liang-Barsky); false when
// none of it is.
bool ClipSegment(QPointF &from, QPointF &to, const QRectF &rect)
{
    const QPointF along = to - from;
    qreal enter = 0;
    qreal leave = 1;
    const qreal edges[4][2] = {{-along.x(), from.x() - rect.left()},
                               {along.x(), rect.right() - from.x()},
                               {-along.y(), from.y() - rect.top()},
                               {along.y(), rect.bottom() - from.y()}};
    for (const auto &[p, q] : edges) {
        if (p == 0) {
            if (q < 0)
                return false;
            continue;
        }
        const qreal r = q / p;
        if (p < 0)
            enter = std::max(enter, r);
        else
            leave = std::min(leave, r);
        if (enter > leave)
            return false;
    }
    const QPointF start = from;
    if (leave < 1)
        to = start + leave * along;
    if (enter > 0)
        from = start + enter * along;
    return true;
}

}

void DrawPolylineInRuns(QPainter &painter, const QPolygonF &line, QPen pen)
{
    StrokeRuns(painter, line.constData(), line.size(), std::move(pen), 0);
}

void DrawPolylineClipped(QPainter &painter, const QPolygonF &line, const QPen &pen, const QRectF &clip)
{
    // The painter's clip would cut the stroke only after the dasher has walked
    // all of it, a walk of seconds for a value far off the axis.
    QPolygonF piece;
    qreal pieceStart = 0;
    qreal travelled = 0;
    const auto flush = [&] {
        if (piece.size() > 1)
            StrokeRuns(painter, piece.constData(), piece.size(), pen, pieceStart);
        piece.clear();
    };
    for (qsizetype i = 1; i < line.size(); ++i) {
        QPointF from = line[i - 1];
        QPointF to = line[i];
        const qreal length = QLineF(from, to).length();
        // Two ends on opposite sides of the double range: nothing to measure.
        if (!std::isfinite(length)) {
            flush();
            continue;
        }
        if (ClipSegment(from, to, clip)) {
            if (piece.isEmpty() || piece.back() != from) {
                flush();
                pieceStart = travelled + QLineF(line[i - 1], from).length();
                piece.append(from);
            }
            piece.append(to);
        }
        travelled += length;
    }
    flush();
}

CourseLayer::CourseLayer(QChart &chart, ClickReport reportClick)
    : QGraphicsItem(&chart), chart(chart), reportClick(std::move(reportClick))
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void CourseLayer::SetCourses(std::vector<Course> drawn)
{
    courses = std::move(drawn);
    pressed = nullptr;
    PlotAreaChanged();
}

void CourseLayer::PlotAreaChanged()
{
    // The scene indexes items by the rectangle they had before this call.
    prepareGeometryChange();
    area = chart.plotArea().adjusted(-kPenRoom, -kPenRoom, kPenRoom, kPenRoom);
    update();
}

QRectF CourseLayer::boundingRect() const
{
    return area;
}

void CourseLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF plot = chart.plotArea();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(plot.adjusted(-0.5, -0.5, 0.5, 0.5));
    for (const Course &course : courses) {
        if (course.series == nullptr || !course.series->isVisible() || course.points.size() < 2)
            continue;
        const QPolygonF line = Drawn(course);
        if (course.pen.color().alpha() < 255)
            DrawTranslucent(*painter, line, course.pen);
        else
            DrawPolylineClipped(*painter, line, course.pen, StrokeClip(course.pen));
    }
    painter->restore();
}

QPolygonF CourseLayer::Drawn(const Course &course) const
{
    // A value that is no number, or one whose place is none, has no place on
    // the line; its neighbours join.
    const auto finite = [](QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    QPolygonF line;
    line.reserve(course.points.size());
    for (const QPointF &value : course.points) {
        if (!finite(value))
            continue;
        const QPointF position = chart.mapToPosition(value, const_cast<QAbstractSeries *>(course.series));
        if (finite(position))
            line.append(position);
    }
    return line;
}

QRectF CourseLayer::StrokeClip(const QPen &pen) const
{
    // Wide enough that the pen's ends and joins are cut by the painter's clip
    // at the plot's edge, as they would be without this one.
    const qreal room = pen.widthF() / 2 + 1;
    return chart.plotArea().adjusted(-room, -room, room, room);
}

// The topmost visible course within a finger's reach of the position.
const CourseLayer::Course *CourseLayer::CourseAt(QPointF position) const
{
    constexpr qreal kReach = 4;
    for (auto course = courses.rbegin(); course != courses.rend(); ++course) {
        if (course->series == nullptr || !course->series->isVisible())
            continue;
        const QPolygonF line = Drawn(*course);
        const qreal reach = course->pen.widthF() / 2 + kReach;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QLineF segment(line[i], line[std::min(i + 1, line.size() - 1)]);
            const QPointF along = segment.p2() - segment.p1();
            const qreal lengthSquared = QPointF::dotProduct(along, along);
            const qreal t = lengthSquared > 0
                                ? std::clamp(QPointF::dotProduct(position - segment.p1(), along) / lengthSquared, 0.0, 1.0)
                                : 0.0;
            if (QLineF(position, segment.p1() + t * along).length() <= reach)
                return &*course;
        }
    }
    return nullptr;
}

void CourseLayer::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    pressed = CourseAt(event->pos());
    if (pressed == nullptr)
        event->ignore();
}

void CourseLayer::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const Course *released = std::exchange(pressed, nullptr);
    if (released != nullptr && released == CourseAt(event->pos()) && reportClick)
        reportClick(*released->series,
                    chart.mapToValue(event->pos(), const_cast<QAbstractSeries *>(released->series)));
}

void CourseLayer::DrawTranslucent(QPainter &painter, const QPolygonF &line, const QPen &pen)
{
    const QTransform toDevice = painter.deviceTransform();
    // The layer is laid on pixel for pixel; under a scale or a turn the line
    // is drawn as it is, slowly but right.
    if (toDevice.type() > QTransform::TxTranslate) {
        DrawPolylineClipped(painter, line, pen, StrokeClip(pen));
        return;
    }
    const QRect onDevice = toDevice.mapRect(boundingRect()).toAlignedRect();
    if (layer.size() != onDevice.size())
        layer = QImage(onDevice.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter onLayer(&layer);
        onLayer.setRenderHint(QPainter::Antialiasing);
        onLayer.setTransform(toDevice * QTransform::fromTranslate(-onDevice.left(), -onDevice.top()));
        onLayer.setClipRect(chart.plotArea().adjusted(-0.5, -0.5, 0.5, 0.5));
        QPen opaque = pen;
        QColor colour = pen.color();
        colour.setAlpha(255);
        opaque.setColor(colour);
        DrawPolylineClipped(onLayer, line, opaque, StrokeClip(pen));
    }
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * pen.color().alphaF());
    painter.drawImage(toDevice.inverted().map(QPointF(onDevice.topLeft())), layer);
    painter.setOpacity(opacity);
}

}

#include "CourseLayer.h"

#include <QAbstractSeries>
#include <QChart>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace kiosk {

namespace {

// The raster engine's cost for one patterned stroke grows much faster than
// its length; runs this short keep an hour of samples near linear.
constexpr qsizetype kRunPoints = 16;

// Lines are clipped half a pixel outside the plot area, as Qt Charts clips them.
constexpr qreal kPenRoom = 1;

}

void DrawPolylineInRuns(QPainter &painter, const QPolygonF &line, QPen pen)
{
    // A solid line goes segment by segment: the raster engine has a fast path
    // for a single wide line and none for a wide polyline.
    if (pen.style() == Qt::SolidLine) {
        painter.setPen(pen);
        for (qsizetype i = 1; i < line.size(); ++i)
            painter.drawLine(line[i - 1], line[i]);
        return;
    }
    const qreal width = std::max<qreal>(pen.widthF(), 1);
    qreal travelled = 0;
    for (qsizetype begin = 0; begin + 1 < line.size(); begin += kRunPoints) {
        const qsizetype end = std::min(begin + kRunPoints, line.size() - 1);
        pen.setDashOffset(travelled / width);
        painter.setPen(pen);
        painter.drawPolyline(line.constData() + begin, int(end - begin + 1));
        for (qsizetype i = begin; i < end; ++i)
            travelled += QLineF(line[i], line[i + 1]).length();
    }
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
            DrawPolylineInRuns(*painter, line, course.pen);
    }
    painter->restore();
}

QPolygonF CourseLayer::Drawn(const Course &course) const
{
    QPolygonF line;
    line.reserve(course.points.size());
    for (const QPointF &value : course.points)
        line.append(chart.mapToPosition(value, const_cast<QAbstractSeries *>(course.series)));
    return line;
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
        DrawPolylineInRuns(painter, line, pen);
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
        DrawPolylineInRuns(onLayer, line, opaque);
    }
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * pen.color().alphaF());
    painter.drawImage(toDevice.inverted().map(QPointF(onDevice.topLeft())), layer);
    painter.setOpacity(opacity);
}

}

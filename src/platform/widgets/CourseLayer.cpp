#include "CourseLayer.h"

#include <QAbstractSeries>
#include <QChart>
#include <QLineF>
#include <QPainter>
#include <algorithm>

namespace kiosk {

namespace {

// The raster engine's cost for one patterned stroke grows much faster than
// its length; runs this short keep an hour of samples near linear.
constexpr qsizetype kRunPoints = 16;

// Room for the widest pen and its joins around the plot area.
constexpr qreal kPenRoom = 8;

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

CourseLayer::CourseLayer(QChart &chart) : QGraphicsItem(&chart), chart(chart)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void CourseLayer::SetCourses(std::vector<Course> drawn)
{
    courses = std::move(drawn);
    PlotAreaChanged();
}

void CourseLayer::PlotAreaChanged()
{
    prepareGeometryChange();
    update();
}

QRectF CourseLayer::boundingRect() const
{
    return chart.plotArea().adjusted(-kPenRoom, -kPenRoom, kPenRoom, kPenRoom);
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
        QPolygonF line;
        line.reserve(course.points.size());
        for (const QPointF &value : course.points)
            line.append(chart.mapToPosition(value, const_cast<QAbstractSeries *>(course.series)));
        if (course.pen.color().alpha() < 255)
            DrawTranslucent(*painter, line, course.pen);
        else
            DrawPolylineInRuns(*painter, line, course.pen);
    }
    painter->restore();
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
    const QRect area = toDevice.mapRect(boundingRect()).toAlignedRect();
    if (layer.size() != area.size())
        layer = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter onLayer(&layer);
        onLayer.setRenderHint(QPainter::Antialiasing);
        onLayer.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
        onLayer.setClipRect(chart.plotArea().adjusted(-0.5, -0.5, 0.5, 0.5));
        QPen opaque = pen;
        QColor colour = pen.color();
        colour.setAlpha(255);
        opaque.setColor(colour);
        DrawPolylineInRuns(onLayer, line, opaque);
    }
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * pen.color().alphaF());
    painter.drawImage(toDevice.inverted().map(QPointF(area.topLeft())), layer);
    painter.setOpacity(opacity);
}

}

#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPointF>
#include <functional>
#include <vector>

class QAbstractSeries;
class QChart;

namespace kiosk {

// Draws a chart's plain line courses over its plot area. Qt Charts blends a
// translucent line one segment at a time, each blend handed to a thread pool,
// and strokes a dotted line as one path whose cost grows faster than its
// length; an hour of samples then takes most of a second. Here a translucent
// line is drawn opaque into a layer that is laid on at the line's opacity (one
// shade where the line crosses itself), and a patterned line is stroked in
// runs that carry the pattern on. Each segment is cut to the plot before it
// is stroked and points that are not finite are left out, so a value far off
// a fixed axis costs no more than one on it. Each course keeps its series in the chart,
// unpainted, for the axes it is mapped through, its legend key and its
// visibility; its clicks come here, as the unpainted series takes none.
class CourseLayer : public QGraphicsItem
{
public:
    struct Course
    {
        const QAbstractSeries *series = nullptr;
        QList<QPointF> points;
        QPen pen;
    };

    // Told of a touch on a drawn course, with the value under the finger.
    using ClickReport = std::function<void(const QAbstractSeries &series, QPointF value)>;

    CourseLayer(QChart &chart, ClickReport reportClick);

    void SetCourses(std::vector<Course> drawn);
    void PlotAreaChanged();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QPolygonF Drawn(const Course &course) const;
    const Course *CourseAt(QPointF position) const;
    void DrawTranslucent(QPainter &painter, const QPolygonF &line, const QPen &pen);
    QRectF StrokeClip(const QPen &pen) const;

    QChart &chart;
    ClickReport reportClick;
    std::vector<Course> courses;
    const Course *pressed = nullptr;
    QRectF area;
    QImage layer;
};

// Strokes a polyline in runs of a few dozen points, each run's pattern
// starting where the run before left off.
void DrawPolylineInRuns(QPainter &painter, const QPolygonF &line, QPen pen);
// The same, each segment first cut to the rectangle, the pattern carried on
// over the parts left out.
void DrawPolylineClipped(QPainter &painter, const QPolygonF &line, const QPen &pen, const QRectF &clip);

}

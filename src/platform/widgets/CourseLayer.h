#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPointF>
#include <vector>

class QAbstractSeries;
class QChart;

namespace kiosk {

// Draws the line courses that the raster engine strokes slowly: translucent
// and patterned lines of many points. Qt Charts blends a translucent line one
// segment at a time, each blend handed to a thread pool, and strokes a dotted
// line as one path whose cost grows faster than its length; an hour of samples
// then takes most of a second. Here a translucent line is drawn opaque into a
// layer that is laid on at the line's opacity (one shade where the line
// crosses itself), and a patterned line is stroked in runs that carry the
// pattern on. Each course keeps its series, empty, in the chart for the axes
// it is mapped through, its legend key and its visibility.
class CourseLayer : public QGraphicsItem
{
public:
    struct Course
    {
        const QAbstractSeries *series = nullptr;
        QList<QPointF> points;
        QPen pen;
    };

    explicit CourseLayer(QChart &chart);

    // Whether Qt Charts would draw a line in this pen slowly.
    static bool TakesOver(const QPen &pen);

    void SetCourses(std::vector<Course> drawn);
    void PlotAreaChanged();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void DrawTranslucent(QPainter &painter, const QPolygonF &line, const QPen &pen);

    QChart &chart;
    std::vector<Course> courses;
    QImage layer;
};

// Strokes a polyline in runs of a few dozen points, each run's pattern
// starting where the run before left off.
void DrawPolylineInRuns(QPainter &painter, const QPolygonF &line, QPen pen);

}

#pragma once

#include "platform/ChartModel.h"

#include <QChartView>
#include <QList>
#include <QPointF>
#include <vector>

namespace kiosk {

class CourseLayer;

// Draws a ChartModel with Qt Charts. The view rebuilds its scene once per
// batch of model changes, when the event loop next runs (or at once through
// Refresh); what it draws is derived from the model and never written back,
// except the active flag that a legend tick toggles.
class ChartView : public QChartView
{
    Q_OBJECT
public:
    explicit ChartView(QWidget *parent = nullptr);
    ~ChartView() override;

    ChartModel &Model() { return model; }
    const ChartModel &Model() const { return model; }

    // Brings the scene up to date with the model now.
    void Refresh();

    // The drawn course of a stairs series: each value held until the next x.
    static QList<QPointF> StairsPoints(const QList<ChartPoint> &points);
    // A course thinned to what `columns` pixel columns can show: per column its
    // first, lowest, highest and last point, in x order.
    static QList<QPointF> ThinToColumns(const QList<QPointF> &points, int columns);
    // The axis range drawn: one above the minimum when the maximum is not above it.
    static std::pair<double, double> DrawnRange(double minimum, double maximum);

signals:
    // A series was clicked; the model's index of the point nearest in x.
    void seriesClicked(const QString &series, int pointIndex);

protected:
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void ScheduleRefresh();
    void Rebuild();
    void ClearScene();
    void AddSeries(const std::vector<const ChartSeries *> &shown, QAbstractAxis &bottom, QAbstractAxis &left,
                   QAbstractAxis *right);
    QAbstractSeries *NewBarSeries(const ChartSeries &series);
    QAbstractSeries *NewCourseSeries(const ChartSeries &series, int columns);
    void SetLegendMarkers();
    void ReportClick(const QString &series, double x);

    ChartModel model;
    CourseLayer *courses;
    bool refreshPending = false;
};

}

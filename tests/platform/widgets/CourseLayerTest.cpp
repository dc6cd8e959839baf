#include "common/RelativeCost.h"
#include "platform/widgets/ChartView.h"
#include "platform/widgets/CourseLayer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using kiosk::ChartView;
using kiosk::SeriesKind;

bool Near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A chart of fixed 0..10 axes whose grid lines stand at multiples of 2.5.
struct TenByTen
{
    TenByTen()
    {
        view.resize(600, 400);
        const auto zeroToTen = [](kiosk::ChartAxis &axis) {
            axis.automaticMinimum = axis.automaticMaximum = false;
            axis.minimum = 0;
            axis.maximum = 10;
        };
        view.Model().EditBottomAxis(zeroToTen);
        view.Model().EditLeftAxis(zeroToTen);
    }

    kiosk::ChartSeries &Line(const QString &name, std::initializer_list<QPointF> points)
    {
        kiosk::ChartSeries &series = view.Model().AddSeries(name, SeriesKind::Line);
        series.SetColour(kiosk::TColorFromRgb(40, 60, 220));
        series.SetTransparency(40);
        series.SetWidth(3);
        for (const QPointF &p : points)
            series.Add(p.x(), p.y());
        return series;
    }

    // The colour drawn at a value of the chart.
    QRgb At(double x, double y)
    {
        view.Refresh();
        view.show();
        QCoreApplication::processEvents();
        const QImage shot = view.grab().toImage();
        const QPointF inChart = view.chart()->mapToPosition(QPointF(x, y));
        return shot.pixel(view.mapFromScene(view.chart()->mapToScene(inChart)));
    }

    ChartView view;
};

TEST(CourseLayerTest, ATranslucentLineKeepsOneShadeWhereItRunsOverItself)
{
    TenByTen chart;
    // Points every tenth: the segments overlap at every joint.
    kiosk::ChartSeries &dense = chart.Line(QStringLiteral("Dense"), {});
    for (int i = 0; i <= 100; ++i)
        dense.Add(i / 10.0, 6);
    chart.Line(QStringLiteral("Once"), {{0, 4}, {10, 4}});
    const QRgb background = chart.At(3.7, 8.6);
    const QRgb once = chart.At(3.7, 4);
    EXPECT_FALSE(Near(once, background));
    EXPECT_TRUE(Near(chart.At(3.7, 6), once)) << std::hex << chart.At(3.7, 6) << " " << once;

    dense.SetActive(false);
    EXPECT_TRUE(Near(chart.At(3.7, 6), background));
}

// A white 520 x 20 strip painted by each of two ways of drawing the same line.
std::pair<QImage, QImage> PaintedTwice(const std::function<void(QPainter &)> &one,
                                       const std::function<void(QPainter &)> &other)
{
    std::pair<QImage, QImage> strips;
    for (auto [strip, paint] : {std::pair{&strips.first, &one}, {&strips.second, &other}}) {
        *strip = QImage(520, 20, QImage::Format_ARGB32_Premultiplied);
        strip->fill(Qt::white);
        QPainter painter(strip);
        (*paint)(painter);
    }
    return strips;
}

TEST(CourseLayerTest, RunsCarryTheDashPatternOn)
{
    // A dotted line of 200 points along one row, stroked in runs and in one
    // path: the same dots.
    QPolygonF line;
    for (int i = 0; i < 200; ++i)
        line.append(QPointF(5 + i * 2.5, 10.5));
    const QPen pen(Qt::black, 3, Qt::DotLine);
    const auto [inRuns, whole] = PaintedTwice([&](QPainter &painter) { kiosk::DrawPolylineInRuns(painter, line, pen); },
                                              [&](QPainter &painter) {
                                                  painter.setPen(pen);
                                                  painter.drawPolyline(line);
                                              });
    int differing = 0;
    for (int x = 0; x < whole.width(); ++x)
        differing += Near(inRuns.pixel(x, 10), whole.pixel(x, 10), 40) ? 0 : 1;
    EXPECT_LE(differing, 4);
}

TEST(CourseLayerTest, ClippedRunsDrawWhatTheClipShowsOfTheWholeLine)
{
    // A dotted zigzag that leaves the strip far above and below: cut to the
    // strip first, the same dots as the whole line under the painter's clip.
    QPolygonF line;
    for (int i = 0; i < 40; ++i)
        line.append(QPointF(5 + i * 13, i % 3 == 0 ? 10.5 : (i % 3 == 1 ? -4000 : 4000)));
    const QRectF strip(0, 0, 520, 20);
    const QPen pen(Qt::black, 3, Qt::DotLine);
    const auto [clipped, whole] = PaintedTwice(
        [&](QPainter &painter) { kiosk::DrawPolylineClipped(painter, line, pen, strip.adjusted(-3, -3, 3, 3)); },
        [&](QPainter &painter) {
            painter.setClipRect(strip);
            kiosk::DrawPolylineInRuns(painter, line, pen);
        });
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            differing += Near(clipped.pixel(x, y), whole.pixel(x, y), 60) ? 0 : 1;
            inked += Near(whole.pixel(x, y), qRgb(255, 255, 255)) ? 0 : 1;
        }
    EXPECT_GT(inked, 200);
    EXPECT_LE(differing, inked / 50);
}

std::string CostText(const kiosktest::Costs &costs)
{
    return "ordinary " + std::to_string(costs.ordinaryMs) + " ms, odd " + std::to_string(costs.oddMs) + " ms";
}

// A dotted line through the values, one a step.
void AddDotted(TenByTen &chart, const std::vector<double> &values)
{
    kiosk::ChartSeries &line = chart.Line(QStringLiteral("Line"), {});
    line.SetDotted(true);
    for (int i = 0; i < int(values.size()); ++i)
        line.Add(i, values[i]);
}

TEST(CourseLayerTest, ValuesFarOffTheAxesCostWhatValuesOnThemDo)
{
    // Before the cut the dasher walked all of a stroke that leaves the plot:
    // here the best part of a second, where the same line on the axis takes
    // milliseconds (much longer strokes cost the raster engine little).
    TenByTen farOff;
    AddDotted(farOff, {2, 6553.5, 2, 30000, 2});
    TenByTen onTheAxis;
    AddDotted(onTheAxis, {2, 8, 2, 9, 2});
    const kiosktest::Costs costs =
        kiosktest::CompareCosts([&] { onTheAxis.At(3.5, 8); }, [&] { farOff.At(3.5, 8); });
    EXPECT_TRUE(costs.OddWithin(4)) << CostText(costs);
}

TEST(CourseLayerTest, ValuesThatAreNoNumbersOrHaveNoPlaceAreLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TenByTen wild;
    AddDotted(wild, {2, 65535, 2, 300000, 2, nan, 2, -std::numeric_limits<double>::infinity(), 2, 1e300, 2});
    // The NaN at x 5 is left out: its neighbours join, along y = 2.
    const QRgb background = wild.At(5.5, 8);
    const QImage shot = wild.view.grab().toImage();
    int inked = 0;
    for (double x = 4.3; x <= 5.7; x += 0.02) {
        const QPointF inChart = wild.view.chart()->mapToPosition(QPointF(x, 2));
        inked += Near(shot.pixel(wild.view.mapFromScene(wild.view.chart()->mapToScene(inChart))), background, 10) ? 0 : 1;
    }
    EXPECT_GT(inked, 10);
}

}

namespace {

TEST(CourseLayerTest, ALineDrawnByTheLayerStillTakesClicks)
{
    TenByTen chart;
    chart.Line(QStringLiteral("Dense"), {{0, 6}, {5, 6}, {10, 6}});
    chart.At(0, 0);
    QSignalSpy clicks(&chart.view, &ChartView::seriesClicked);
    const QPointF inChart = chart.view.chart()->mapToPosition(QPointF(4.8, 6));
    const QPoint at = chart.view.mapFromScene(chart.view.chart()->mapToScene(inChart));
    QTest::mouseClick(chart.view.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.front().at(0).toString(), QStringLiteral("Dense"));
    EXPECT_EQ(clicks.front().at(1).toInt(), 1);
}

}

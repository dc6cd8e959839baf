/*
 * Edits a ChartView's model, calls Refresh() and then reads the Qt Charts objects that the view
 * built from it: series, axes, legend. Changes to the model are looked up in the chart only after
 * a Refresh(), and Drawn finds a series there by its object name. DrawnRange and ThinToColumns are
 * static and are checked on plain values. The last test shows real windows instead and counts the
 * paint events of the view's viewport.
 */
#include "platform/widgets/ChartView.h"

#include "common/PaintCount.h"
#include "common/Waits.h"

#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QStackedBarSeries>
#include <QTest>
#include <QValueAxis>
#include <QXYSeries>
#include <gtest/gtest.h>

namespace {

using kiosk::ChartView;
using kiosk::SeriesKind;
using kiosktest::PaintCount;

template <typename T>
T *Drawn(ChartView &view, const QString &name)
{
    // The first series with the name decides: if it is of another type than T, the cast gives
    // nullptr, the same answer as for a missing name.
    for (QAbstractSeries *series : view.chart()->series())
        if (series->objectName() == name)
            return qobject_cast<T *>(series);
    return nullptr;
}

TEST(ChartViewTest, StairsAreExpandedInTheViewOnly)
{
    ChartView view;
    view.resize(792, 391);
    kiosk::ChartSeries &target = view.Model().AddSeries(QStringLiteral("SeriesRes"), SeriesKind::Line);
    target.SetStairs(true);
    target.Add(1, 5);
    target.Add(60, 8);
    target.Add(180, 3);
    view.Refresh();
    auto *line = Drawn<QXYSeries>(view, QStringLiteral("SeriesRes"));
    ASSERT_NE(line, nullptr);
    // A step keeps the old y up to the next x and then jumps, so between two points a corner is
    // added: 1,5 and 60,8 get 60,5 between them. Three points become five.
    EXPECT_EQ(line->points(), (QList<QPointF>{{1, 5}, {60, 5}, {60, 8}, {180, 8}, {180, 3}}));
    EXPECT_EQ(target.Points().size(), 3);
}

TEST(ChartViewTest, BottomLabelsStandAtLabelledPoints)
{
    ChartView view;
    view.resize(792, 391);
    kiosk::ChartSeries &series = view.Model().AddSeries(QStringLiteral("S"), SeriesKind::Line);
    series.Add(1, 5, QStringLiteral("0:00"));
    series.Add(30, 6);
    series.Add(60, 8, QStringLiteral("1:00"));
    view.Refresh();
    auto *axis = qobject_cast<QCategoryAxis *>(view.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    // The point at 30 has no label and makes no category. The category of a labelled point ends at
    // that point's x, so "1:00" ends at 60.
    EXPECT_EQ(axis->categoriesLabels(), (QStringList{QStringLiteral("0:00"), QStringLiteral("1:00")}));
    EXPECT_EQ(axis->endValue(QStringLiteral("1:00")), 60);
}

TEST(ChartViewTest, BarsTakeTheirPointColoursAndAnEmptyRangeGrows)
{
    ChartView view;
    view.resize(219, 176);
    kiosk::ChartSeries &bars = view.Model().AddSeries(QStringLiteral("SeriesUpperLast"), SeriesKind::Bar);
    bars.Add(1, 20, {}, kiosk::TColorFromRgb(63, 140, 255));
    bars.Add(3, 24, {}, kiosk::TColorFromRgb(166, 202, 240));
    view.Model().EditLeftAxis([](kiosk::ChartAxis &axis) {
        axis.automaticMinimum = axis.automaticMaximum = false;
        // Equal ends leave an axis with no height to draw in; the last check of this test shows
        // 7..7 widened to 7..8.
        axis.minimum = axis.maximum = 7;
    });
    view.Refresh();
    auto *drawn = Drawn<QStackedBarSeries>(view, QStringLiteral("SeriesUpperLast"));
    ASSERT_NE(drawn, nullptr);
    QMap<int, QColor> colourAt;
    // A QBarSet has one colour for its bars, so points of different colours need different sets,
    // which hold 0 at the places that are not theirs. Skipping the zeros leaves one colour for
    // each place, and the places asked for below, 1 and 3, are the x values of the points.
    for (QBarSet *set : drawn->barSets())
        for (int i = 0; i < set->count(); ++i)
            if (set->at(i) != 0)
                colourAt[i] = set->color();
    EXPECT_EQ(colourAt.value(1), QColor(63, 140, 255));
    EXPECT_EQ(colourAt.value(3), QColor(166, 202, 240));
    EXPECT_EQ(ChartView::DrawnRange(7, 7), std::make_pair(7.0, 8.0));
}

TEST(ChartViewTest, ALegendTickHidesTheSeries)
{
    ChartView view;
    view.resize(792, 391);
    view.Model().SetLegendCheckBoxes(true);
    kiosk::ChartSeries &hr = view.Model().AddSeries(QStringLiteral("SeriesHR"), SeriesKind::Line);
    hr.Add(0, 100);
    hr.Add(10, 120);
    view.Refresh();
    const QList<QLegendMarker *> markers = view.chart()->legend()->markers();
    ASSERT_EQ(markers.size(), 1);
    // Emitting the signal stands in for a mouse click, so the test need not know where the marker
    // is drawn.
    emit markers.front()->clicked();
    EXPECT_FALSE(hr.Active());
    // The click has changed the model; the drawn series is checked after the model has been
    // carried over once more.
    view.Refresh();
    EXPECT_FALSE(Drawn<QXYSeries>(view, QStringLiteral("SeriesHR"))->isVisible());
}

TEST(ChartViewTest, TheLegendStandsOnTheEdgeTheModelNames)
{
    ChartView view;
    view.resize(720, 308);
    view.Model().AddSeries(QStringLiteral("S"), SeriesKind::Line).Add(0, 1);
    const std::pair<kiosk::LegendAlignment, Qt::Alignment> cases[] = {
        {kiosk::LegendAlignment::Top, Qt::AlignTop}, {kiosk::LegendAlignment::Bottom, Qt::AlignBottom}};
    // Both cases use the same view, so the second one also checks that a legend already placed at
    // the top moves to the bottom.
    for (auto [edge, drawn] : cases) {
        view.Model().SetLegendEdge(edge);
        view.Refresh();
        EXPECT_EQ(view.chart()->legend()->alignment(), drawn);
    }
}

TEST(ChartViewTest, LongCoursesAreThinnedPerPixelColumn)
{
    QList<QPointF> course;
    for (int i = 0; i < 7200; ++i)
        course.append(QPointF(i, i % 7));
    const QList<QPointF> thin = ChartView::ThinToColumns(course, 700);
    // 7200 points on 700 columns are about ten a column. Up to four may stay in each, 2800 in all,
    // and the course must still begin and end at its own first and last points.
    EXPECT_LE(thin.size(), 4 * 700);
    EXPECT_EQ(thin.front(), course.front());
    EXPECT_EQ(thin.back(), course.back());
}

}

namespace {

TEST(ChartViewTest, AnHourOfSecondsAtStepOneGetsReadableTicks)
{
    ChartView view;
    view.resize(792, 391);
    view.Model().AddSeries(QStringLiteral("S"), SeriesKind::Line).Add(3600, 1);
    view.Model().EditBottomAxis([](kiosk::ChartAxis &axis) {
        axis.automaticMinimum = axis.automaticMaximum = false;
        axis.maximum = 3600;
        // A tick at each unit would crowd 3600 of them onto the axis. The view has to choose a
        // wider step than the model asks for: at 100 or more, 3600 units have at most 36
        // intervals.
        axis.increment = 1;
    });
    view.Refresh();
    auto *bottom = qobject_cast<QValueAxis *>(view.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(bottom, nullptr);
    EXPECT_GE(bottom->tickInterval(), 100);
}

TEST(ChartViewTest, PointCirclesTakeTheirOwnTransparency)
{
    ChartView view;
    view.resize(792, 391);
    kiosk::ChartSeries &performed = view.Model().AddSeries(QStringLiteral("Performed"), SeriesKind::Line);
    performed.SetColour(kiosk::TColorFromRgb(47, 171, 233));
    performed.SetPointCircles(39);
    performed.Add(1, 5);
    view.Model().AddSeries(QStringLiteral("Planned"), SeriesKind::Line).Add(1, 5);
    view.Refresh();
    auto *circled = Drawn<QXYSeries>(view, QStringLiteral("Performed"));
    ASSERT_NE(circled, nullptr);
    EXPECT_TRUE(circled->pointsVisible());
    // The 39 is a transparency in percent, so the opacity is 1 - 0.39 = 0.61. It applies to the
    // brush that fills the circles; the pen of the line stays opaque.
    EXPECT_NEAR(circled->brush().color().alphaF(), 0.61, 0.01);
    EXPECT_EQ(circled->pen().color().alpha(), 255);
    EXPECT_FALSE(Drawn<QXYSeries>(view, QStringLiteral("Planned"))->pointsVisible());
}

// Runs the loop until what was posted before now has been delivered, then
// paints what that left to paint.
void Settle(QObject &context)
{
    bool settled = false;
    QMetaObject::invokeMethod(&context, [&settled] { settled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&settled] { return settled; }, kiosktest::kEventTimeoutMs));
    // A null receiver means every object, so repaints that were only scheduled are carried out
    // before Settle returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Every notice that opens over a screen deactivates its window: a chart that
// repainted each time would cost a full paint of the chart for nothing.
TEST(ChartViewTest, ActivatingItsWindowDoesNotRepaintTheChart)
{
    QWidget window;
    window.resize(800, 400);
    auto *view = new ChartView(&window);
    view->resize(792, 391);
    view->Model().AddSeries(QStringLiteral("S"), SeriesKind::Line).Add(1, 5);
    QWidget other;
    other.resize(100, 100);
    other.show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // The scene hands its changes to the view in queued calls.
    Settle(window);
    Settle(window);
    PaintCount count;
    // The filter goes in after the window has been shown and has settled, so its first paints are
    // not counted. It watches the viewport because that is the widget a graphics view paints on.
    view->viewport()->installEventFilter(&count);

    // The window is active at this point, so the first pass takes the activation away and the
    // second gives it back; neither may cause a paint.
    for (QWidget *active : {&other, &window}) {
        QApplication::setActiveWindow(active);
        Settle(window);
    }
    EXPECT_EQ(count.paints, 0);
}

}

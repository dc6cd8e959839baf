#include "ChartView.h"

#include "CourseLayer.h"
#include "StringGrid.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPixmap>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kiosk {

namespace {

// Bars fill this share of the distance between two whole x values.
constexpr double kBarWidth = 0.6;

struct Range
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();

    void Take(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    bool Empty() const { return low > high; }
};

QColor SeriesColour(const ChartSeries &series, std::optional<TColor> pointColour = std::nullopt)
{
    QColor colour = ToQColor(pointColour.value_or(series.Colour()));
    colour.setAlphaF(float(100 - series.Transparency()) / 100.0f);
    return colour;
}

QPen SeriesPen(const ChartSeries &series)
{
    QPen pen(SeriesColour(series), series.Width());
    pen.setStyle(series.Dotted() ? Qt::DotLine : Qt::SolidLine);
    return pen;
}

// The range an axis spans: fixed ends where the axis says so, else the values.
std::pair<double, double> AxisRange(const ChartAxis &axis, Range values)
{
    if (values.Empty())
        values = Range{0, 1};
    const double low = axis.automaticMinimum ? values.low : axis.minimum;
    const double high = axis.automaticMaximum ? values.high : axis.maximum;
    return ChartView::DrawnRange(low, high);
}

// A fixed increment whose labels would crowd an axis of `length` pixels is
// doubled until they fit; 0 as length keeps the increment. Labels of a
// horizontal axis take their width, those of a vertical one their height.
double FittingIncrement(double increment, std::pair<double, double> range, double length, Qt::Orientation along,
                        const QFont &font)
{
    if (length <= 0)
        return increment;
    const QFontMetrics metrics(font);
    const double labelSize = along == Qt::Horizontal
                                 ? metrics.horizontalAdvance(QString::number(range.second, 'g')) + 8
                                 : metrics.height() + 2;
    for (int i = 0; i < 64 && (range.second - range.first) / increment * labelSize > length; ++i)
        increment *= 2;
    return increment;
}

// Small charts still show a whole short date under a bar.
QFont SetLabelsFont(QAbstractAxis &drawn)
{
    QFont labels = drawn.labelsFont();
    labels.setPixelSize(11);
    drawn.setLabelsFont(labels);
    return labels;
}

void ApplyAxis(QAbstractAxis &drawn, const ChartAxis &axis, std::pair<double, double> range, double length = 0,
               Qt::Orientation along = Qt::Horizontal)
{
    const QFont labels = SetLabelsFont(drawn);
    // Labels are spaced so that they never overlap; a label the axis cut to
    // what it guessed was its room would read "10:..." instead of "10:00".
    drawn.setTruncateLabels(false);
    drawn.setTitleText(axis.title);
    drawn.setVisible(axis.visible);
    drawn.setRange(range.first, range.second);
    if (auto *values = qobject_cast<QValueAxis *>(&drawn); values != nullptr && axis.increment > 0) {
        values->setTickType(QValueAxis::TicksDynamic);
        values->setTickAnchor(range.first);
        values->setTickInterval(FittingIncrement(axis.increment, range, length, along, labels));
        values->setLabelFormat(QStringLiteral("%g"));
    }
}

int NearestIndex(const QList<ChartPoint> &points, double x)
{
    int best = -1;
    double distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < points.size(); ++i) {
        const double d = std::abs(points[i].x - x);
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

// The series a build draws, and the values each axis must span.
struct ShownSeries
{
    std::vector<const ChartSeries *> series;
    Range x;
    Range left;
    Range right;
    bool rightUsed = false;
    QList<const ChartPoint *> labelled;
};

ShownSeries ChooseShownSeries(const ChartModel &model)
{
    ShownSeries shown;
    for (const auto &series : model.AllSeries()) {
        if (!series->Active() && !model.LegendCheckBoxes())
            continue;
        shown.series.push_back(series.get());
        Range &values = series->Axis() == VerticalAxis::Right ? shown.right : shown.left;
        shown.rightUsed |= series->Axis() == VerticalAxis::Right;
        for (const ChartPoint &p : series->Points()) {
            shown.x.Take(p.x);
            values.Take(p.y);
            if (series->Kind() == SeriesKind::Bar)
                values.Take(0);
            if (!p.label.isEmpty())
                shown.labelled.append(&p);
        }
    }
    return shown;
}

void SetBackgroundAndLegend(QChart &drawn, const ChartModel &model)
{
    const QPixmap back(model.BackImage());
    drawn.setBackgroundBrush(back.isNull() ? QBrush(ToQColor(model.BackColour())) : QBrush(back));
    const QPixmap wall(model.BackWallPicture());
    drawn.setPlotAreaBackgroundVisible(!wall.isNull());
    if (!wall.isNull())
        drawn.setPlotAreaBackgroundBrush(QBrush(wall.scaled(drawn.plotArea().size().toSize().expandedTo({1, 1}))));
    drawn.legend()->setVisible(model.LegendVisible());
    drawn.legend()->setAlignment(model.LegendEdge() == LegendAlignment::Bottom ? Qt::AlignBottom : Qt::AlignTop);
}

// Before the chart's first layout its plot has no size; the view's share stands in.
double PlotWidth(const QChart &drawn, QSize view)
{
    return drawn.plotArea().width() > 0 ? drawn.plotArea().width() : view.width() * 0.85;
}

// Labels stand exactly at their points; one that would overlap the label
// before it is left out of the drawing.
QCategoryAxis *NewLabelledAxis(QList<const ChartPoint *> labelled, std::pair<double, double> xRange, double plotWidth)
{
    auto *categories = new QCategoryAxis;
    categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    std::sort(labelled.begin(), labelled.end(), [](auto *a, auto *b) { return a->x < b->x; });
    const QFontMetrics metrics(SetLabelsFont(*categories));
    const double pixelsPerX = plotWidth / (xRange.second - xRange.first);
    double lastRight = -std::numeric_limits<double>::infinity();
    for (const ChartPoint *p : labelled) {
        // A point past the fixed ends is cut off, and so is its label.
        if (p->x < xRange.first || p->x > xRange.second)
            continue;
        const double centre = (p->x - xRange.first) * pixelsPerX;
        const double half = metrics.horizontalAdvance(p->label) / 2.0;
        if (centre - half < lastRight + 4)
            continue;
        lastRight = centre + half;
        QString label = p->label;
        while (categories->categoriesLabels().contains(label))
            label.append(QChar(0x200B)); // the axis keys its labels by text
        categories->append(label, p->x);
    }
    return categories;
}

QValueAxis *AddValueAxis(QChart &drawn, const ChartAxis &axis, Range values, double plotHeight, Qt::Alignment edge)
{
    auto *added = new QValueAxis;
    ApplyAxis(*added, axis, AxisRange(axis, values), plotHeight, Qt::Vertical);
    drawn.addAxis(added, edge);
    return added;
}

// The axes a build attaches its series to; right is null when no series uses it.
struct DrawnAxes
{
    QAbstractAxis *bottom = nullptr;
    QValueAxis *left = nullptr;
    QValueAxis *right = nullptr;
};

DrawnAxes AddAxes(QChart &drawn, const ChartModel &model, const ShownSeries &shown, QSize view)
{
    const auto xRange = AxisRange(model.BottomAxis(), shown.x);
    const double plotWidth = PlotWidth(drawn, view);
    DrawnAxes axes;
    if (shown.labelled.isEmpty())
        axes.bottom = new QValueAxis;
    else
        axes.bottom = NewLabelledAxis(shown.labelled, xRange, plotWidth);
    ApplyAxis(*axes.bottom, model.BottomAxis(), xRange, plotWidth);
    drawn.addAxis(axes.bottom, Qt::AlignBottom);
    const double plotHeight = drawn.plotArea().height() > 0 ? drawn.plotArea().height() : view.height() * 0.7;
    axes.left = AddValueAxis(drawn, model.LeftAxis(), shown.left, plotHeight, Qt::AlignLeft);
    if (shown.rightUsed)
        axes.right = AddValueAxis(drawn, model.RightAxis(), shown.right, plotHeight, Qt::AlignRight);
    return axes;
}

// The points a line or area strokes: a stairs series holds each value until the next x.
QList<QPointF> CourseOf(const ChartSeries &series)
{
    if (series.Stairs())
        return ChartView::StairsPoints(series.Points());
    QList<QPointF> course;
    for (const ChartPoint &p : series.Points())
        course.append(QPointF(p.x, p.y));
    return course;
}

// The layer draws plain lines, in the model's order, and takes their clicks;
// Qt Charts keeps them, unpainted, for the legend and the axes.
bool DrawnByCourseLayer(const ChartSeries &series)
{
    return series.Kind() == SeriesKind::Line && !series.Marks() && !series.PointCircles();
}

}

ChartView::ChartView(QWidget *parent)
    : QChartView(parent), courses(new CourseLayer(*chart(), [this](const QAbstractSeries &series, QPointF value) {
          ReportClick(series.objectName(), value.x());
      }))
{
    setRenderHint(QPainter::Antialiasing);
    chart()->setMargins(QMargins(2, 2, 2, 2));
    chart()->setBackgroundRoundness(0);
    // Over the series Qt Charts draws, under the legend.
    courses->setZValue(chart()->legend()->zValue() - 0.5);
    connect(chart(), &QChart::plotAreaChanged, this, [this] { courses->PlotAreaChanged(); });
    connect(&model, &ChartModel::changed, this, &ChartView::ScheduleRefresh);
}

ChartView::~ChartView() = default;

QList<QPointF> ChartView::StairsPoints(const QList<ChartPoint> &points)
{
    QList<QPointF> drawn;
    drawn.reserve(points.size() * 2);
    for (int i = 0; i < points.size(); ++i) {
        if (i > 0)
            drawn.append(QPointF(points[i].x, points[i - 1].y));
        drawn.append(QPointF(points[i].x, points[i].y));
    }
    return drawn;
}

QList<QPointF> ChartView::ThinToColumns(const QList<QPointF> &points, int columns)
{
    if (columns <= 0 || points.size() <= 4 * qsizetype(columns))
        return points;
    const double first = points.front().x();
    const double span = points.back().x() - first;
    if (span <= 0)
        return points;
    QList<QPointF> thinned;
    thinned.reserve(4 * columns);
    qsizetype begin = 0;
    while (begin < points.size()) {
        const int column = std::min(columns - 1, int((points[begin].x() - first) / span * columns));
        qsizetype end = begin;
        qsizetype lowest = begin;
        qsizetype highest = begin;
        while (end < points.size()
               && std::min(columns - 1, int((points[end].x() - first) / span * columns)) == column) {
            if (points[end].y() < points[lowest].y())
                lowest = end;
            if (points[end].y() > points[highest].y())
                highest = end;
            ++end;
        }
        qsizetype picks[] = {begin, std::min(lowest, highest), std::max(lowest, highest), end - 1};
        for (qsizetype i = 0; i < 4; ++i)
            if (i == 0 || picks[i] != picks[i - 1])
                thinned.append(points[picks[i]]);
        begin = end;
    }
    return thinned;
}

std::pair<double, double> ChartView::DrawnRange(double minimum, double maximum)
{
    return {minimum, maximum > minimum ? maximum : minimum + 1};
}

void ChartView::ScheduleRefresh()
{
    if (refreshPending)
        return;
    refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        if (refreshPending && isVisible())
            Rebuild();
    });
}

void ChartView::Refresh()
{
    Rebuild();
}

void ChartView::showEvent(QShowEvent *event)
{
    if (refreshPending)
        Rebuild();
    QChartView::showEvent(event);
}

bool ChartView::viewportEvent(QEvent *event)
{
    // A chart looks the same in an active window and an inactive one. Passed
    // on, the window's activation repaints the whole chart, and that paint,
    // right after the window's first, waits for the window system to finish
    // showing the first.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        return false;
    return QChartView::viewportEvent(event);
}

void ChartView::Rebuild()
{
    refreshPending = false;
    model.TakeChanges();
    ClearScene();
    QChart &drawn = *chart();
    SetBackgroundAndLegend(drawn, model);
    const ShownSeries shown = ChooseShownSeries(model);
    const DrawnAxes axes = AddAxes(drawn, model, shown, size());
    AddSeries(shown.series, *axes.bottom, *axes.left, axes.right);
    SetLegendMarkers();
}

void ChartView::ClearScene()
{
    QChart &drawn = *chart();
    courses->SetCourses({});
    drawn.removeAllSeries();
    for (QAbstractAxis *axis : drawn.axes()) {
        drawn.removeAxis(axis);
        delete axis;
    }
}

void ChartView::AddSeries(const std::vector<const ChartSeries *> &shown, QAbstractAxis &bottom, QAbstractAxis &left,
                          QAbstractAxis *right)
{
    QChart &drawn = *chart();
    const int columns = std::max(1, int(drawn.plotArea().width() > 0 ? drawn.plotArea().width() : width()));
    std::vector<CourseLayer::Course> layered;
    for (const ChartSeries *series : shown) {
        QAbstractSeries *added =
            series->Kind() == SeriesKind::Bar ? NewBarSeries(*series) : NewCourseSeries(*series, columns);
        if (DrawnByCourseLayer(*series)) {
            auto *line = static_cast<QLineSeries *>(added);
            layered.push_back({line, line->points(), SeriesPen(*series)});
            line->setOpacity(0);
        }
        added->setObjectName(series->Name());
        added->setName(series->Title());
        drawn.addSeries(added);
        added->attachAxis(&bottom);
        added->attachAxis(series->Axis() == VerticalAxis::Right && right != nullptr ? right : &left);
        added->setVisible(series->Active());
    }
    courses->SetCourses(std::move(layered));
}

// One bar set per colour, stacked, so that each point keeps its own colour.
QAbstractSeries *ChartView::NewBarSeries(const ChartSeries &series)
{
    auto *bars = new QStackedBarSeries;
    bars->setBarWidth(kBarWidth);
    bars->setLabelsVisible(series.Marks());
    int count = 0;
    for (const ChartPoint &p : series.Points())
        count = std::max(count, int(std::lround(p.x)) + 1);
    QHash<TColor, QBarSet *> sets;
    for (const ChartPoint &p : series.Points()) {
        const long index = std::lround(p.x);
        if (index < 0)
            continue;
        const TColor colour = p.colour.value_or(series.Colour());
        QBarSet *&set = sets[colour];
        if (set == nullptr) {
            set = new QBarSet(series.Title());
            set->setColor(SeriesColour(series, colour));
            set->setBorderColor(SeriesColour(series, colour));
            for (int i = 0; i < count; ++i)
                set->append(0);
            bars->append(set);
            connect(set, &QBarSet::clicked, this, [this, name = series.Name()](int i) { ReportClick(name, i); });
        }
        set->replace(int(index), set->at(int(index)) + p.y);
    }
    return bars;
}

// A line, or the area under it, through the series' course thinned to `columns`.
QAbstractSeries *ChartView::NewCourseSeries(const ChartSeries &series, int columns)
{
    auto *line = new QLineSeries;
    line->replace(ThinToColumns(CourseOf(series), columns));
    line->setPen(SeriesPen(series));
    line->setPointLabelsVisible(series.Marks());
    if (const std::optional<int> circles = series.PointCircles()) {
        QColor fill = ToQColor(series.Colour());
        fill.setAlphaF(float(100 - *circles) / 100.0f);
        line->setPointsVisible(true);
        line->setMarkerSize(series.Width() + 4);
        line->setBrush(fill);
    }
    line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    const auto reportClick = [this, name = series.Name()](const QPointF &at) { ReportClick(name, at.x()); };
    connect(line, &QXYSeries::clicked, this, reportClick);
    if (series.Kind() != SeriesKind::Area)
        return line;
    auto *area = new QAreaSeries(line);
    line->setParent(area);
    area->setColor(SeriesColour(series));
    area->setPen(SeriesPen(series));
    area->setPointsVisible(series.PointCircles().has_value());
    connect(area, &QAreaSeries::clicked, this, reportClick);
    return area;
}

void ChartView::SetLegendMarkers()
{
    for (QLegendMarker *marker : chart()->legend()->markers()) {
        const QString name = marker->series()->objectName();
        const ChartSeries *series = model.Series(name);
        if (series == nullptr)
            continue;
        marker->setVisible(series->InLegend());
        // A line's key shows its pen, so a dotted series tells itself from a
        // solid one of the same title; areas and bars keep a filled square.
        if (marker->type() == QLegendMarker::LegendMarkerTypeXY)
            marker->setShape(QLegend::MarkerShapeFromSeries);
        if (!series->Active())
            marker->setLabelBrush(QBrush(Qt::gray));
        connect(marker, &QLegendMarker::clicked, this, [this, name] {
            if (ChartSeries *s = model.Series(name))
                s->SetActive(!s->Active());
        });
    }
}

void ChartView::ReportClick(const QString &series, double x)
{
    if (const ChartSeries *s = model.Series(series))
        emit seriesClicked(series, NearestIndex(s->Points(), x));
}

}

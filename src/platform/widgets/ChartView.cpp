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

}

ChartView::ChartView(QWidget *parent)
    : QChartView(parent), courses(new CourseLayer(*chart(), [this](const QAbstractSeries &series, QPointF value) {
          if (const ChartSeries *s = model.Series(series.objectName()))
              emit seriesClicked(s->Name(), NearestIndex(s->Points(), value.x()));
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
    QChart &drawn = *chart();
    courses->SetCourses({});
    drawn.removeAllSeries();
    for (QAbstractAxis *axis : drawn.axes()) {
        drawn.removeAxis(axis);
        delete axis;
    }

    const QPixmap back(model.BackImage());
    drawn.setBackgroundBrush(back.isNull() ? QBrush(ToQColor(model.BackColour())) : QBrush(back));
    const QPixmap wall(model.BackWallPicture());
    drawn.setPlotAreaBackgroundVisible(!wall.isNull());
    if (!wall.isNull())
        drawn.setPlotAreaBackgroundBrush(QBrush(wall.scaled(drawn.plotArea().size().toSize().expandedTo({1, 1}))));
    drawn.legend()->setVisible(model.LegendVisible());
    drawn.legend()->setAlignment(model.LegendEdge() == LegendAlignment::Bottom ? Qt::AlignBottom : Qt::AlignTop);

    // Which series are drawn, and the values each axis must span.
    std::vector<const ChartSeries *> shown;
    Range xValues;
    Range leftValues;
    Range rightValues;
    bool rightUsed = false;
    QList<const ChartPoint *> labelled;
    for (const auto &series : model.AllSeries()) {
        if (!series->Active() && !model.LegendCheckBoxes())
            continue;
        shown.push_back(series.get());
        Range &values = series->Axis() == VerticalAxis::Right ? rightValues : leftValues;
        rightUsed |= series->Axis() == VerticalAxis::Right;
        for (const ChartPoint &p : series->Points()) {
            xValues.Take(p.x);
            values.Take(p.y);
            if (series->Kind() == SeriesKind::Bar)
                values.Take(0);
            if (!p.label.isEmpty())
                labelled.append(&p);
        }
    }

    const auto xRange = AxisRange(model.BottomAxis(), xValues);
    QAbstractAxis *bottom = nullptr;
    if (labelled.isEmpty()) {
        bottom = new QValueAxis;
    } else {
        // Labels stand exactly at their points; one that would overlap the
        // label before it is left out of the drawing.
        auto *categories = new QCategoryAxis;
        categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        std::sort(labelled.begin(), labelled.end(), [](auto *a, auto *b) { return a->x < b->x; });
        const QFontMetrics metrics(SetLabelsFont(*categories));
        const double plotWidth = drawn.plotArea().width() > 0 ? drawn.plotArea().width() : width() * 0.85;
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
        bottom = categories;
    }
    ApplyAxis(*bottom, model.BottomAxis(), xRange,
              drawn.plotArea().width() > 0 ? drawn.plotArea().width() : width() * 0.85);
    drawn.addAxis(bottom, Qt::AlignBottom);
    auto *left = new QValueAxis;
    const double plotHeight = drawn.plotArea().height() > 0 ? drawn.plotArea().height() : height() * 0.7;
    ApplyAxis(*left, model.LeftAxis(), AxisRange(model.LeftAxis(), leftValues), plotHeight, Qt::Vertical);
    drawn.addAxis(left, Qt::AlignLeft);
    QValueAxis *right = nullptr;
    if (rightUsed) {
        right = new QValueAxis;
        ApplyAxis(*right, model.RightAxis(), AxisRange(model.RightAxis(), rightValues), plotHeight, Qt::Vertical);
        drawn.addAxis(right, Qt::AlignRight);
    }

    const int columns = std::max(1, int(drawn.plotArea().width() > 0 ? drawn.plotArea().width() : width()));
    std::vector<CourseLayer::Course> layered;
    for (const ChartSeries *series : shown) {
        const QString name = series->Name();
        QAbstractSeries *added = nullptr;
        if (series->Kind() == SeriesKind::Bar) {
            auto *bars = new QStackedBarSeries;
            bars->setBarWidth(kBarWidth);
            bars->setLabelsVisible(series->Marks());
            int count = 0;
            for (const ChartPoint &p : series->Points())
                count = std::max(count, int(std::lround(p.x)) + 1);
            QHash<TColor, QBarSet *> sets;
            for (const ChartPoint &p : series->Points()) {
                const long index = std::lround(p.x);
                if (index < 0)
                    continue;
                const TColor colour = p.colour.value_or(series->Colour());
                QBarSet *&set = sets[colour];
                if (set == nullptr) {
                    set = new QBarSet(series->Title());
                    set->setColor(SeriesColour(*series, colour));
                    set->setBorderColor(SeriesColour(*series, colour));
                    for (int i = 0; i < count; ++i)
                        set->append(0);
                    bars->append(set);
                    connect(set, &QBarSet::clicked, this, [this, name](int i) {
                        if (const ChartSeries *s = model.Series(name))
                            emit seriesClicked(name, NearestIndex(s->Points(), i));
                    });
                }
                set->replace(int(index), set->at(int(index)) + p.y);
            }
            added = bars;
        } else {
            QList<QPointF> course;
            if (series->Stairs()) {
                course = StairsPoints(series->Points());
            } else {
                for (const ChartPoint &p : series->Points())
                    course.append(QPointF(p.x, p.y));
            }
            auto *line = new QLineSeries;
            line->replace(ThinToColumns(course, columns));
            const QPen pen = SeriesPen(*series);
            line->setPen(pen);
            // The layer draws plain lines, in the model's order, and takes their
            // clicks; Qt Charts keeps them, unpainted, for the legend and the axes.
            if (series->Kind() == SeriesKind::Line && !series->Marks() && !series->PointCircles()) {
                layered.push_back({line, line->points(), pen});
                line->setOpacity(0);
            }
            line->setPointLabelsVisible(series->Marks());
            if (const std::optional<int> circles = series->PointCircles()) {
                QColor fill = ToQColor(series->Colour());
                fill.setAlphaF(float(100 - *circles) / 100.0f);
                line->setPointsVisible(true);
                line->setMarkerSize(series->Width() + 4);
                line->setBrush(fill);
            }
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            const auto reportClick = [this, name](const QPointF &at) {
                if (const ChartSeries *s = model.Series(name))
                    emit seriesClicked(name, NearestIndex(s->Points(), at.x()));
            };
            connect(line, &QXYSeries::clicked, this, reportClick);
            if (series->Kind() == SeriesKind::Area) {
                auto *area = new QAreaSeries(line);
                line->setParent(area);
                area->setColor(SeriesColour(*series));
                area->setPen(SeriesPen(*series));
                area->setPointsVisible(series->PointCircles().has_value());
                connect(area, &QAreaSeries::clicked, this, reportClick);
                added = area;
            } else {
                added = line;
            }
        }
        added->setObjectName(name);
        added->setName(series->Title());
        drawn.addSeries(added);
        added->attachAxis(bottom);
        added->attachAxis(series->Axis() == VerticalAxis::Right && right != nullptr ? static_cast<QAbstractAxis *>(right)
                                                                                      : left);
        added->setVisible(series->Active());
    }
    courses->SetCourses(std::move(layered));

    for (QLegendMarker *marker : drawn.legend()->markers()) {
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

}

#pragma once

#include "Colours.h"

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace kiosk {

class ChartModel;

struct ChartPoint
{
    double x = 0;
    double y = 0;
    QString label;
    // Empty: the series' colour.
    std::optional<TColor> colour;
};

struct ChartAxis
{
    QString title;
    bool visible = true;
    // An automatic axis spans the points it carries; a fixed one the range below.
    bool automaticMinimum = true;
    bool automaticMaximum = true;
    double minimum = 0;
    double maximum = 0;
    // Distance between grid lines; 0 lets the view choose.
    double increment = 0;
};

enum class SeriesKind { Line, Area, Bar };
enum class VerticalAxis { Left, Right };
// Which edge of the chart the legend stands on.
enum class LegendAlignment { Top, Bottom };

// How a line series is drawn, as the screens' tables of series give it.
struct LineLook
{
    TColor colour;
    int width;
    bool dotted;
    bool stairs;
    int transparency;
    std::optional<int> pointCircles;
    VerticalAxis axis;
    bool active;
};

// One named series of a chart. Its points stay in ascending x: a new point goes
// after the last point whose x is not greater than its own.
class ChartSeries
{
public:
    ChartSeries(ChartModel &model, QString name, SeriesKind kind);

    const QString &Name() const { return name; }
    SeriesKind Kind() const { return kind; }

    QString Title() const { return title; }
    void SetTitle(const QString &value);
    // An inactive series is not drawn; a legend with check boxes lists it unticked.
    bool Active() const { return active; }
    void SetActive(bool value);
    // Whether the legend lists the series at all, active or not.
    bool InLegend() const { return inLegend; }
    void SetInLegend(bool value);
    VerticalAxis Axis() const { return axis; }
    void SetAxis(VerticalAxis value);
    TColor Colour() const { return colour; }
    void SetColour(TColor value);
    int Width() const { return width; }
    void SetWidth(int value);
    bool Dotted() const { return dotted; }
    void SetDotted(bool value);
    // Percent, 0 opaque .. 100 invisible.
    int Transparency() const { return transparency; }
    void SetTransparency(int value);
    // Each value is held until the x of the next point.
    bool Stairs() const { return stairs; }
    void SetStairs(bool value);
    // The value written beside each point.
    bool Marks() const { return marks; }
    void SetMarks(bool value);
    // A circle on each point, with its own transparency in percent; empty: none.
    std::optional<int> PointCircles() const { return pointCircles; }
    void SetPointCircles(std::optional<int> transparency);
    void SetLook(const LineLook &look);

    const QList<ChartPoint> &Points() const { return points; }
    // Returns the index the point took.
    int Add(double x, double y, const QString &label = {}, std::optional<TColor> colour = std::nullopt);
    void Clear();

private:
    ChartModel &model;
    QString name;
    SeriesKind kind;
    QString title;
    bool active = true;
    bool inLegend = true;
    VerticalAxis axis = VerticalAxis::Left;
    TColor colour = clBlack;
    int width = 2;
    bool dotted = false;
    int transparency = 0;
    bool stairs = false;
    bool marks = false;
    std::optional<int> pointCircles;
    QList<ChartPoint> points;
};

// What a chart shows, held apart from any drawing so that the screens fill it
// and tests read it: colours, pictures, legend, the left, right and bottom axes
// and the named series. A change marks the model changed and signals it once
// until the view takes the changes, so a batch of changes costs one redraw.
class ChartModel : public QObject
{
    Q_OBJECT
public:
    explicit ChartModel(QObject *parent = nullptr);
    ~ChartModel() override;

    // The series with that name, added when it is new (a new one takes the kind).
    ChartSeries &AddSeries(const QString &name, SeriesKind kind);
    // Null when the model has no series of that name.
    ChartSeries *Series(const QString &name) const;
    const std::vector<std::unique_ptr<ChartSeries>> &AllSeries() const { return series; }
    void ClearAllSeries();

    const ChartAxis &LeftAxis() const { return leftAxis; }
    const ChartAxis &RightAxis() const { return rightAxis; }
    const ChartAxis &BottomAxis() const { return bottomAxis; }
    // Edits one axis in place and marks the model changed.
    template <typename Edit>
    void EditLeftAxis(Edit edit) { edit(leftAxis); Touch(); }
    template <typename Edit>
    void EditRightAxis(Edit edit) { edit(rightAxis); Touch(); }
    template <typename Edit>
    void EditBottomAxis(Edit edit) { edit(bottomAxis); Touch(); }

    TColor BackColour() const { return backColour; }
    void SetBackColour(TColor value);
    // Picture files behind the whole chart and on the plot's back wall; empty: none.
    QString BackImage() const { return backImage; }
    void SetBackImage(const QString &path);
    QString BackWallPicture() const { return backWallPicture; }
    void SetBackWallPicture(const QString &path);

    bool LegendVisible() const { return legendVisible; }
    void SetLegendVisible(bool value);
    bool LegendCheckBoxes() const { return legendCheckBoxes; }
    void SetLegendCheckBoxes(bool value);
    LegendAlignment LegendEdge() const { return legendEdge; }
    void SetLegendEdge(LegendAlignment value);

    // Called by every change.
    void Touch();
    // Whether a change arrived since the last call; clears the mark.
    bool TakeChanges();

signals:
    // The model went from unchanged to changed.
    void changed();

private:
    std::vector<std::unique_ptr<ChartSeries>> series;
    ChartAxis leftAxis;
    ChartAxis rightAxis;
    ChartAxis bottomAxis;
    TColor backColour = clWhite;
    QString backImage;
    QString backWallPicture;
    bool legendVisible = true;
    bool legendCheckBoxes = false;
    LegendAlignment legendEdge = LegendAlignment::Top;
    bool dirty = false;
};

}

/*
 * Keeps a chart's contents and tells the view when they have changed. The setters go through one
 * helper that ignores a value already held and otherwise marks the model dirty. The first mark
 * emits the signal; later ones stay silent until the view takes the changes, which arms the signal
 * again. A series reports through a reference to its model, so it must not outlive it.
 */
#include "ChartModel.h"

#include <algorithm>

namespace kiosk {

namespace {

template <typename T>
void Assign(ChartModel &model, T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    model.Touch();
}

}

ChartSeries::ChartSeries(ChartModel &model, QString name, SeriesKind kind)
    : model(model), name(std::move(name)), kind(kind)
{
}

void ChartSeries::SetTitle(const QString &value) { Assign(model, title, value); }
void ChartSeries::SetActive(bool value) { Assign(model, active, value); }
void ChartSeries::SetInLegend(bool value) { Assign(model, inLegend, value); }
void ChartSeries::SetAxis(VerticalAxis value) { Assign(model, axis, value); }
void ChartSeries::SetColour(TColor value) { Assign(model, colour, value); }
void ChartSeries::SetWidth(int value) { Assign(model, width, value); }
void ChartSeries::SetDotted(bool value) { Assign(model, dotted, value); }
void ChartSeries::SetTransparency(int value) { Assign(model, transparency, std::clamp(value, 0, 100)); }
void ChartSeries::SetStairs(bool value) { Assign(model, stairs, value); }
void ChartSeries::SetMarks(bool value) { Assign(model, marks, value); }
void ChartSeries::SetPointCircles(std::optional<int> transparency)
{
    // Clamped only when given: an empty value means no circles, while 0 means opaque ones.
    if (transparency)
        transparency = std::clamp(*transparency, 0, 100);
    Assign(model, pointCircles, transparency);
}

void ChartSeries::SetLook(const LineLook &look)
{
    SetColour(look.colour);
    SetWidth(look.width);
    SetDotted(look.dotted);
    SetStairs(look.stairs);
    SetTransparency(look.transparency);
    SetPointCircles(look.pointCircles);
    SetAxis(look.axis);
    SetActive(look.active);
}

int ChartSeries::Add(double x, double y, const QString &label, std::optional<TColor> colour)
{
    // Finds the first point with a greater x, so equal ones keep the order they were added: x = 2
    // into 1, 2, 2, 5 takes index 3. Points behind it move up by one, which makes indexes returned
    // for them earlier stale.
    const auto after = std::upper_bound(points.begin(), points.end(), x,
                                        [](double value, const ChartPoint &p) { return value < p.x; });
    const auto index = static_cast<int>(after - points.begin());
    points.insert(index, ChartPoint{x, y, label, colour});
    model.Touch();
    return index;
}

void ChartSeries::Clear()
{
    if (points.isEmpty())
        return;
    points.clear();
    model.Touch();
}

ChartModel::ChartModel(QObject *parent) : QObject(parent) {}

ChartModel::~ChartModel() = default;

ChartSeries &ChartModel::AddSeries(const QString &name, SeriesKind kind)
{
    // A name already in use gives back that series as it is, and the kind passed in is ignored.
    if (ChartSeries *existing = Series(name))
        return *existing;
    // Held by pointer, so references handed out earlier stay valid when the vector grows.
    series.push_back(std::make_unique<ChartSeries>(*this, name, kind));
    Touch();
    return *series.back();
}

ChartSeries *ChartModel::Series(const QString &name) const
{
    for (const auto &s : series)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

void ChartModel::ClearAllSeries()
{
    for (const auto &s : series)
        s->Clear();
}

void ChartModel::SetBackColour(TColor value)
{
    Assign(*this, backColour, value);
}

void ChartModel::SetBackImage(const QString &path)
{
    Assign(*this, backImage, path);
}

void ChartModel::SetBackWallPicture(const QString &path)
{
    Assign(*this, backWallPicture, path);
}

void ChartModel::SetLegendVisible(bool value)
{
    Assign(*this, legendVisible, value);
}

void ChartModel::SetLegendCheckBoxes(bool value)
{
    Assign(*this, legendCheckBoxes, value);
}

void ChartModel::SetLegendEdge(LegendAlignment value)
{
    Assign(*this, legendEdge, value);
}

void ChartModel::Touch()
{
    if (dirty)
        return;
    // Set before the signal, so a directly connected slot that changes the model returns at the
    // test above instead of emitting again.
    dirty = true;
    emit changed();
}

bool ChartModel::TakeChanges()
{
    return std::exchange(dirty, false);
}

}

#pragma once

#include "model/ResultRecords.h"
#include "platform/ChartModel.h"
#include "platform/Colours.h"

#include <QString>
#include <QtGlobal>

// What the machine-program chart and the cardio progress panel share: how
// sample times read on the time axis, how far the right axis reaches, and the
// axis titles both charts compose.
namespace kiosk {

// The plain line colours both charts draw in.
constexpr TColor kLineBlue = TColorFromRgb(0, 0, 255);
constexpr TColor kLineRed = TColorFromRgb(255, 0, 0);
constexpr TColor kLineGreen = TColorFromRgb(0, 128, 0);
constexpr TColor kLineLime = TColorFromRgb(0, 255, 0);
// The back colour of both charts.
constexpr TColor kChartBack = TColorFromRgb(251, 251, 251);

// "m:ss" at the first nine seconds and at every half minute, else empty, so
// the time axis is labelled without crowding.
QString SampleTimeLabel(int seconds);

// The top of the right axis: 180 until a heart rate or a value of a sample
// passes it, then 20 above that. Computed in 64 bits and held to the int range,
// so no server figure can overflow it.
class RightAxisMaximum
{
public:
    void Take(const resultPOMS &sample);
    int Value() const;

private:
    qint64 value = 180;
};

// The axes both charts share: time from the left in minutes, levels 0 to 20
// on the left, heart rates from 0 on the right; fills set the ranges' ends.
void SetSampleChartAxes(ChartModel &chart);
// A series the form gave the chart.
ChartSeries &NamedSeries(ChartModel &chart, const char *name);

// "Speed km/h / Elevation" in the program's units ("km/h" exactly, else miles).
QString SpeedElevationAxisTitle(const QString &speedUnits);
// "bpm / rpm / W".
QString HeartRpmWattAxisTitle();

}

#pragma once

class webTrProgActivity;

namespace kiosk {

class ChartModel;

// What the cardio result chart draws on its axes: the treadmill's elevation and
// speed; the heart-rate zone ride with its target line; or the planned
// resistance steps against the performed resistance.
enum class CardioLayout { SpeedAndElevation, HeartRateZone, Resistance };

CardioLayout CardioLayoutOfKind(int kind);
CardioLayout ErgometerLayoutOfKind(int kind);

// The look of the six series, the axes and the colours of the cardio chart.
void SetUpCardioChart(ChartModel &chart);

// Fills the chart with the activity's planned steps and performed samples in
// the layout; an activity without settings draws as one without either.
void FillCardioChart(ChartModel &chart, const webTrProgActivity &activity, CardioLayout layout);

}

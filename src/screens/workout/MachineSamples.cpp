/*
 * Holds the helpers for charts of machine samples: time labels, the growing right axis, the first
 * axis ranges, series lookup and axis titles. A RightAxisMaximum is fed one sample after another
 * and asked for its value at the end.
 */
#include "MachineSamples.h"

#include "TLastWorkOutForm.h"
#include "screens/ScreenTexts.h"
#include "platform/Format.h"
#include "platform/Saturating.h"

#include <algorithm>

namespace kiosk {

// Labels are sparse so that they do not crowd the axis: 1 gives "0:00", 5 gives "0:05", 90 gives
// "1:30", while 10 to 29 and 100 give none.
QString SampleTimeLabel(int seconds)
{
    if (seconds < 0)
        return {};
    if (seconds == 1)
        return QStringLiteral("0:00");
    if (seconds < 10)
        return QStringLiteral("0:0") + QString::number(seconds);
    if (seconds % 30 != 0)
        return {};
    return QString::number(seconds / 60) + (seconds % 60 == 0 ? QStringLiteral(":00") : QStringLiteral(":30"));
}

void RightAxisMaximum::Take(const resultPOMS &sample)
{
    constexpr qint64 kHeadroom = 20;
    // Headroom is added only when a value passes the maximum: a heart rate of 150 against a lower
    // maximum makes it 170, after which 165 watts change nothing and 180 make it 200.
    if (sample.hr > value)
        value = qint64(sample.hr) + kHeadroom;
    for (double v : {sample.speed_or_level, sample.elevation_or_steps_or_rpm, sample.watt}) {
        // NaN compares false and is skipped; huge values saturate.
        if (v > double(value))
            value = std::max(value, qint64(SaturatedInt(v + double(kHeadroom))));
    }
}

int RightAxisMaximum::Value() const
{
    return SaturatedToInt(value);
}

void SetSampleChartAxes(ChartModel &chart)
{
    const auto fixed = [](ChartAxis &axis, double minimum, double maximum, double increment) {
        // Both ends are set by hand, so the ranges hold until code changes them, as
        // ShowMachineProgramChart does for the bottom and right axes.
        axis.automaticMinimum = axis.automaticMaximum = false;
        axis.minimum = minimum;
        axis.maximum = maximum;
        axis.increment = increment;
    };
    chart.EditBottomAxis([&](ChartAxis &axis) { fixed(axis, 1, 60, 60); });
    chart.EditLeftAxis([&](ChartAxis &axis) { fixed(axis, 0, 20, 1); });
    chart.EditRightAxis([&](ChartAxis &axis) { fixed(axis, 0, 200, 20); });
}

ChartSeries &NamedSeries(ChartModel &chart, const char *name)
{
    // The name has to exist in the chart, as the lookup's result is dereferenced unchecked.
    return *chart.Series(QString::fromLatin1(name));
}

QString SpeedElevationAxisTitle(const QString &speedUnits)
{
    const QString unit = LastWorkOutText(speedUnits == u"km/h" ? QStringLiteral("_KMH") : QStringLiteral("_MPH"));
    return LastWorkOutText(QStringLiteral("_SPEED")) + QLatin1Char(' ') + unit + QStringLiteral(" / ")
        + LastWorkOutText(QStringLiteral("_ELEV"));
}

QString HeartRpmWattAxisTitle()
{
    return LastWorkOutText(QStringLiteral("_BPM")) + QStringLiteral(" / ") + TrainingInfoText(QStringLiteral("_RPM"))
        + QStringLiteral(" / ") + TrainingInfoText(QStringLiteral("_WATT"));
}

}

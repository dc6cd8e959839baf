/*
 * Builds the exercises and sample lists that the chart tests feed in, and reads back what the
 * chart holds. ProgramExercise gives an exercise its machine, samples, duration and units, and
 * GiveProgram hands it to the form inside a visit. On the way out, Points finds a series through
 * Series and copies it into values that compare with ==.
 */
#include "MachineChartSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QWidget>
#include <cmath>

namespace workouttest {

PointList Points(const kiosk::ChartModel &chart, const char *series)
{
    PointList points;
    for (const kiosk::ChartPoint &p : Series(chart, series).Points())
        points.push_back({p.x, p.y, p.label.toStdString()});
    return points;
}

const kiosk::ChartSeries &Series(const kiosk::ChartModel &chart, const char *series)
{
    const kiosk::ChartSeries *found = chart.Series(QString::fromLatin1(series));
    // Throwing puts the name of the missing series in the test's failure, where using a null
    // pointer would crash.
    if (found == nullptr)
        throw std::runtime_error(std::string("no series ") + series);
    return *found;
}

std::unique_ptr<webTrProgActivity> ProgramExercise(const QString &name, int kind, int machineId,
                                                   QList<resultPOMS> samples, int duration, const QString &units,
                                                   int activityId)
{
    auto exercise = Exercise(kind, name, QStringLiteral("F"), activityId);
    exercise->SetMachine(machineId, 0, 0);
    webTrprogSettings &settings = *exercise->GetSettings();
    settings.SetPoms(samples);
    settings.SetDuration(duration);
    settings.SetSpeedUnits(units);
    return exercise;
}

// `seconds` must not be 0, because it divides, and `step` must be above 0 or the loop never ends.
// Both ends are included, so 900 and 5 give 181 samples.
QList<resultPOMS> Ride(int seconds, int step, double scale, double second)
{
    QList<resultPOMS> samples;
    for (int t = 0; t <= seconds; t += step) {
        const double phase = double(t) / seconds;
        samples.append({t, int(110 + 40 * phase * scale + 8 * std::sin(t / 40.0)),
                        std::round(6 + 6 * std::sin(phase * 3.1) * scale), second * (1 + 0.2 * std::sin(t / 90.0) * scale),
                        120 + 60 * phase * scale + 10 * std::sin(t / 25.0)});
    }
    return samples;
}

void SaveScreenshot(QWidget &widget, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/workout");
    QDir().mkpath(folder);
    // Charts lay their axes and legend out, and drop the items of replaced
    // axes, when the event loop next runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // processEvents alone would leave deferred deletions waiting, hence the explicit send before
    // it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

webTrProgActivity &MachineChartTest::GiveProgram(int kind, int machineId, QList<resultPOMS> samples, int duration,
                                                 const QString &units)
{
    auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
    last->GetActivities().push_back(
        ProgramExercise(QStringLiteral("Bike"), kind, machineId, std::move(samples), duration, units));
    // The visit owns the exercise; the caller may change it through this reference but must not
    // delete it.
    return *GiveVisits(std::move(last), false).GetActivities().front();
}

void MachineChartTest::Select(int row)
{
    bool canSelect = true;
    form->StringGrid1SelectCell(0, row, canSelect);
}

}

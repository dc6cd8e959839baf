#pragma once

#include "WorkoutTestSupport.h"

#include "platform/ChartModel.h"

#include <QList>
#include <ostream>
#include <string>
#include <vector>

namespace workouttest {

// A chart point as the tests compare it.
struct DrawnPoint
{
    double x = 0;
    double y = 0;
    std::string label;

    bool operator==(const DrawnPoint &) const = default;
};
using PointList = std::vector<DrawnPoint>;

inline void PrintTo(const DrawnPoint &p, std::ostream *out)
{
    *out << "(" << p.x << ", " << p.y << ", \"" << p.label << "\")";
}

PointList Points(const kiosk::ChartModel &chart, const char *series);
const kiosk::ChartSeries &Series(const kiosk::ChartModel &chart, const char *series);

// A machine-program exercise, its samples and plan.
std::unique_ptr<webTrProgActivity> ProgramExercise(const QString &name, int kind, int machineId,
                                                   QList<resultPOMS> samples, int duration,
                                                   const QString &units = QStringLiteral("km/h"),
                                                   int activityId = 0);

// A workout of smooth curves: level or speed, pedal rate or elevation around
// `second`, watts and heart rate, one sample every `step` seconds.
QList<resultPOMS> Ride(int seconds, int step, double scale = 1.0, double second = 60);
// Saves a picture of the widget under build/<preset>/tests/screenshots/workout.
void SaveScreenshot(QWidget &widget, const QString &name);

class MachineChartTest : public WorkoutTest
{
protected:
    // A last visit of that one exercise, and a first visit of its own.
    webTrProgActivity &GiveProgram(int kind, int machineId, QList<resultPOMS> samples, int duration,
                                   const QString &units = QStringLiteral("km/h"));
    void Select(int row);
};

}

#include "MachineChartSupport.h"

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
    if (found == nullptr)
        throw std::runtime_error(std::string("no series ") + series);
    return *found;
}

std::unique_ptr<webTrProgActivity> ProgramExercise(const QString &name, int kind, int machineId,
                                                   QList<resultPOMS> samples, int duration, const QString &units,
                                                   int activityId)
{
    auto exercise = Exercise(name, kind, QStringLiteral("F"), activityId);
    exercise->SetMachine(machineId, 0, 0);
    webTrprogSettings &settings = *exercise->GetSettings();
    settings.SetPoms(samples);
    settings.SetDuration(duration);
    settings.SetSpeedUnits(units);
    return exercise;
}

webTrProgActivity &MachineChartTest::GiveProgram(int kind, int machineId, QList<resultPOMS> samples, int duration,
                                                 const QString &units)
{
    auto last = Visit(QStringLiteral("2026-12-01T08:00:00Z"), QStringLiteral("2026-12-01T09:00:00Z"));
    last->GetActivities().push_back(
        ProgramExercise(QStringLiteral("Bike"), kind, machineId, std::move(samples), duration, units));
    return *GiveVisits(std::move(last), false).GetActivities().front();
}

void MachineChartTest::Select(int row)
{
    bool canSelect = true;
    form->StringGrid1SelectCell(0, row, canSelect);
}

}

#pragma once

#include <QList>
#include <QString>

// Plain result values of an exercise, held by value in the settings' lists.

// One sample of a cardio workout's time series.
struct resultPOMS
{
    int time = 0;
    int hr = 0;
    // Speed on machines that report speed and elevation, else the level in tenths.
    double speed_or_level = 0;
    // Elevation, step count or cadence, by machine.
    double elevation_or_steps_or_rpm = 0;
    double watt = 0;
};

namespace kiosk {

// What a machine's samples carry besides time and heart rate, by machine id.
enum class MachineGroup {
    SpeedElevation, // speed, elevation; the third value carries nothing
    Steps,          // level, steps, watts
    NoChart,        // samples that are never charted
    LevelRpmWatt,   // level, pedal rate, watts
};

constexpr MachineGroup MachineGroupOf(int machineId)
{
    switch (machineId) {
    case 20:
    case 22:
    case 30:
        return MachineGroup::SpeedElevation;
    case 16:
        return MachineGroup::Steps;
    case 11:
    case 17:
        return MachineGroup::NoChart;
    default:
        return MachineGroup::LevelRpmWatt;
    }
}

}

// One execution of a balance-platform test.
struct Performances
{
    int execute_number = 0;
    float result = 0;
    QString name;
    float c95 = 0;
    float trace_length = 0;
    float std_velocity = 0;
    float romberg = 0;
    float std_dev_x = 0;
    float std_dev_y = 0;
};

// One position of an isometric test.
struct IsometricPerformances
{
    int sequence_number = 0; // 1-based
    QString performance_key;
    QString arm_position_name;
    int arm_position_m = 0;
    int number_of_measurements = 0;
    QList<int> measurements;
};

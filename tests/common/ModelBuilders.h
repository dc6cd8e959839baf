#pragma once

#include "model/webVisit.h"

#include <QString>
#include <initializer_list>
#include <memory>

// Small exercises and visits for the tests of the model and of the screens that
// show them.
namespace kiosktest {

// A set of a strength exercise: load in grams, repetitions, heart rate.
struct SetValues
{
    int load = 0;
    int reps = 0;
    int hr = 0;
};
using Sets = std::initializer_list<SetValues>;

// A step of a planned cardio or machine program, or a sample of a performed
// one: seconds, resistance (level, speed), pedal rate or elevation, heart
// rate, load.
struct StepValues
{
    int time = 0;
    double res = 0;
    double rpm = 0;
    int hr = 0;
    int load = 0;
};
using Steps = std::initializer_list<StepValues>;

// An exercise of the kind with an empty settings object, for the sets and
// steps below.
std::unique_ptr<webTrProgActivity> Exercise(int kind, const QString &name = QStringLiteral("Exercise"),
                                            const QString &status = {}, int activityId = 0);
webTrProgActivity &AddSets(webTrProgActivity &exercise, Sets planned, Sets performed = {});
webTrProgActivity &AddSteps(webTrProgActivity &exercise, Steps planned, Steps performed = {});
// A strength exercise of the activity, without a name.
std::unique_ptr<webTrProgActivity> Strength(int activityId, Sets planned, Sets performed = {},
                                            const QString &status = QStringLiteral("F"));

std::unique_ptr<webVisit> Visit(int id = 0);
// A visit from login to logout (server UTC texts; an empty logout leaves it open).
std::unique_ptr<webVisit> Visit(const QString &login, const QString &logout, const QString &program = {});

}

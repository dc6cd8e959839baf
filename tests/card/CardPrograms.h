#pragma once

#include "model/webPerson.h"

#include <functional>
#include <memory>

namespace cardtest {

// Small members and programs for the card writer's tests.

inline std::unique_ptr<webPerson> Member(const QString &name = QStringLiteral("Anna Virtanen"), int id = 1234)
{
    auto member = std::make_unique<webPerson>();
    member->SetId(id);
    member->SetWelcomeName(name);
    member->SetGender(QStringLiteral("F"));
    return member;
}

// A strength set: load in grams, repetitions, heart rate.
inline void AddSet(webTrprogSettings &settings, int grams, int reps, int hr)
{
    auto set = std::make_unique<webTrprogSet>();
    set->SetLoad(grams);
    set->SetReps(reps);
    set->SetHR(hr);
    settings.GetSets().push_back(std::move(set));
}

// A cardio step: seconds, resistance or elevation, cadence or speed, heart rate.
inline void AddStep(webTrprogSettings &settings, int seconds, double res, double rpm, int hr)
{
    auto step = std::make_unique<webTrprogSet>();
    step->SetTime(seconds);
    step->SetRes(res);
    step->SetRpm(rpm);
    step->SetHR(hr);
    settings.GetSets().push_back(std::move(step));
}

using Fill = std::function<void(webTrprogSettings &)>;

// An activity of the kind with settings filled by `fill`; no settings when
// `fill` is empty and `withSettings` is false.
inline webTrProgActivity &AddActivity(webTrProg &program, int kind, const QString &name, const Fill &fill = {},
                                      bool withSettings = true)
{
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetExerciseType(kind);
    activity->SetActivityName(name);
    if (withSettings) {
        auto settings = std::make_unique<webTrprogSettings>();
        if (fill)
            fill(*settings);
        activity->SetSettings(std::move(settings));
    }
    program.GetActivities().push_back(std::move(activity));
    return *program.GetActivities().back();
}

// The Leg press of the card format's example: two sets, rest 60 s, an instruction.
inline webTrProgActivity &AddLegPress(webTrProg &program)
{
    webTrProgActivity &legPress = AddActivity(program, 1, QStringLiteral("Leg press"), [](webTrprogSettings &s) {
        s.SetRest(60);
        AddSet(s, 50000, 10, 120);
        AddSet(s, 60000, 8, 125);
    });
    legPress.SetMachine(12, 2, 4);
    legPress.SetInstruction(QStringLiteral("Keep the back flat"));
    return legPress;
}

}

/*
 * Builds exercises and visits in memory from short value lists. Exercise makes the settings object
 * that AddSets and AddSteps fill, planned values into its sets and performed ones into its
 * results, and Strength joins both in one call. A builder that returns a unique_ptr hands the
 * object over to the caller.
 */
#include "ModelBuilders.h"

namespace kiosktest {

namespace {

void Fill(kiosk::SetList &list, Sets sets)
{
    for (const SetValues &v : sets) {
        auto set = std::make_unique<webTrprogSet>();
        set->SetLoad(v.load);
        set->SetReps(v.reps);
        set->SetHR(v.hr);
        list.push_back(std::move(set));
    }
}

// Steps go into the same type as sets, but with time, resistance and rpm filled in and repetitions
// left alone.
void Fill(kiosk::SetList &list, Steps steps)
{
    for (const StepValues &v : steps) {
        auto step = std::make_unique<webTrprogSet>();
        step->SetTime(v.time);
        step->SetRes(v.res);
        step->SetRpm(v.rpm);
        step->SetHR(v.hr);
        step->SetLoad(v.load);
        list.push_back(std::move(step));
    }
}

}

std::unique_ptr<webTrProgActivity> Exercise(int kind, const QString &name, const QString &status, int activityId)
{
    auto exercise = std::make_unique<webTrProgActivity>();
    exercise->SetActivityName(name);
    exercise->SetExerciseType(kind);
    exercise->SetStatus(status);
    exercise->SetActivity(activityId);
    exercise->SetSettings(std::make_unique<webTrprogSettings>());
    return exercise;
}

// Needs an exercise that already has settings, as Exercise makes it. Entries are appended, so a
// second call adds to those of the first.
webTrProgActivity &AddSets(webTrProgActivity &exercise, Sets planned, Sets performed)
{
    Fill(exercise.GetSettings()->GetSets(), planned);
    Fill(exercise.GetSettings()->GetResults(), performed);
    return exercise;
}

webTrProgActivity &AddSteps(webTrProgActivity &exercise, Steps planned, Steps performed)
{
    Fill(exercise.GetSettings()->GetSets(), planned);
    Fill(exercise.GetSettings()->GetResults(), performed);
    return exercise;
}

std::unique_ptr<webTrProgActivity> Strength(int activityId, Sets planned, Sets performed, const QString &status)
{
    // Strength(7, {{20000, 10}}) gives an exercise of kind 1 for activity 7 with one planned set
    // of 20000 g and 10 repetitions, heart rate 0, no results and status F.
    auto exercise = Exercise(1, QString(), status, activityId);
    AddSets(*exercise, planned, performed);
    return exercise;
}

std::unique_ptr<webVisit> Visit(int id)
{
    auto visit = std::make_unique<webVisit>();
    visit->SetId(id);
    return visit;
}

std::unique_ptr<webVisit> Visit(const QString &login, const QString &logout, const QString &program)
{
    auto visit = Visit();
    visit->SetLogin(login);
    if (!logout.isEmpty())
        visit->SetLogout(logout);
    visit->SetTrainingProgramName(program);
    return visit;
}

}

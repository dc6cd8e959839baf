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

webTrProgActivity &AddSets(webTrProgActivity &exercise, Sets planned, Sets performed)
{
    Fill(exercise.GetSettings()->GetSets(), planned);
    Fill(exercise.GetSettings()->GetResults(), performed);
    return exercise;
}

webTrProgActivity &AddSteps(webTrProgActivity &exercise, std::initializer_list<StepValues> steps)
{
    for (const StepValues &values : steps) {
        auto step = std::make_unique<webTrprogSet>();
        step->SetTime(values.time);
        step->SetRes(values.res);
        step->SetRpm(values.rpm);
        step->SetHR(values.hr);
        step->SetLoad(values.load);
        exercise.GetSettings()->GetSets().push_back(std::move(step));
    }
    return exercise;
}

std::unique_ptr<webTrProgActivity> Strength(int activityId, Sets planned, Sets performed, const QString &status)
{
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

/*
 * Builds visits for the progress tests: both builders start from an hour-long visit tied to a
 * program and add one exercise, with sets or without.
 */
#include "ProgressTestSupport.h"

#include <QDateTime>

namespace progresstest {

namespace {

std::unique_ptr<webVisit> HourLong(const QString &loginUtc, int program)
{
    // The trailing Z makes the parsed login UTC, so adding 3600 seconds keeps the logout in UTC
    // too, for example 10:00:00Z to 11:00:00Z.
    const QDateTime login = QDateTime::fromString(loginUtc, Qt::ISODate);
    auto visit = workouttest::Visit(loginUtc, login.addSecs(3600).toString(Qt::ISODate));
    visit->SetTrainingProgram(program);
    return visit;
}

}

std::unique_ptr<webVisit> StrengthVisit(const QString &loginUtc, int program, int load, int reps, int doneLoad,
                                        int doneReps, int sets)
{
    auto visit = HourLong(loginUtc, program);
    auto press = workouttest::Exercise(1, QStringLiteral("Leg press"), QStringLiteral("F"));
    press->GetSettings()->SetUnits(QStringLiteral("kg"));
    // A single performed set is stored however many are planned, so 20 planned sets still have one
    // result.
    workouttest::AddSets(*press, {}, {{doneLoad, doneReps, 120}});
    for (int i = 0; i < sets; ++i) {
        auto set = std::make_unique<webTrprogSet>();
        set->SetLoad(load);
        set->SetReps(reps);
        press->GetSettings()->GetSets().push_back(std::move(set));
    }
    visit->GetActivities().push_back(std::move(press));
    return visit;
}

std::unique_ptr<webVisit> CardioVisit(const QString &loginUtc, int program)
{
    auto visit = HourLong(loginUtc, program);
    visit->GetActivities().push_back(workouttest::Exercise(13, QStringLiteral("Bike"), QStringLiteral("F")));
    return visit;
}

}

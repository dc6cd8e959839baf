#pragma once

#include "WorkoutTestSupport.h"

#include <QString>
#include <memory>

namespace progresstest {

// A visit of one strength exercise from login to one hour later (a local
// time as the server writes it in UTC), planned `sets` of `load` grams ×
// `reps`, the first performed set done with `doneLoad` × `doneReps`.
std::unique_ptr<webVisit> StrengthVisit(const QString &loginUtc, int program = 0, int load = 60000, int reps = 12,
                                        int doneLoad = 55000, int doneReps = 10, int sets = 1);
// A visit without strength exercises.
std::unique_ptr<webVisit> CardioVisit(const QString &loginUtc, int program = 0);

}

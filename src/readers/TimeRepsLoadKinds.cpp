#include "KindBlocks.h"

// A timed exercise (7), a repetition exercise (8) and one with a load (9); in
// the last visit also what the member performed.

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;

constexpr ReaderSet kReaders{R::Program, R::LastVisit};

// The program screen reads the planned repetitions from the resistance field,
// the last-workout screen from the planned-repetitions field.
constexpr KeyRule<S> kPlanned[] = {
    {kReaders, {7}, "time", C::Integer, &S::SetDuration, Optional},
    {{R::Program}, {8, 9}, "performances", C::Integer, &S::SetRes, Optional},
    {{R::LastVisit}, {8, 9}, "performances", C::Integer, &S::SetPerformances, Optional},
    {kReaders, {9}, "init_load", C::Integer, &S::SetInitLoad, Optional},
};

constexpr KeyRule<S> kPerformed[] = {
    {{R::LastVisit}, {7}, "time", C::Integer, &S::SetResultDuration, Optional},
    {{R::LastVisit}, {8, 9}, "performances", C::Integer, &S::SetResultPerformances, Optional},
    {{R::LastVisit}, {9}, "init_load", C::Integer, &S::SetResultInitLoad, Optional},
};

// The last visit takes a missing "settings" or "results" as giving nothing.
constexpr KindTable kTimeRepsLoad{
    .settingsKeys = kPlanned,
    .settingsOptionalIn = {R::LastVisit},
    .resultsReadIn = {R::LastVisit},
    .resultsOptionalIn = {R::LastVisit},
    .resultKeys = kPerformed,
};

}

ActivityFate ReadTimeRepsLoad(const KindInput &input)
{
    return ReadKindTable(kTimeRepsLoad, input);
}

}

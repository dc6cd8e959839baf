#include "KindBlocks.h"

// Kind 1: sets of a load and repetitions, with a rest between them; in a visit
// also the sets performed. Kind 6: a start load alone.

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;
using Set = webTrprogSet;

constexpr KeyRule<S> kStrengthSettings[] = {
    {{R::Program, R::LastVisit, R::NewVisit}, "units", C::Text, &S::SetUnits, Default("kg")},
    {{R::CardUserVisit, R::CreatedProgram, R::Template, R::ProgramVisits, R::AllVisits}, "units", C::Text,
     &S::SetUnits},
    {{R::VisitHistory}, "units", C::Text, &S::SetUnits, Optional},
    {{R::Program, R::LastVisit, R::NewVisit}, "prec", C::NonZeroInteger, &S::SetPrec, Default(1)},
    {{R::CardUserVisit, R::CreatedProgram, R::AllVisits}, "prec", C::Integer, &S::SetPrec},
    {{R::Template, R::ProgramVisits, R::VisitHistory}, "prec", C::Integer, &S::SetPrec, Optional},
    // The card user reads the rest too, so that a card upload sends the
    // server's rest back instead of 0.
    {{R::Program, R::LastVisit, R::CardUserVisit, R::NewVisit}, "rest", C::Integer, &S::SetRest, Default(0)},
    {{R::Template}, "rest", C::Integer, &S::SetRest},
};

constexpr KeyRule<Set> kPlannedSet[] = {
    {kEveryReader, "load", C::Integer, &Set::SetLoad},
    {kEveryReader, "reps", C::Integer, &Set::SetReps},
    {{R::Program, R::LastVisit, R::CardUserVisit, R::CreatedProgram, R::Template, R::NewVisit}, "HR", C::Integer,
     &Set::SetHR},
    {kVisitListReaders, "HR", C::Integer, &Set::SetHR, Optional},
    {kEveryReader, "update", C::Integer, &Set::SetUpdate, Optional},
    {{R::CreatedProgram, R::Template}, "reps_cond", C::Integer, &Set::SetRepsCond, Optional},
};

constexpr KeyRule<Set> kPerformedSet[] = {
    {kResultReaders, "load", C::Integer, &Set::SetLoad},
    {kResultReaders, "reps", C::Integer, &Set::SetReps},
    {{R::CardUserVisit}, "max_hr", C::Integer, &Set::SetHR},
    {ReaderSet{R::LastVisit} | kVisitListReaders, "max_hr", C::Integer, &Set::SetHR, Optional},
    {kResultReaders, "update", C::Integer, &Set::SetUpdate, Optional},
};

constexpr KindTable kStrength{
    .settingsKeys = kStrengthSettings,
    .planned = {"sets", {R::VisitHistory}, kPlannedSet},
    // A rated visit start sends its scaled sets back as load changes.
    .keepsSettingsIn = {R::NewVisit},
    .resultsReadIn = kResultReaders,
    .performed = {"sets", {}, kPerformedSet},
};

constexpr KeyRule<S> kInitialLoadSettings[] = {
    {kEveryReader, "units", C::Text, &S::SetUnits},
    {kEveryReader, "prec", C::Integer, &S::SetPrec},
    {kEveryReader, "init_load", C::Integer, &S::SetInitLoad},
};

constexpr KindTable kInitialLoad{.settingsKeys = kInitialLoadSettings};

}

ActivityFate ReadStrength(const KindInput &input)
{
    return ReadKindTable(kStrength, input);
}

ActivityFate ReadInitialLoad(const KindInput &input)
{
    return ReadKindTable(kInitialLoad, input);
}

}

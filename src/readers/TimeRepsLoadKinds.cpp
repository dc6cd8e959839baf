#include "KindBlocks.h"

// A timed exercise (7), a repetition exercise (8) and one with a load (9).

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;

// The program screen reads the planned repetitions from the resistance field.
constexpr KeyRule<S> kTimeRepsLoadSettings[] = {
    {{R::Program}, {7}, "time", C::Integer, &S::SetDuration, Optional},
    {{R::Program}, {8, 9}, "performances", C::Integer, &S::SetRes, Optional},
    {{R::Program}, {9}, "init_load", C::Integer, &S::SetInitLoad, Optional},
};

constexpr KindTable kTimeRepsLoad{.settingsKeys = kTimeRepsLoadSettings};

}

ActivityFate ReadTimeRepsLoad(const KindInput &input)
{
    return ReadKindTable(kTimeRepsLoad, input);
}

}

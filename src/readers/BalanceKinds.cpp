#include "KindBlocks.h"

// Games and tests on the balance platform (18 to 25). Kinds 22, 24 and 25 plan
// nothing, but their "settings" must still be there.

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;

constexpr ReaderSet kPrograms{R::Program, R::CreatedProgram};

constexpr KeyRule<S> kBalanceSettings[] = {
    {kPrograms, {18}, "maze_size", C::Integer, &S::SetMazeSize},
    {kPrograms, {19, 20, 23}, "duration", C::Integer, &S::SetDuration},
    {kPrograms, {19}, "ball_size", C::Integer, &S::SetBallSize},
    {kPrograms, {19}, "speed", C::Integer, &S::SetSpeed},
    {kPrograms, {19}, "course", C::Integer, &S::SetCourse},
    {kPrograms, {20}, "direction", C::Integer, &S::SetDirection},
    {kPrograms, {20}, "pattern", C::Integer, &S::SetPattern},
    {kPrograms, {21}, "platform", C::Integer, &S::SetPlatform},
    {kPrograms, {21}, "speed", C::Integer, &S::SetSpeed},
};

constexpr KindTable kBalance{.settingsKeys = kBalanceSettings};

}

ActivityFate ReadBalance(const KindInput &input)
{
    return ReadKindTable(kBalance, input);
}

}

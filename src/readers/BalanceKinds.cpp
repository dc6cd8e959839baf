#include "KindBlocks.h"

// Games and tests on the balance platform (18 to 25, and 44 in the last visit).
// Kinds 18 to 23 plan a few whole numbers and report one result value beside
// them; 24 and 44 (posture) and 25 (direction) report a list of performances.

namespace kiosk {

namespace {

using R = Reader;
using C = Conversion;
using S = webTrprogSettings;
using P = Performances;

constexpr ReaderSet kEveryBalanceReader = kProgramReaders | kResultReaders;
// Readers that take the keys of a game (19) or of the body measure (22) as
// they come, and those that require every one.
constexpr ReaderSet kLenientSettings{R::LastVisit, R::VisitHistory};
constexpr ReaderSet kStrictSettings = kProgramReaders | ReaderSet{R::CardUserVisit, R::ProgramVisits, R::AllVisits};
constexpr ReaderSet kLenientResults{R::VisitHistory};
constexpr ReaderSet kStrictResults{R::LastVisit, R::CardUserVisit, R::ProgramVisits, R::AllVisits};

constexpr KeyRule<S> kBalanceSettings[] = {
    {kEveryBalanceReader, {18}, "maze_size", C::Integer, &S::SetMazeSize},
    {kEveryBalanceReader, {20, 23}, "duration", C::Integer, &S::SetDuration},
    {kStrictSettings, {19}, "duration", C::Integer, &S::SetDuration},
    {kLenientSettings, {19}, "duration", C::Integer, &S::SetDuration, Optional},
    {kStrictSettings, {19}, "ball_size", C::Integer, &S::SetBallSize},
    {kLenientSettings, {19}, "ball_size", C::Integer, &S::SetBallSize, Optional},
    {kStrictSettings, {19}, "speed", C::Integer, &S::SetSpeed},
    {kLenientSettings, {19}, "speed", C::Integer, &S::SetSpeed, Optional},
    {kStrictSettings, {19}, "course", C::Integer, &S::SetCourse},
    {kLenientSettings, {19}, "course", C::Integer, &S::SetCourse, Optional},
    {kEveryBalanceReader, {20}, "direction", C::Integer, &S::SetDirection},
    {kEveryBalanceReader, {20}, "pattern", C::Integer, &S::SetPattern},
    {kEveryBalanceReader, {21}, "platform", C::Integer, &S::SetPlatform},
    {kEveryBalanceReader, {21}, "speed", C::Integer, &S::SetSpeed},
};

constexpr KeyRule<S> kBalanceResults[] = {
    {kResultReaders, {18}, "size", C::Integer, &S::SetResultSize},
    {kResultReaders, {20, 23}, "duration", C::Integer, &S::SetResultDuration},
    {kStrictResults, {19}, "duration", C::Integer, &S::SetResultDuration},
    {kLenientResults, {19}, "duration", C::Integer, &S::SetResultDuration, Optional},
    {kStrictResults, {19}, "course", C::Integer, &S::SetResultCourse},
    {kLenientResults, {19}, "course", C::Integer, &S::SetResultCourse, Optional},
    {kStrictResults, {19}, "ball_size", C::Integer, &S::SetResultBallSize},
    {kLenientResults, {19}, "ball_size", C::Integer, &S::SetResultBallSize, Optional},
    {kStrictResults, {19}, "speed", C::Integer, &S::SetResultSpeed},
    {kLenientResults, {19}, "speed", C::Integer, &S::SetResultSpeed, Optional},
    {kResultReaders, {20}, "pattern", C::Integer, &S::SetResultPattern},
    {kResultReaders, {21}, "platform", C::Integer, &S::SetResultPlatform},
    {kResultReaders, {21}, "speed", C::Integer, &S::SetResultSpeed},
    {kStrictResults, {22}, "height", C::Integer, &S::SetResultHeight},
    {kLenientResults, {22}, "height", C::Integer, &S::SetResultHeight, Optional},
    {kResultReaders, {18, 20, 21, 23}, "result", C::Number, &S::SetResult},
    {kStrictResults, {19, 22}, "result", C::Number, &S::SetResult},
    {kLenientResults, {19, 22}, "result", C::Number, &S::SetResult, Optional},
};

constexpr KindTable kBalance{
    .settingsKeys = kBalanceSettings,
    .resultsReadIn = kResultReaders,
    .resultKeys = kBalanceResults,
};

// The performances of the posture and direction tests. The visit lists pass
// over a posture performance marked "skipped" and take an absent list as empty.
constexpr KindSet kPostureKinds = kinds::PostureTests;

constexpr KeyRule<P> kPerformanceKeys[] = {
    {kResultReaders, "execute_number", C::Integer, &P::execute_number},
    {kResultReaders, kPostureKinds, "name", C::Text, &P::name},
    {kResultReaders, {25}, "result", C::Number, &P::result},
};

constexpr ListRuleOf<P> kPerformances{"performances", kVisitListReaders, kPerformanceKeys};
constexpr ReaderSet kSkipsPerformancesIn = kVisitListReaders;

// Each measure of a posture performance is an optional object whose "value" is required.
struct Measure
{
    std::string_view key;
    float P::*field;
};
constexpr Measure kMeasures[] = {
    {"std_dev_y", &P::std_dev_y},       {"c95", &P::c95},
    {"romberg", &P::romberg},           {"std_velocity", &P::std_velocity},
    {"std_dev_x", &P::std_dev_x},       {"trace_length", &P::trace_length},
};

void ReadMeasures(const JsonNode &element, Performances &performance)
{
    for (const Measure &measure : kMeasures) {
        if (element.has(measure.key))
            performance.*measure.field = static_cast<float>(element[measure.key]["value"].asDouble());
    }
}

}

// A visit's game whose "settings" is empty was not planned: it gets no
// settings, and its results are not read.
ActivityFate ReadBalance(const KindInput &input)
{
    if (kResultReaders.contains(input.reader) && input.element["settings"].size() == 0)
        return ActivityFate::Added;
    return ReadKindTable(kBalance, input);
}

ActivityFate ReadPlatformTest(const KindInput &input)
{
    if (!Performed(input.activity))
        return ActivityFate::Added;
    auto settings = std::make_unique<webTrprogSettings>();
    const JsonNode results = input.element["results"];
    ForEachListElement(kPerformances, input.reader, input.kind, results, [&](const JsonNode &element) {
        if (kSkipsPerformancesIn.contains(input.reader) && kPostureKinds.contains(input.kind)
            && element["skipped"].asBool())
            return;
        Performances performance;
        ReadKeys<Performances>(kPerformanceKeys, input.reader, input.kind, element, performance);
        if (kPostureKinds.contains(input.kind))
            ReadMeasures(element, performance);
        settings->GetPerformanceList().append(performance);
    });
    input.activity.SetSettings(std::move(settings));
    return ActivityFate::Added;
}

}

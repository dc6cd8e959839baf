/*
 * Decides which block reads an activity of a given kind for a given reader, and runs it. RouteOf
 * looks the pair up in the constant route table and yields a KindBlock; Read turns that into the
 * call and passes the block's fate back to the caller. Because the lookup is separate, a route can
 * be queried without reading any JSON.
 */
#include "KindBlocks.h"

namespace kiosk {

namespace {

using R = Reader;
using B = KindBlock;

// A route applies only when both sets match, so one kind can have several rows: ergometers go to
// Ergometer for Program and to ScaledSteps for NewVisit.
struct KindRoute
{
    KindSet kinds;
    ReaderSet readers;
    KindBlock block;
};

// Template is among these readers, so the strength row must stay above the row that drops any kind
// for templates; below it, templates would lose their strength exercises too.
constexpr ReaderSet kStrengthReaders =
    ReaderSet{R::Program, R::CreatedProgram, R::Template, R::LastVisit, R::CardUserVisit, R::NewVisit}
    | kVisitListReaders;

// Tested in order; the first route that holds the kind and the reader decides.
constexpr KindRoute kRoutes[] = {
    {{kinds::Strength}, kStrengthReaders, B::Strength},
    {{kinds::InitialLoad}, kProgramReaders, B::InitialLoad},
    {{kinds::InitialLoad}, kVisitListReaders, B::Drop},
    {{kinds::Isometric}, {R::Program, R::LastVisit}, B::Isometric},
    {kinds::BikeStepPrograms, kCardioReaders, B::CadenceSteps},
    {{kinds::TreadmillSteps}, kCardioReaders, B::SpeedSteps},
    {{kinds::RateSteps}, kCardioReaders, B::RateSteps},
    {{kinds::HeartRateZone}, kCardioReaders, B::HeartRateZone},
    {kinds::PlannedBalance, kProgramReaders, B::Balance},
    {kinds::BalanceGames, kResultReaders, B::Balance},
    {{kinds::PostureTest, kinds::LeanTest}, kResultReaders, B::PlatformTest},
    {{kinds::LastVisitPostureTest}, {R::LastVisit}, B::PlatformTest},
    {kinds::MachinePrograms, kProgramReaders | kResultReaders, B::MachineProgram},
    {{kinds::BodyComposition}, kResultReaders, B::BodyComposition},
    {kinds::TimeRepsLoad, {R::Program, R::LastVisit}, B::TimeRepsLoad},
    {kinds::Ergometers, {R::Program, R::LastVisit}, B::Ergometer},
    {kinds::Ergometers, {R::NewVisit}, B::ScaledSteps},
    {{kinds::LeftOut}, kEveryReader, B::Drop},
    // A template keeps its strength exercises only.
    {KindSet::Any(), {R::Template}, B::Drop},
};

// The switch has no default label, which lets a compiler warn about an enumerator without a case.
// The return after it serves only values outside the enumeration.
ActivityFate Read(KindBlock block, const KindInput &input)
{
    switch (block) {
    case B::None: return ActivityFate::Added;
    case B::Drop: return ActivityFate::Dropped;
    case B::Strength: return ReadStrength(input);
    case B::InitialLoad: return ReadInitialLoad(input);
    case B::Isometric: return ReadIsometric(input);
    case B::CadenceSteps: return ReadCadenceSteps(input);
    case B::SpeedSteps: return ReadSpeedSteps(input);
    case B::RateSteps: return ReadRateSteps(input);
    case B::HeartRateZone: return ReadHeartRateZone(input);
    case B::Balance: return ReadBalance(input);
    case B::PlatformTest: return ReadPlatformTest(input);
    case B::MachineProgram: return ReadMachineProgram(input);
    case B::BodyComposition: return ReadBodyComposition(input);
    case B::TimeRepsLoad: return ReadTimeRepsLoad(input);
    case B::Ergometer: return ReadErgometer(input);
    case B::ScaledSteps: return ReadScaledSteps(input);
    }
    return ActivityFate::Added;
}

}

// Kind 24 shows how the reader matters: Program reaches the planned balance row and gets Balance,
// LastVisit passes both balance rows and gets PlatformTest, and Template falls to the last row and
// gets Drop.
KindBlock RouteOf(Reader reader, int kind)
{
    for (const KindRoute &route : kRoutes) {
        if (route.kinds.contains(kind) && route.readers.contains(reader))
            return route.block;
    }
    return KindBlock::None;
}

ActivityFate ReadActivityByKind(Reader reader, int kind, const JsonNode &element, webTrProgActivity &activity)
{
    // KindInput holds references to the element and the activity, so a block must not keep it
    // beyond the call.
    return Read(RouteOf(reader, kind), KindInput{reader, kind, element, activity});
}

}

// The reader is fixed to Program, so routes and key rows that name only CreatedProgram do not
// apply here.
kiosk::ActivityFate ReadActivitySettings(int kind, const kiosk::JsonNode &activityNode, webTrProgActivity &activity)
{
    return kiosk::ReadActivityByKind(kiosk::Reader::Program, kind, activityNode, activity);
}

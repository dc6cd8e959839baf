#include "KindBlocks.h"

namespace kiosk {

namespace {

using R = Reader;
namespace K = kinds;

ActivityFate DropActivity(const KindInput &)
{
    return ActivityFate::Dropped;
}

struct KindRoute
{
    KindSet kinds;
    ReaderSet readers;
    ActivityFate (*block)(const KindInput &);
};

constexpr ReaderSet kStrengthReaders =
    ReaderSet{R::Program, R::CreatedProgram, R::Template, R::LastVisit, R::CardUserVisit, R::NewVisit}
    | kVisitListReaders;

// Tested in order; the first route that holds the kind and the reader decides.
constexpr KindRoute kRoutes[] = {
    {{K::Strength}, kStrengthReaders, ReadStrength},
    {{K::InitialLoad}, kProgramReaders, ReadInitialLoad},
    {{K::InitialLoad}, kVisitListReaders, DropActivity},
    {{K::Isometric}, {R::Program, R::LastVisit}, ReadIsometric},
    {K::BikeStepPrograms, kCardioReaders, ReadCadenceSteps},
    {{K::TreadmillSteps}, kCardioReaders, ReadSpeedSteps},
    {{K::RateSteps}, kCardioReaders, ReadRateSteps},
    {{K::HeartRateZone}, kCardioReaders, ReadHeartRateZone},
    {K::PlannedBalance, kProgramReaders, ReadBalance},
    {K::BalanceGames, kResultReaders, ReadBalance},
    {{K::PostureTest, K::LeanTest}, kResultReaders, ReadPlatformTest},
    {{K::LastVisitPostureTest}, {R::LastVisit}, ReadPlatformTest},
    {K::MachinePrograms, kProgramReaders | kResultReaders, ReadMachineProgram},
    {{K::BodyComposition}, kResultReaders, ReadBodyComposition},
    {K::TimeRepsLoad, {R::Program, R::LastVisit}, ReadTimeRepsLoad},
    {K::Ergometers, {R::Program, R::LastVisit}, ReadErgometer},
    {K::Ergometers, {R::NewVisit}, ReadScaledSteps},
    {{K::LeftOut}, kEveryReader, DropActivity},
    // A template keeps its strength exercises only.
    {KindSet::Any(), {R::Template}, DropActivity},
};

}

ActivityFate ReadActivityByKind(Reader reader, int kind, const JsonNode &element, webTrProgActivity &activity)
{
    for (const KindRoute &route : kRoutes) {
        if (route.kinds.contains(kind) && route.readers.contains(reader))
            return route.block(KindInput{reader, kind, element, activity});
    }
    return ActivityFate::Added; // without settings
}

}

kiosk::ActivityFate ReadActivitySettings(int kind, const kiosk::JsonNode &activityNode, webTrProgActivity &activity)
{
    return kiosk::ReadActivityByKind(kiosk::Reader::Program, kind, activityNode, activity);
}

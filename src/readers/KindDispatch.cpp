#include "KindBlocks.h"

namespace kiosk {

namespace {

using R = Reader;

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
    {{kinds::Strength}, kStrengthReaders, ReadStrength},
    {{kinds::InitialLoad}, kProgramReaders, ReadInitialLoad},
    {{kinds::InitialLoad}, kVisitListReaders, DropActivity},
    {{kinds::Isometric}, {R::Program, R::LastVisit}, ReadIsometric},
    {kinds::BikeStepPrograms, kCardioReaders, ReadCadenceSteps},
    {{kinds::TreadmillSteps}, kCardioReaders, ReadSpeedSteps},
    {{kinds::RateSteps}, kCardioReaders, ReadRateSteps},
    {{kinds::HeartRateZone}, kCardioReaders, ReadHeartRateZone},
    {kinds::PlannedBalance, kProgramReaders, ReadBalance},
    {kinds::BalanceGames, kResultReaders, ReadBalance},
    {{kinds::PostureTest, kinds::LeanTest}, kResultReaders, ReadPlatformTest},
    {{kinds::LastVisitPostureTest}, {R::LastVisit}, ReadPlatformTest},
    {kinds::MachinePrograms, kProgramReaders | kResultReaders, ReadMachineProgram},
    {{kinds::BodyComposition}, kResultReaders, ReadBodyComposition},
    {kinds::TimeRepsLoad, {R::Program, R::LastVisit}, ReadTimeRepsLoad},
    {kinds::Ergometers, {R::Program, R::LastVisit}, ReadErgometer},
    {kinds::Ergometers, {R::NewVisit}, ReadScaledSteps},
    {{kinds::LeftOut}, kEveryReader, DropActivity},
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

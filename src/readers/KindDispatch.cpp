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
    {{1}, kStrengthReaders, ReadStrength},
    {{6}, kProgramReaders, ReadInitialLoad},
    {{6}, kVisitListReaders, DropActivity},
    {{12}, {R::Program, R::LastVisit}, ReadIsometric},
    {{13, 15, 16, 17}, kCardioReaders, ReadCadenceSteps},
    {{14}, kCardioReaders, ReadSpeedSteps},
    {{47}, kCardioReaders, ReadRateSteps},
    {{59}, kCardioReaders, ReadHeartRateZone},
    {KindSet::Range(18, 25), kProgramReaders, ReadBalance},
    {KindSet::Range(18, 23), kResultReaders, ReadBalance},
    {{24, 25}, kResultReaders, ReadPlatformTest},
    {{44}, {R::LastVisit}, ReadPlatformTest},
    {KindSet::Range(26, 37) | KindSet{45, 46}, kProgramReaders | kResultReaders, ReadMachineProgram},
    {{38}, kResultReaders, ReadBodyComposition},
    {{7, 8, 9}, {R::Program, R::LastVisit}, ReadTimeRepsLoad},
    {{49, 50, 57}, {R::Program, R::LastVisit}, ReadErgometer},
    {{49, 50, 57}, {R::NewVisit}, ReadScaledSteps},
    {{10}, kEveryReader, DropActivity},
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

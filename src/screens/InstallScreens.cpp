#include "InstallScreens.h"

#include "screens/workout/TLastWorkOutForm.h"

namespace kiosk {

void InstallScreens()
{
    HostedScreens::SetMaker(HostedScreenKind::LastWorkout, [](const HostedScreenArgs &args) {
        return std::make_unique<TLastWorkOutForm>(args.owner, args.member, args.flag);
    });
}

}

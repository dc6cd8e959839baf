#include "InstallScreens.h"

#include "screens/member/TClassesForm.h"
#include "screens/program/TtrainingInfoForm.h"
#include "screens/workout/TLastWorkOutForm.h"

namespace kiosk {

void InstallScreens()
{
    // The home screen hides no notice behind an insert-card timer.
    HostedScreens::SetMaker(HostedScreenKind::TrainingInfo, [](const HostedScreenArgs &args) {
        return std::make_unique<TtrainingInfoForm>(args.owner, args.member, args.flag, true);
    });
    HostedScreens::SetMaker(HostedScreenKind::LastWorkout, [](const HostedScreenArgs &args) {
        return std::make_unique<TLastWorkOutForm>(args.owner, args.member, args.flag);
    });
    HostedScreens::SetMaker(HostedScreenKind::Classes, [](const HostedScreenArgs &args) {
        return std::make_unique<TClassesForm>(args.owner, args.member);
    });
}

}

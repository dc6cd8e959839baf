/*
 * Registers a maker for each hosted screen, for the help form and for the sign-up form. The
 * lambdas capture nothing: owner, member and flag arrive when a maker is called, so installing
 * needs neither a window nor a member.
 */
#include "InstallScreens.h"

#include "screens/member/TClassesForm.h"
#include "screens/member/TContactForm.h"
#include "screens/member/TFormHelp.h"
#include "screens/member/TProgressForm.h"
#include "screens/member/Tregister_Form.h"
#include "screens/program/TtrainingInfoForm.h"
#include "screens/workout/TLastWorkOutForm.h"

namespace kiosk {

void InstallScreens()
{
    // The home screen hides no notice behind an insert-card timer.
    HostedScreens::SetMaker(HostedScreenKind::TrainingInfo, [](const HostedScreenArgs &args) {
        return std::make_unique<TtrainingInfoForm>(args.owner, args.member, args.flag, true);
    });
    // Only this maker and the training info one pass the flag on; the three below ignore it.
    HostedScreens::SetMaker(HostedScreenKind::LastWorkout, [](const HostedScreenArgs &args) {
        return std::make_unique<TLastWorkOutForm>(args.owner, args.member, args.flag);
    });
    HostedScreens::SetMaker(HostedScreenKind::Progress, [](const HostedScreenArgs &args) {
        return std::make_unique<TProgressForm>(args.owner, args.member);
    });
    HostedScreens::SetMaker(HostedScreenKind::Contact, [](const HostedScreenArgs &args) {
        return std::make_unique<TContactForm>(args.owner, args.member, 0);
    });
    HostedScreens::SetMaker(HostedScreenKind::Classes, [](const HostedScreenArgs &args) {
        return std::make_unique<TClassesForm>(args.owner, args.member);
    });
    MemberScreens::SetHelpMaker([](QWidget *owner) { return std::make_unique<TFormHelp>(owner); });
    // Returns a bare pointer, unlike the unique_ptr of the other makers, so ownership is not
    // carried by the type here.
    MemberScreens::SetSignUpMaker([](QWidget *owner) { return new Tregister_Form(owner); });
}

}

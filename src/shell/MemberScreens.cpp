/*
 * Holds one replaceable maker for each member screen and calls it on request; while no maker is
 * set its function is empty, and the caller gets null.
 */
#include "MemberScreens.h"

namespace kiosk::MemberScreens {

namespace {

HelpMaker &helpMaker()
{
    static HelpMaker maker;
    return maker;
}

SignUpMaker &signUpMaker()
{
    static SignUpMaker maker;
    return maker;
}

}

void SetHelpMaker(HelpMaker maker)
{
    helpMaker() = std::move(maker);
}

void SetSignUpMaker(SignUpMaker maker)
{
    signUpMaker() = std::move(maker);
}

std::unique_ptr<HelpOverlay> MakeHelp(QWidget *owner)
{
    return helpMaker() ? helpMaker()(owner) : nullptr;
}

QWidget *MakeSignUp(QWidget *owner)
{
    return signUpMaker() ? signUpMaker()(owner) : nullptr;
}

}

#include "common/ui/HomeTestSupport.h"

#include "card/CardStatus.h"
#include "comm/CommunicationCtrl.h"
#include "common/ScopedFixedNow.h"
#include "common/Waits.h"
#include "common/WorkerMarker.h"
#include "platform/WindowMessageIds.h"
#include "settings/Globals.h"
#include "shell/LoginResultHandler.h"
#include "shell/TMainClientLoginForm.h"

#include <algorithm>

// A sign-up's registration begins a stay of its own: it goes to the server
// the kiosk's new members belong on, and its answer is dropped once the
// sign-up has ended that stay.

namespace {

using hometest::RunUntil;
using kiosktest::kEventTimeoutMs;

constexpr char kRegistration[] = R"({"username": "liisa"})";

class SignUpStayTest : public hometest::AlternativeServerLoginTest
{
protected:
    static int Registrations(const kiosktest::FixtureServer &to)
    {
        const auto logged = kiosktest::RequestsBesidesMarkers(to);
        return int(std::count_if(logged.begin(), logged.end(), [](const kiosktest::LoggedRequest &r) {
            return r.method == QLatin1String("POST") && r.path == QLatin1String("mach-api/v1/users/");
        }));
    }
};

// Her login, found on the alternative, is refused there (her membership has
// ended); the sign-up that follows registers its new member on the primary.
TEST_F(SignUpStayTest, ARefusedAlternativeMemberLeavesTheRegistrationToThePrimary)
{
    const kiosktest::ScopedFixedNow afterHerMembership(kiosktest::LocalAt(2031, 6, 1, 12));
    ASSERT_TRUE(RunUntil([this] { return !readers.commands.isEmpty(); }, kEventTimeoutMs));
    readers.smartCard = QStringLiteral("04A1B2C3");
    hometest::Send(form.get(), WM_KIOSK_CARD, 0, kiosk::CardState::kCardIsRead);
    ASSERT_TRUE(form->loginResults->LoginUnderWay());
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ASSERT_TRUE(RunUntil([&] { return !form->loginResults->LoginUnderWay() && ctrl->GetPerson() == nullptr; },
                         kEventTimeoutMs));
    const auto asked = alternative.requests();
    ASSERT_TRUE(std::any_of(asked.begin(), asked.end(), [](const kiosktest::LoggedRequest &r) {
        return r.path == QLatin1String("mach-api/messages/");
    })) << "her login chain ran to its end on the alternative";

    ctrl->RegisterUser(QString(), kRegistration, "POST");
    ASSERT_TRUE(RunUntil([&] { return ctrl->GetPerson() != nullptr; }, kEventTimeoutMs));
    kiosktest::WorkerMarker::Settle(*ctrl);
    EXPECT_EQ(Registrations(*server), 1);
    EXPECT_EQ(Registrations(alternative), 0);
}

// The visitor leaves the sign-up while the server still works on the new
// member: its answer brings nobody into a stay that is over.
TEST_F(SignUpStayTest, ARegistrationAnsweredAfterTheSignUpEndedBringsNoMember)
{
    server->setFaults({{.method = "POST", .path = "mach-api/v1/users/", .hold = true}});
    CommunicationCtrl *ctrl = CommunicationCtrl::GetInstance();
    ctrl->RegisterUser(QString(), kRegistration, "POST");
    const kiosk::StayMark signUpStay = ctrl->CurrentStay();
    ASSERT_TRUE(RunUntil([this] { return Registrations(*server) == 1; }, kEventTimeoutMs));
    ASSERT_TRUE(ctrl->EndStay(signUpStay));
    server->setControl("{}");
    kiosktest::WorkerMarker::Settle(*ctrl);
    EXPECT_EQ(ctrl->GetPerson(), nullptr);
    EXPECT_FALSE(ctrl->EndStay(signUpStay)) << "a stay ends once";
}

}

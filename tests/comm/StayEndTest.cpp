#include "common/DispatchFixture.h"
#include "common/Waits.h"

#include "model/webPerson.h"

#include <QObject>
#include <memory>
#include <vector>

namespace {

using kiosktest::DispatchTest;

// What a listener heard of an ended stay, and what it saw of the kiosk then.
struct Heard
{
    kiosk::StayMark stay;
    QString server;
    QString memberName;
    bool memberStillTheSessions = false;
};

class StayEndTest : public DispatchTest
{
protected:
    void Listen(QObject &owner, std::vector<Heard> &heard)
    {
        ctrl->ListenToStayEnds(&owner, [this, &heard](const kiosk::EndedStay &ended) {
            heard.push_back({ended.stay, ended.server ? ended.server->host : QString(),
                             ended.member != nullptr ? ended.member->GetFirstName() : QString(),
                             ctrl->GetPerson() != nullptr});
        });
    }

    // Anna's login by name on the primary, run to its end.
    void AnnaLogsIn()
    {
        const size_t reported = mainForm.messages.size();
        ASSERT_TRUE(ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("anna-pw")));
        WaitForResults(reported + 1);
        ASSERT_NE(ctrl->GetPerson(), nullptr);
    }
};

// Each stay ends once, heard by every listener still there, with its server
// and its member, who is no longer the session's; a later stay is never ended
// in an earlier one's name.
TEST_F(StayEndTest, EveryListenerHearsEachStayEndOnceWithItsServerAndMember)
{
    QObject screen;
    auto gone = std::make_unique<QObject>();
    std::vector<Heard> heard;
    std::vector<Heard> heardByTheGone;
    Listen(screen, heard);
    Listen(*gone, heardByTheGone);
    gone.reset();

    AnnaLogsIn();
    const kiosk::StayMark annasStay = ctrl->CurrentStay();
    EXPECT_TRUE(ctrl->EndStay(annasStay));
    EXPECT_FALSE(ctrl->EndStay(annasStay)) << "a stay ends once";
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].stay.Is(annasStay));
    EXPECT_EQ(heard[0].server, primary.address());
    EXPECT_EQ(heard[0].memberName, QStringLiteral("Anna"));
    EXPECT_FALSE(heard[0].memberStillTheSessions);
    EXPECT_EQ(ctrl->GetPerson(), nullptr);
    EXPECT_TRUE(heardByTheGone.empty()) << "a listener goes with its owner";

    // The next login ends nothing of the stay before, which is over.
    AnnaLogsIn();
    EXPECT_FALSE(ctrl->EndStay(annasStay));
    EXPECT_NE(ctrl->GetPerson(), nullptr);
    EXPECT_EQ(heard.size(), 1u);
}

}

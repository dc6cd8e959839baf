#include "common/DispatchFixture.h"

#include "comm/AnswerBranch.h"
#include "platform/MainForm.h"

#include <QCoreApplication>
#include <set>

using kiosktest::DispatchTest;

namespace {

TEST(AnswerBranches, NoTwoBranchesShareAWorkerAndKind)
{
    std::set<std::pair<unsigned, int>> keys;
    for (const kiosk::AnswerBranch &branch : CommunicationCtrl::GetAnswerBranches()) {
        EXPECT_TRUE(keys.insert({branch.message, branch.kind}).second)
            << "message " << branch.message << " kind " << branch.kind;
        EXPECT_NE(branch.handle, nullptr);
    }
}

TEST_F(DispatchTest, FailedMainExchangeReportsMinus65WithTheStatusValue)
{
    for (const int kind : {REQ_USER_BY_NAME, REQ_MESSAGES, 4242}) {
        SCOPED_TRACE(kind);
        mainForm.messages.clear();
        Deliver(WM_KIOSK_REQUEST_DONE, -1, 12007, kind);
        ASSERT_EQ(mainForm.messages.size(), 1u);
        EXPECT_EQ(mainForm.messages[0].msg, WM_KIOSK_WEB_RESULT);
        EXPECT_EQ(mainForm.messages[0].wParam, -65);
        EXPECT_EQ(mainForm.messages[0].lParam, 12007);
    }
    EXPECT_TRUE(notice.shown.isEmpty());
}

// Only main-worker completions are tested for a failed exchange.
TEST_F(DispatchTest, FailedExchangesOfOtherWorkersAndUnknownMessagesReportNothing)
{
    for (const unsigned message : {WM_KIOSK_HISTORY_DONE, WM_KIOSK_CARD_USER_DONE, WM_KIOSK_PICTURE_DONE,
                                   WM_KIOSK_CARD_OWNER_DONE, WM_KIOSK_UPLOAD_DONE, kiosk::WM_APP + 777u})
        Deliver(message, -1, 12007, 4242);
    kiosk::postMessage(ctrl->GetWindow(), WM_KIOSK_REQUEST_DONE, -1, 400); // no worker's completion
    QCoreApplication::processEvents();
    EXPECT_TRUE(mainForm.messages.empty());
    EXPECT_TRUE(notice.shown.isEmpty());
}

// Without a main form a result goes nowhere: it is not kept for a form that
// comes later, nor sent to one the controller saw before.
TEST_F(DispatchTest, NothingIsPostedWithoutAMainForm)
{
    Deliver(WM_KIOSK_REQUEST_DONE, -1, 400, REQ_MESSAGES);
    ASSERT_EQ(mainForm.messages.size(), 1u);
    mainForm.messages.clear();
    kiosk::setMainForm(nullptr);
    Deliver(WM_KIOSK_REQUEST_DONE, -1, 400, REQ_MESSAGES);
    kiosk::setMainForm(&mainForm);
    QCoreApplication::processEvents();
    EXPECT_TRUE(mainForm.messages.empty());
}

// The real worker: a server name that does not resolve.
TEST_F(DispatchTest, UnresolvableServerReportsMinus65With12007)
{
    // Reconnecting asks for the catalogue first: that request fails the same
    // way as the login, which goes to the primary server.
    ctrl->SetServerAccount(QStringLiteral("no-such-host.invalid"), QStringLiteral("kiosk"), QStringLiteral("x"));
    ctrl->ReconnectAll(QStringLiteral("no-such-host.invalid"), QStringLiteral("kiosk"), QStringLiteral("x"));
    ctrl->RequestUserByName(QStringLiteral("anna"), QStringLiteral("pw"));
    WaitForResults(2);
    EXPECT_EQ(Codes(), (std::vector<int>{-65, -65}));
    for (const auto &message : mainForm.messages)
        EXPECT_EQ(message.lParam, 12007);
}

TEST_F(DispatchTest, ServerTestOfAnUnresolvableHostFails)
{
    ctrl->TestServer(QStringLiteral("no-such-host.invalid"), QStringLiteral("kiosk"), QStringLiteral("x"));
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{-REQ_VERSION});
}

}

#include "WorkersFixture.h"

#include "comm/AnswerBranch.h"
#include "comm/WebResultCodes.h"
#include "platform/MainForm.h"

#include <QCoreApplication>
#include <functional>
#include <set>

using kiosktest::DispatchTest;
using kiosktest::WorkersTest;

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


// A sign-up's member and program, a class booking and its cancellation, a
// program save are each reported under the number the controller gave the request, whether the
// server took it, refused it or never answered (a failed exchange is reported
// as that request's failure alone, never as the -65 of a lost connection), so
// their callers never take another request's outcome for their own. One
// counter numbers them all, the card owner look-up too.
TEST_F(WorkersTest, EveryWaitingRequestIsReportedWithItsOwnNumber)
{
    const struct
    {
        const char *name;
        std::function<int(CommunicationCtrl &)> send;
        const char *method;
        const char *path;
        int kind;
    } requests[] = {
        {"new member", [](CommunicationCtrl &c) { return c.RegisterUser({}, R"({"username":"liisa.u"})", "POST"); },
         "POST", "mach-api/v1/users/", REQ_REGISTER_USER},
        {"program", [](CommunicationCtrl &c) { return c.CreateTrainingProgram({}, "{}", "POST"); }, "POST",
         "mach-api/trainings/", REQ_CREATE_TRAINING_PROGRAM},
        {"booking",
         [](CommunicationCtrl &c) { return c.BookClass({}, R"({"available_scheduled_activity":32})", "POST"); },
         "POST", "mach-api/scheduled_activities/", REQ_BOOK_CLASS},
        {"cancellation", [](CommunicationCtrl &c) { return c.CancelBooking("900/", {}, "DELETE"); }, "DELETE",
         "mach-api/scheduled_activities/delete/*", REQ_CANCEL_BOOKING},
        {"program save", [](CommunicationCtrl &c) { return c.SendTrainingProgram("8/", "{}", "PUT"); }, "PUT",
         "mach-api/trainings/8/", REQ_SAVE_TRAINING_PROGRAM},
    };
    const struct
    {
        const char *name;
        kiosktest::Fault answer; // empty: the server takes the request
        bool failed;
    } outcomes[] = {{"taken", {}, false}, {"refused", {.status = 400}, true}, {"no answer", {.drop = true}, true}};
    std::vector<int> numbers;
    for (const auto &request : requests) {
        for (const auto &outcome : outcomes) {
            SCOPED_TRACE(std::string(request.name) + ", " + outcome.name);
            LogIn();
            primary.setFaults({kiosktest::Fault{.method = request.method, .path = request.path}.With(outcome.answer)});
            mainForm.messages.clear();
            numbers.push_back(request.send(*ctrl));
            const std::vector<int> codes = {outcome.failed ? -request.kind : request.kind};
            WaitForResults(codes.size());
            Settle();
            EXPECT_EQ(Codes(), codes);
            EXPECT_EQ(mainForm.messages.back().lParam, numbers.back());
            if (numbers.size() > 1) {
                EXPECT_GT(numbers.back(), numbers[numbers.size() - 2]);
            }
        }
    }
    primary.setControl("{}");
    LogIn();
    mainForm.messages.clear();
    const int lookUp = ctrl->RequestCardOwner("0C0FFEE0");
    EXPECT_GT(lookUp, numbers.back());
    WaitForResults(1);
    EXPECT_EQ(mainForm.messages.back().lParam, lookUp);
}

}

/*
 * Checks what the controller reports once a member request has finished. Most tests skip the
 * network and deliver a finished request by hand with its status, kind and answer text; sending a
 * message and the first server test go through the fixture server. Outcomes are seen in two
 * places: the codes posted to the main form, positive for success and negated for failure, and the
 * texts shown by the notice. Tests that change or extend the member log in first.
 */
#include "WorkersFixture.h"

#include "common/Waits.h"

using kiosktest::WorkersTest;

namespace {

// Rows are filled by position. An empty codes list means that the main form hears nothing about
// the request, whatever its status.
struct AnswerCase
{
    const char *name;
    int kind;
    int status;
    const char *answer;
    std::vector<int> codes;
    bool showsAnswer; // the server's answer text is shown
};

// Registration, saved and created programs, the server test and the requests
// that report nothing, answered well and badly.
TEST_F(WorkersTest, MemberRequestOutcomes)
{
    const char *const registered =
        R"({"id": 77, "first_name": "Liisa", "last_name": "Uusi", "is_active": true, "profile": {"language": "fi"}})";
    const char *const created = R"({"id": 13, "name": "First", "training_category": 1, "active": true,
        "current": true, "facility": 1, "fast_mode": 1, "activities": []})";
    // A good status is not enough: a registration answered 201 with id 0 fails like one that is
    // not JSON. Failures also differ in what they show. A refused registration and an unreadable
    // created program show the raw answer, while a refused creation and any failed save report
    // only the code. The last three kinds stay silent even on status 400.
    const AnswerCase cases[] = {
        {"registered", REQ_REGISTER_USER, 201, registered, {REQ_REGISTER_USER}, false},
        {"registration refused", REQ_REGISTER_USER, 400, "{\"username\":[\"taken\"]}", {-REQ_REGISTER_USER}, true},
        {"registration without id", REQ_REGISTER_USER, 201, "{\"id\": 0}", {-REQ_REGISTER_USER}, true},
        {"registration no JSON", REQ_REGISTER_USER, 201, "Created", {-REQ_REGISTER_USER}, true},
        {"program saved", REQ_SAVE_TRAINING_PROGRAM, 201, "{\"id\": 12}", {REQ_SAVE_TRAINING_PROGRAM}, false},
        {"program saved, no JSON", REQ_SAVE_TRAINING_PROGRAM, 201, "OK", {-REQ_SAVE_TRAINING_PROGRAM}, false},
        {"program refused", REQ_SAVE_TRAINING_PROGRAM, 400, "{}", {-REQ_SAVE_TRAINING_PROGRAM}, false},
        {"program created", REQ_CREATE_TRAINING_PROGRAM, 201, created, {REQ_CREATE_TRAINING_PROGRAM}, false},
        {"creation refused", REQ_CREATE_TRAINING_PROGRAM, 400, "{}", {-REQ_CREATE_TRAINING_PROGRAM}, false},
        {"created program malformed", REQ_CREATE_TRAINING_PROGRAM, 201, "{\"active\": true}",
         {-REQ_CREATE_TRAINING_PROGRAM}, true},
        {"created program no JSON", REQ_CREATE_TRAINING_PROGRAM, 201, "Created", {-REQ_CREATE_TRAINING_PROGRAM}, true},
        {"server answers", REQ_VERSION, 200, "{\"version\":\"1.0\"}", {REQ_VERSION}, false},
        {"server refuses", REQ_VERSION, 400, "{}", {-REQ_VERSION}, false},
        {"message read", REQ_UPDATE_MESSAGE, 400, "{}", {}, false},
        {"comparison mailed", REQ_EMAIL_VISIT_COMPARISON, 400, "{}", {}, false},
        {"card released", REQ_DELETE_CARD, 400, "{}", {}, false},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A registration replaces the member and a created program extends it, so each row starts
        // from a new login. The lists are cleared after it, so that nothing the login posts or
        // shows is counted.
        LogIn();
        mainForm.messages.clear();
        notice.shown.clear();
        // The 0 marks an exchange that completed, so the branch goes on to judge the status and
        // the answer. The server test further down passes -1 for one that failed.
        Deliver(WM_KIOSK_REQUEST_DONE, 0, c.status, c.kind, QString::fromLatin1(c.answer));
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(notice.shown, c.showsAnswer ? QStringList{QString::fromLatin1(c.answer)} : QStringList());
    }
}

TEST_F(WorkersTest, RegisteredMemberBecomesTheMember)
{
    LogIn();
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_REGISTER_USER,
            QStringLiteral(R"({"id": 77, "first_name": "Liisa", "last_name": "Uusi", "is_active": true,
                               "profile": {"language": "fi", "welcome_name": "Liisa"}})"));
    ASSERT_NE(ctrl->GetPerson(), nullptr);
    // The member is asked from the controller after the delivery, because the answer puts the new
    // member, id 77, in place of the one logged in.
    EXPECT_EQ(ctrl->GetPerson()->GetId(), 77);
    EXPECT_EQ(ctrl->GetPerson()->GetWelcomeName(), "Liisa");
}

TEST_F(WorkersTest, CreatedProgramJoinsTheMembersPrograms)
{
    webPerson &member = LogIn();
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_CREATE_TRAINING_PROGRAM,
            QStringLiteral(R"({"id": 13, "name": "First", "training_category": 1, "active": true, "current": true,
                               "facility": 1, "fast_mode": 1, "activities": []})"));
    // The login already gives the member one program, so the created one must be appended at index
    // 1 and leave the first in place. The answer marks it as current, and the member's current
    // program becomes 13.
    ASSERT_EQ(member.GetTrainingPrograms().size(), 2u);
    EXPECT_EQ(member.GetTrainingPrograms()[1]->GetId(), 13);
    EXPECT_EQ(member.GetCurrentProgramId(), 13);
}

// Only a message the server took is confirmed; a refusal shows its reason.
TEST_F(WorkersTest, SentMessageIsConfirmedOnlyWhenTheServerTookIt)
{
    struct Case
    {
        const char *name;
        // An empty list sets no fault, so the fixture server takes the message.
        std::vector<kiosktest::Fault> faults;
        QString shown;
    };
    const Case cases[] = {
        {"taken", {}, ErrorFrmText("_MSG_SENT")},
        {"failed", {{.path = "mach-api/messages/", .status = 500, .body = "Mail server down"}},
         QStringLiteral("Mail server down")},
        {"refused", {{.path = "mach-api/messages/", .status = 400, .body = "No recipient"}},
         QStringLiteral("No recipient")},
    };
    // One login serves all three cases, since sending a message leaves the member as it is; only
    // the notice has to be cleared in between.
    LogIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notice.shown.clear();
        notice.outcomeKinds.clear();
        primary.setFaults(c.faults);
        ctrl->SendMessage(QString(), "{\"subject\":\"Hi\"}", "POST");
        // This request posts no code to the main form, so there is no result to wait for and the
        // notice is the only sign that it has ended.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.shown.isEmpty(); }, kiosktest::kEventTimeoutMs));
        EXPECT_EQ(notice.shown, QStringList{c.shown});
        // The messages screen takes it down when the member leaves.
        EXPECT_EQ(notice.outcomeKinds, QList<int>{REQ_SEND_MESSAGE});
        // Guards the comparison above: if the text for "_MSG_SENT" were empty, expected and shown
        // would be equal and the first case would pass while showing nothing.
        EXPECT_FALSE(notice.shown[0].isEmpty());
        EXPECT_TRUE(Codes().empty());
    }
}

// The server test of the staff dialog on its own worker: a failed exchange
// fails the test (-999); it is no transport failure of the kiosk's server.
TEST_F(WorkersTest, ServerTest)
{
    ctrl->TestServer(primary.address(), QStringLiteral("kiosk"), QStringLiteral("kiosk-secret"));
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_VERSION});
    // Nothing is cleared between the two halves, so the codes pile up: first the success from the
    // fixture server, then the failure delivered by hand.
    Deliver(WM_KIOSK_REQUEST_DONE, -1, 12007, REQ_VERSION);
    EXPECT_EQ(Codes(), (std::vector<int>{REQ_VERSION, -REQ_VERSION}));
}

}

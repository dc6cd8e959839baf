#include "WorkersFixture.h"

#include "settings/Globals.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

using kiosktest::WorkersTest;
using Lines = std::vector<std::string>;

namespace {

// The started visit's text depends on the kiosk's card reader; either way the
// member's stay ends.
TEST_F(WorkersTest, VisitStartShowsTheReadersTextAndEndsTheStay)
{
    const struct
    {
        unsigned char readerType;
        QString text;
    } cases[] = {{1, ErrorFrmText("_TR_WRITTEN_TO_CARD")}, {0, Text("_NEW_VISIT_STARTED")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.readerType));
        gReaderType = c.readerType;
        mainForm.messages.clear();
        notice.shown.clear();
        Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_START_VISIT, QStringLiteral("{\"id\": 5001}"));
        EXPECT_EQ(Codes(), std::vector<int>{-5});
        EXPECT_EQ(notice.shown, QStringList{c.text});
        EXPECT_FALSE(c.text.isEmpty());
    }
}

// A refused visit start is no started visit: the member sees why and stays.
TEST_F(WorkersTest, RefusedVisitStartShowsTheAnswerAndReportsItsFailure)
{
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 400, REQ_START_VISIT, QStringLiteral("{\"detail\":\"No program\"}"));
    EXPECT_EQ(Codes(), std::vector<int>{-REQ_START_VISIT});
    EXPECT_EQ(notice.shown, QStringList{"{\"detail\":\"No program\"}"});
}

TEST_F(WorkersTest, RefusedCardAssignmentShowsItsTextAndStartsNoVisit)
{
    LogIn();
    const struct
    {
        int status;
        const char *answer;
    } answers[] = {{400, "{\"detail\":\"taken\"}"}, {201, "{\"user\":42}"}, {201, "not json"}};
    for (const int kind : {REQ_ASSIGN_CARD, REQ_ASSIGN_CARD_START_VISIT, REQ_ASSIGN_CARD_RATED_VISIT}) {
        for (const auto &a : answers) {
            SCOPED_TRACE(std::to_string(kind) + " " + a.answer);
            notice.shown.clear();
            Deliver(WM_KIOSK_REQUEST_DONE, 0, a.status, kind, QString::fromLatin1(a.answer));
            EXPECT_EQ(notice.shown, QStringList{Text("_ERROR_ASSIGN_RFID")});
        }
    }
    Settle();
    // Only the plain assignment reports its failure (to the home screen).
    EXPECT_EQ(Codes(), std::vector<int>(std::size(answers), -REQ_ASSIGN_CARD));
    EXPECT_TRUE(RequestLines(primary).empty());
}

TEST_F(WorkersTest, AcceptedPlainAssignmentIsReported)
{
    LogIn();
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_ASSIGN_CARD, QStringLiteral("{\"id\": 91}"));
    EXPECT_EQ(Codes(), std::vector<int>{REQ_ASSIGN_CARD});
}

// The card is given, then the visit starts on the server, then the stay ends.
TEST_F(WorkersTest, AssignedCardStartsTheVisit)
{
    webPerson &member = LogIn();
    gReaderType = 1;
    ctrl->AssignCardAndStartVisit(QStringLiteral("42"), "{\"rfid_number\":\"04A1\"}", "POST");
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{-5});
    EXPECT_EQ(RequestLines(primary), (Lines{"POST mach-api/cards/?userid=42", "POST mach-api/visits/"}));
    const QByteArray sent = primary.requests()[1].body;
    EXPECT_TRUE(sent.contains("\"user\":42")) << sent.constData();
    EXPECT_TRUE(sent.contains("\"training_program\":12")) << sent.constData();
    EXPECT_EQ(member.GetLastVisit()->GetId(), 4000); // a plain start reads no visit
}

TEST_F(WorkersTest, AssignedCardStartsTheRatedVisitWithTheRating)
{
    LogIn();
    primary.setControl(R"({"faults": [{"path": "mach-api/visits/", "status": 400}]})");
    ctrl->SendRatedVisitStart(QString(), "{}", "POST", 100, 3); // remembers star 3
    WaitForResults(1);
    primary.setControl("{}");
    primary.clearRequests();
    mainForm.messages.clear();
    ctrl->AssignCardForRatedVisit(QStringLiteral("42"), "{}", "POST", 80);
    WaitForResults(1);
    ASSERT_TRUE(WaitForRequests(primary, 2));
    const auto requests = primary.requests();
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].path, "mach-api/visits/");
    EXPECT_TRUE(requests[1].body.contains("Selected star:3. Percent:80")) << requests[1].body.constData();
}

TEST_F(WorkersTest, VisitEndReleasesTheCardWhenAskedEvenAfterAFailure)
{
    LogIn();
    primary.setControl(R"({"faults": [{"method": "PUT", "path": "mach-api/visits/*", "status": 500}]})");
    ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", true);
    ASSERT_TRUE(WaitForRequests(primary, 2));
    EXPECT_EQ(RequestLines(primary), (Lines{"PUT mach-api/visits/4000/", "DELETE mach-api/cards/17/"}));

    primary.clearRequests();
    ctrl->SendVisitEnd(QStringLiteral("4000/"), "{}", "PUT", false);
    Settle();
    EXPECT_EQ(RequestLines(primary), (Lines{"PUT mach-api/visits/4000/"}));
    EXPECT_TRUE(Codes().empty());
}

// The answer's visit, scaled by the rating, replaces the last visit, which was
// also the first visit; the scaled settings of its three activities go back one
// after the other, the stay ending as soon as the first is on its way.
TEST_F(WorkersTest, RatedVisitStartReplacesTheLastVisitAndUploadsItsLoads)
{
    webPerson &member = LogIn();
    primary.setControl(
        R"({"faults": [{"path": "mach-api/visits_activities/7001/", "status": 400, "delay": 0.3}]})");
    ctrl->SendRatedVisitStart(QString(), "{}", "POST", 80, 4);
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{-5});
    EXPECT_EQ(notice.shown, QStringList{Text("_NEW_VISIT_STARTED")});
    ASSERT_NE(member.GetLastVisit(), nullptr);
    EXPECT_EQ(member.GetLastVisit()->GetId(), 5001);
    EXPECT_EQ(member.GetLastVisit()->GetActivities().size(), 3u);
    EXPECT_EQ(member.GetFirstVisit(), nullptr);

    // Each upload goes only once the kiosk has read the answer of the one
    // before it: with the GUI thread held past the first answer, nothing
    // follows the first.
    ASSERT_TRUE(WaitForRequests(primary, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(primary.requests().size(), 2u);
    ASSERT_TRUE(WaitForRequests(primary, 4));
    EXPECT_EQ(RequestLines(primary),
              (Lines{"POST mach-api/visits/", "PUT mach-api/visits_activities/7001/",
                     "PUT mach-api/visits_activities/7002/", "PUT mach-api/visits_activities/7003/"}));
    const auto requests = primary.requests();
    EXPECT_TRUE(requests[1].body.contains("\"load\":16000")) << requests[1].body.constData();
    EXPECT_TRUE(requests[1].body.contains("\"update\":0")) << requests[1].body.constData();
    EXPECT_TRUE(requests[2].body.contains("\"speed\":8.0")) << requests[2].body.constData();
    EXPECT_TRUE(requests[3].body.contains("\"res\":100")) << requests[3].body.constData();
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_EQ(RequestLines(primary).size(), 4u);
    EXPECT_EQ(Codes(), std::vector<int>{-5});
}

// A failed rated start leaves the last visit as it was.
TEST_F(WorkersTest, FailedRatedVisitStartKeepsTheLastVisit)
{
    webPerson &member = LogIn();
    const webVisit *last = member.GetLastVisit();
    const struct
    {
        int status;
        const char *answer;
        QString shown;
    } cases[] = {
        {400, "{\"detail\":\"closed\"}", QStringLiteral("{\"detail\":\"closed\"}")},
        {201, "{\"id\": 5001}", Text("_ERROR_GETTING_LASTVISIT")},
        {201, "not json", Text("_ERROR_GETTING_LASTVISIT")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        mainForm.messages.clear();
        notice.shown.clear();
        Deliver(WM_KIOSK_REQUEST_DONE, 0, c.status, REQ_START_RATED_VISIT, QString::fromLatin1(c.answer));
        EXPECT_EQ(Codes(), std::vector<int>{0});
        EXPECT_EQ(notice.shown, QStringList{c.shown});
        EXPECT_EQ(member.GetLastVisit(), last);
        EXPECT_EQ(member.GetFirstVisit(), last);
    }
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_TRUE(RequestLines(primary).empty());
}

// A visit without activities uploads nothing, and the stay still ends.
TEST_F(WorkersTest, RatedVisitWithoutActivitiesUploadsNothing)
{
    LogIn();
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_START_RATED_VISIT,
            QStringLiteral(R"({"id": 5003, "visit_type": 1, "facility": 1, "user": 42, "login": "null",
                               "logout": "null", "training_program": 12, "comments": "", "activities": []})"));
    EXPECT_EQ(Codes(), std::vector<int>{-5});
    Settle(CommunicationCtrl::UploadWorker);
    EXPECT_TRUE(RequestLines(primary).empty());
}

}

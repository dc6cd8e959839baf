/*
 * Follows class and booking requests from their completion to what the rest of the program sees:
 * the lists held by the controller and the member, the codes sent to the main form, and the
 * closing of the please-wait text. Deliver hands in a completion with an answer written in the
 * test, while WaitForResults lets a queued request run against the test server. A request kind
 * sent with a minus sign reports failure, the plain kind its end. Messages are cleared before the
 * step under test, so that codes of earlier steps do not count.
 */
#include "WorkersFixture.h"

using kiosktest::WorkersTest;

namespace {

// The schedule on the server replaces the classes held before.
TEST_F(WorkersTest, ClassScheduleReplacesTheClasses)
{
    // Five classes go in first, so the three from the server must replace them; appending would
    // leave eight.
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 200, REQ_CLASS_SCHEDULE,
            QStringLiteral(R"([{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}])"));
    ASSERT_EQ(ctrl->GetScheduledActivities().size(), 5u);
    mainForm.messages.clear();
    ctrl->RequestClassSchedule();
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CLASS_SCHEDULE});
    ASSERT_EQ(ctrl->GetScheduledActivities().size(), 3u);
    EXPECT_EQ(ctrl->GetScheduledActivities()[0]->GetId(), 31);
    EXPECT_EQ(ctrl->GetScheduledActivities()[1]->GetName(), "Yoga");
    // One close for the delivered schedule and one for the requested one.
    EXPECT_EQ(notice.closed, 2);
}

struct ClassCase
{
    const char *name;
    int kind;
    int status;
    const char *answer;
    // Codes expected at the main form, in this order.
    std::vector<int> codes;
};

// Each class request closes the please-wait text; one whose answer cannot be
// read reports its failure and then its end.
TEST_F(WorkersTest, ClassRequestOutcomes)
{
    // A list that is empty under status 200 is reported like an unreadable one, with both codes,
    // while a refused request gives the failure alone: "no bookings" sends two codes, "bookings
    // refused" one. Statuses 201 and 204 count as success too, and a cancel needs no body.
    const ClassCase cases[] = {
        {"empty schedule", REQ_CLASS_SCHEDULE, 200, "[]", {-REQ_CLASS_SCHEDULE, REQ_CLASS_SCHEDULE}},
        {"unreadable time", REQ_CLASS_SCHEDULE, 200, "[{\"start_time\": \"soon\"}]",
         {-REQ_CLASS_SCHEDULE, REQ_CLASS_SCHEDULE}},
        {"schedule refused", REQ_CLASS_SCHEDULE, 400, "{}", {-REQ_CLASS_SCHEDULE}},
        {"bookings", REQ_BOOKINGS, 200, "[{\"id\": 900}]", {REQ_BOOKINGS}},
        {"no bookings", REQ_BOOKINGS, 200, "[]", {-REQ_BOOKINGS, REQ_BOOKINGS}},
        {"bookings refused", REQ_BOOKINGS, 400, "{}", {-REQ_BOOKINGS}},
        {"booked", REQ_BOOK_CLASS, 201, "{\"id\": 901}", {REQ_BOOK_CLASS}},
        {"booking refused", REQ_BOOK_CLASS, 400, "{\"detail\":\"full\"}", {-REQ_BOOK_CLASS}},
        {"cancelled", REQ_CANCEL_BOOKING, 204, "", {REQ_CANCEL_BOOKING}},
        {"cancel refused", REQ_CANCEL_BOOKING, 400, "{}", {-REQ_CANCEL_BOOKING}},
    };
    for (const ClassCase &c : cases) {
        SCOPED_TRACE(c.name);
        LogIn();
        mainForm.messages.clear();
        notice.closed = 0;
        Deliver(WM_KIOSK_REQUEST_DONE, 0, c.status, c.kind, QString::fromLatin1(c.answer));
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(notice.closed, 1);
        // No outcome puts up a new please-wait text. The list is not cleared in the loop, so it
        // covers all the cases so far.
        EXPECT_TRUE(notice.shown.isEmpty());
    }
}

// Every read of the bookings replaces them, so none is held twice and a
// booking cancelled elsewhere is gone; a booking made is added.
TEST_F(WorkersTest, BookingsAreReplacedAndBookedClassesAdded)
{
    // Held by reference, so the checks below see the member's bookings change with each delivery.
    webPerson &member = LogIn();
    const QString bookings = QStringLiteral(
        R"([{"id": 900, "user": 42, "available_scheduled_activity": 31},
            {"id": 902, "user": 42, "available_scheduled_activity": 33}])");
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 200, REQ_BOOKINGS, bookings);
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 200, REQ_BOOKINGS, bookings);
    ASSERT_EQ(member.GetScheduledActivities().size(), 2u);
    // An empty list is reported as a failure, yet it still removes the bookings held.
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 200, REQ_BOOKINGS, QStringLiteral("[]"));
    EXPECT_TRUE(member.GetScheduledActivities().empty());

    ctrl->BookClass(QString(), "{\"available_scheduled_activity\":32}", "POST");
    // Drops the codes of the three deliveries above, leaving only the booking's own to compare.
    mainForm.messages.clear();
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_BOOK_CLASS});
    ASSERT_EQ(member.GetScheduledActivities().size(), 1u);
    EXPECT_EQ(member.GetScheduledActivities()[0]->GetId(), 901);
    EXPECT_EQ(member.GetScheduledActivities()[0]->GetAvailableActivity(), 32);
}

// A booking whose answer tells nothing is not reported as made: the bookings
// are read again, and their one outcome tells the screen whether it holds.
TEST_F(WorkersTest, UnreadableBookingAnswerReadsTheBookingsAgain)
{
    webPerson &member = LogIn();
    Deliver(WM_KIOSK_REQUEST_DONE, 0, 201, REQ_BOOK_CLASS, QStringLiteral("Created"));
    // Nothing is reported at this point: the delivery has only set off the new request, whose code
    // arrives after the wait.
    EXPECT_TRUE(Codes().empty());
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_BOOKINGS});
    EXPECT_EQ(RequestLines(primary),
              std::vector<std::string>{"GET mach-api/scheduled_activities/?userid=42&nextthirtydays"});
    ASSERT_EQ(member.GetScheduledActivities().size(), 1u);
    EXPECT_EQ(member.GetScheduledActivities()[0]->GetId(), 900);
}

TEST_F(WorkersTest, CancelledBookingOnTheServer)
{
    LogIn();
    // The caller supplies the id with its trailing slash; it is appended to the delete path as it
    // stands.
    ctrl->CancelBooking(QStringLiteral("900/"), QByteArray(), "DELETE");
    WaitForResults(1);
    EXPECT_EQ(Codes(), std::vector<int>{REQ_CANCEL_BOOKING});
    EXPECT_EQ(RequestLines(primary), std::vector<std::string>{"DELETE mach-api/scheduled_activities/delete/900/"});
}

}

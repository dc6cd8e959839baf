/*
 * Reads JSON answers into lists of WebScheduledActivity: the class schedule, a member's bookings
 * and the answer to one new booking. The first two replace what the caller's list held and return
 * false for an empty answer; the third appends. The schedule is read in several time zones, and
 * the reservation and cancellation rules are checked against a fixed clock.
 */
#include "comm/ClassScheduleReader.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "platform/JsonDocument.h"
#include "platform/KioskError.h"

#include <gtest/gtest.h>

using kiosk::JsonDocument;
using kiosktest::LocalAt;

namespace {

JsonDocument Parse(std::string_view text)
{
    return JsonDocument::parse(text);
}

// Fills a list before a read, so that a test can tell replacing from appending. The entries are
// pushed one at a time because a unique_ptr cannot be copied out of an initializer list.
kiosk::ScheduledActivityList Classes(int count)
{
    kiosk::ScheduledActivityList classes;
    for (int i = 0; i < count; ++i)
        classes.push_back(std::make_unique<WebScheduledActivity>());
    return classes;
}

// A schedule of one class, on 15 June 2020 from 18:00 to 19:00, its day
// written as midnight UTC.
const char *const kOneFullClass = R"([{"id": 31, "facility": 2, "name": "Spinning", "event_color": "#ff8800",
    "start_date": "2020-06-15T00:00:00Z", "start_time": "18:00:00",
    "end_date": "2020-06-15T00:00:00Z", "end_time": "19:00:00",
    "max_persons": 20, "persons_signed": 12, "available_activity": 101,
    "location_name": "Hall 2", "supervisor_name": "Aino", "description": "Intervals",
    "picture": "https://gym.example/media/classes/spin.jpg",
    "cancellations_by": 120, "reservations_at": 0, "reservations_by": 0, "reservation_expires": 15,
    "reservation_facility_restrict": true, "prevent_client_signup": false, "visability": 3}])";

// The class's day is the date written, on either side of UTC.
class ClassScheduleInZone : public ::testing::TestWithParam<const char *>
{
    // A member, so that the zone covers the whole test body, the parsing as well as the expected
    // values. GetParam() can be used here because gtest sets the parameter before it builds the
    // fixture.
    kiosktest::ScopedTimeZone m_zone{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Zones, ClassScheduleInZone, ::testing::ValuesIn(kiosktest::DateTestZones));

TEST_P(ClassScheduleInZone, ReadsEveryKeyOfAClass)
{
    const JsonDocument answer = Parse(kOneFullClass);
    kiosk::ScheduledActivityList classes;
    ASSERT_TRUE(kiosk::ParseClassSchedule(answer.root(), classes));
    ASSERT_EQ(classes.size(), 1u);
    const WebScheduledActivity &c = *classes[0];
    EXPECT_EQ(c.GetId(), 31);
    EXPECT_EQ(c.GetName(), "Spinning");
    EXPECT_EQ(c.GetEventColor(), "#ff8800");
    // Read as an instant, midnight UTC would be 19:00 on 14 June in a zone five hours behind. The
    // expected value is local midnight of the 15th in every zone.
    EXPECT_EQ(c.GetStartDate(), LocalAt(2020, 6, 15));
    // A time without a date is a fraction of a day: 18:00 is 18/24 = 0.75.
    EXPECT_EQ(c.GetStartTime(), kiosk::DateTime(18.0 / 24));
    EXPECT_EQ(c.GetEndTime(), kiosk::DateTime(19.0 / 24));
    EXPECT_EQ(c.GetMaxPersons(), 20);
    EXPECT_EQ(c.GetPersonsSigned(), 12);
    EXPECT_EQ(c.GetAvailableActivity(), 101);
    EXPECT_EQ(c.GetLocationName(), "Hall 2");
    EXPECT_EQ(c.GetSupervisorName(), "Aino");
    EXPECT_EQ(c.GetDescription(), "Intervals");
    // The picture link is taken apart: "spin.jpg" is the file name, the folder "classes" the path,
    // and everything up to and including "media/" is dropped.
    EXPECT_EQ(c.GetPicturePath(), "classes");
    EXPECT_EQ(c.GetPictureFileName(), "spin.jpg");
    EXPECT_EQ(c.GetVisability(), 3);

    // The restriction binds the class to its own facility; two hours before the
    // start the cancellation limit of 120 minutes still allows a cancel.
    {
        kiosktest::ScopedFixedNow now(LocalAt(2020, 6, 15, 16));
        // Facility 2 is the class's own. With 12 of 20 places taken and both reservation limits 0,
        // nothing else keeps it from reserving.
        EXPECT_TRUE(c.CanReserve(2));
        EXPECT_FALSE(c.CanReserve(5));
        EXPECT_TRUE(c.CanCancel());
    }
    // At 16:01 only 119 minutes are left, fewer than the 120 asked for, so the limit is inclusive.
    // The first clock sits in a block of its own and has ended before this one begins.
    kiosktest::ScopedFixedNow later(LocalAt(2020, 6, 15, 16, 1));
    EXPECT_FALSE(c.CanCancel());
}

TEST(ClassSchedule, ANewScheduleReplacesTheOldOne)
{
    kiosk::ScheduledActivityList classes = Classes(5);
    const JsonDocument answer = Parse(R"([{"id": 1}, {"id": 2}, {"id": 3}])");
    ASSERT_TRUE(kiosk::ParseClassSchedule(answer.root(), classes));
    ASSERT_EQ(classes.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(classes[i]->GetId(), i + 1);
}

TEST(ClassSchedule, AnEmptyScheduleLeavesNoClassesAndFails)
{
    kiosk::ScheduledActivityList classes = Classes(2);
    // False does not mean that the list is unchanged: the two old classes are gone as well.
    EXPECT_FALSE(kiosk::ParseClassSchedule(Parse("[]").root(), classes));
    EXPECT_TRUE(classes.empty());
}

// Absent keys and JSON nulls give the empty values: no picture of its own (the
// screen falls back to the catalogue picture), no dates, no cancellation limit.
TEST(ClassSchedule, AbsentAndNullKeysGiveEmptyValues)
{
    const JsonDocument answer = Parse(
        R"([{"id": 4, "picture": null, "start_date": null, "start_time": null, "name": null}])");
    kiosk::ScheduledActivityList classes;
    ASSERT_TRUE(kiosk::ParseClassSchedule(answer.root(), classes));
    const WebScheduledActivity &c = *classes[0];
    EXPECT_TRUE(c.GetPictureFileName().isEmpty());
    EXPECT_TRUE(c.GetPicturePath().isEmpty());
    EXPECT_TRUE(c.GetStartDate().IsNone());
    EXPECT_TRUE(c.GetStartTime().IsNone());
    // A null name is read as the text "null", unlike a null picture or date, which counts as
    // absent.
    EXPECT_EQ(c.GetName(), "null");
    EXPECT_EQ(c.GetMaxPersons(), 0);

    // A date without a time part is accepted too. With no cancellations_by, a cancel is still
    // allowed one minute before the start.
    const JsonDocument soon = Parse(R"([{"start_date": "2020-06-16", "start_time": "08:00:00"}])");
    ASSERT_TRUE(kiosk::ParseClassSchedule(soon.root(), classes));
    kiosktest::ScopedFixedNow now(LocalAt(2020, 6, 16, 7, 59));
    EXPECT_TRUE(classes[0]->CanCancel());
}

TEST(ClassSchedule, AnUnreadableTimeThrowsAndKeepsTheClassesBeforeIt)
{
    const JsonDocument answer = Parse(R"([{"id": 1}, {"id": 2, "start_time": "soon"}, {"id": 3}])");
    kiosk::ScheduledActivityList classes = Classes(4);
    // The list is not put back after a throw. None of the four old classes is left, class 1 was
    // stored before the bad time was met, and classes 2 and 3 are missing. The catalogue readers
    // differ here: they change nothing when an element is unreadable.
    EXPECT_THROW(kiosk::ParseClassSchedule(answer.root(), classes), kiosk::KioskError);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0]->GetId(), 1);
}

TEST(Bookings, ReplaceTheMembersBookings)
{
    const JsonDocument answer = Parse(
        R"([{"id": 900, "user": 42, "event_color": "#00aa00", "available_scheduled_activity": 31},
            {"id": 901, "user": 42, "available_scheduled_activity": 32, "name": "ignored"}])");
    kiosk::BookingList bookings;
    ASSERT_TRUE(kiosk::ParseBookings(answer.root(), bookings));
    // Reading the same answer again gives each booking once.
    ASSERT_TRUE(kiosk::ParseBookings(answer.root(), bookings));
    ASSERT_EQ(bookings.size(), 2u);
    EXPECT_EQ(bookings[0]->GetId(), 900);
    EXPECT_EQ(bookings[0]->GetEventColor(), "#00aa00");
    // For a booking this getter gives available_scheduled_activity, the class that was booked; for
    // a class of the schedule it gives available_activity.
    EXPECT_EQ(bookings[0]->GetAvailableActivity(), 31);
    EXPECT_EQ(bookings[1]->GetId(), 901);
    EXPECT_EQ(bookings[1]->GetAvailableActivity(), 32);
    // The answer does have a name for this booking, but the reader does not take it over.
    EXPECT_TRUE(bookings[1]->GetName().isEmpty());
}

TEST(Bookings, AnEmptyAnswerLeavesNoBookingsAndFails)
{
    kiosk::BookingList bookings = Classes(2);
    // The same rule as for the schedule: the result is false and the old bookings are dropped.
    EXPECT_FALSE(kiosk::ParseBookings(Parse("[]").root(), bookings));
    EXPECT_TRUE(bookings.empty());
}

TEST(Bookings, TheCreatedBookingIsAppended)
{
    kiosk::BookingList bookings = Classes(1);
    // This reader takes a single object, not an array. One booking held before and two answers
    // make three, and an answer without any keys still adds a booking, with id and activity 0.
    kiosk::ParseBookingAnswer(
        Parse(R"({"id": 902, "user": 42, "available_scheduled_activity": 33})").root(), bookings);
    kiosk::ParseBookingAnswer(Parse("{}").root(), bookings);
    ASSERT_EQ(bookings.size(), 3u);
    EXPECT_EQ(bookings[1]->GetId(), 902);
    EXPECT_EQ(bookings[1]->GetAvailableActivity(), 33);
    EXPECT_EQ(bookings[2]->GetId(), 0);
    EXPECT_EQ(bookings[2]->GetAvailableActivity(), 0);
}

}

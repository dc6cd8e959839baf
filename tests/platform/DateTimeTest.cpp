/*
 * Checks a date and time kept as a count of days, with the time of day as the fraction. Encoding,
 * decoding, calendar steps and differences are tested on fixed moments made by At. The conversions
 * to and from UTC depend on the process's time zone, and Now and Today on a clock that SetFixedNow
 * can stop, so those tests set the zone or the clock themselves.
 */
#include "DateTimeAt.h"

#include "common/ScopedTimeZone.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

using kiosk::DateTime;
using kiosktest::At;

namespace {

// Compares field by field, so a failure names the field that differs.
void ExpectFields(DateTime value, const DateTime::Fields &expected)
{
    const DateTime::Fields f = value.Decode();
    EXPECT_EQ(f.year, expected.year);
    EXPECT_EQ(f.month, expected.month);
    EXPECT_EQ(f.day, expected.day);
    EXPECT_EQ(f.hour, expected.hour);
    EXPECT_EQ(f.minute, expected.minute);
    EXPECT_EQ(f.second, expected.second);
    EXPECT_EQ(f.millisecond, expected.millisecond);
}

TEST(DateTime, CountsDaysFromTheLastDaysOf1899)
{
    EXPECT_EQ(At(1899, 12, 30).Days(), 0);
    // Day 0 at midnight doubles as the empty value, so that one moment cannot be told from no
    // moment.
    EXPECT_TRUE(At(1899, 12, 30).IsNone());
    EXPECT_EQ(At(1900, 1, 1).Days(), 2);
    EXPECT_EQ(At(2020, 6, 12).Days(), 43994);
    EXPECT_DOUBLE_EQ(DateTime::EncodeTime(7, 30, 0, 0)->Days(), 7.5 / 24);
    // 18 of 24 hours is 0.75 of a day, added to the day number 43994.
    EXPECT_DOUBLE_EQ(At(2020, 6, 12, 18).Days(), 43994.75);
}

TEST(DateTime, RefusesDatesAndTimesThatDoNotExist)
{
    // 2021 is no leap year, so the result is empty; it does not roll over to 1 March.
    EXPECT_FALSE(DateTime::EncodeDate(2021, 2, 29));
    EXPECT_TRUE(DateTime::EncodeDate(2020, 2, 29));
    EXPECT_FALSE(DateTime::EncodeDate(2020, 13, 1));
    EXPECT_FALSE(DateTime::EncodeTime(24, 0, 0, 0));
    EXPECT_FALSE(DateTime::EncodeTime(12, 60, 0, 0));
    EXPECT_FALSE(DateTime::EncodeTime(12, 0, 0, 1000));
}

TEST(DateTime, DecodesToTheNearestMillisecond)
{
    ExpectFields(At(2020, 6, 12, 8, 15, 30, 123), {2020, 6, 12, 8, 15, 30, 123});
    ExpectFields(DateTime(43994.5), {2020, 6, 12, 12, 0, 0, 0});
    // A hair below midnight is the next day, not 24:00.
    ExpectFields(DateTime(1 - 1e-12), {1899, 12, 31, 0, 0, 0, 0});
}

TEST(DateTime, BeforeDayZeroTheTimeOfDayStillCountsForward)
{
    // The whole part counts days back while the fraction still counts forward from midnight. 29
    // December is -1 and six o'clock is 0.25, giving -1.25, where plain addition would give -0.75.
    EXPECT_DOUBLE_EQ(At(1899, 12, 29, 6).Days(), -1.25);
    ExpectFields(DateTime(-1.25), {1899, 12, 29, 6, 0, 0, 0});
    EXPECT_EQ(DateTime(-1.25).DatePart().Days(), -1);
    EXPECT_DOUBLE_EQ(DateTime(-1.25).TimePart().Days(), 0.25);
    // The step moves the date and keeps the time: 29 December 6:00 becomes 30 December 6:00, which
    // is 0.25. Adding 1 to the raw number would give -0.25.
    EXPECT_DOUBLE_EQ(DateTime(-1.25).AddDays(1).Days(), 0.25);
    EXPECT_DOUBLE_EQ(DateTime(0.25).AddDays(-2).Days(), -2.25);
}

TEST(DateTime, CalendarArithmetic)
{
    EXPECT_EQ(At(2020, 6, 12).DayOfWeek(), 6);    // Friday
    EXPECT_EQ(At(2020, 6, 14).DayOfWeek(), 1);    // Sunday
    EXPECT_EQ(At(1899, 12, 30).DayOfWeek(), 7);   // Saturday
    EXPECT_EQ(At(2020, 2, 28, 9).AddDays(2), At(2020, 3, 1, 9));
    EXPECT_EQ(At(2020, 6, 12, 8, 15).DatePart(), At(2020, 6, 12));
    EXPECT_DOUBLE_EQ(At(2020, 6, 12, 6).TimePart().Days(), 0.25);
    // 2021 has no 29 February, so the day is cut back to the 28th and the time is kept.
    EXPECT_EQ(At(2020, 2, 29, 7).AddYears(1), At(2021, 2, 28, 7));
    EXPECT_EQ(At(2020, 2, 29).AddYears(4), At(2024, 2, 29));
    EXPECT_EQ(At(2021, 3, 1).AddYears(-1), At(2020, 3, 1));
}

TEST(DateTime, WholeDaysBetweenMomentsInEitherOrder)
{
    // The gap is one day and 23 hours, and the unfinished day does not count.
    EXPECT_EQ(DateTime::DaysBetween(At(2020, 6, 1, 10), At(2020, 6, 3, 9)), 1);
    EXPECT_EQ(DateTime::DaysBetween(At(2020, 6, 3, 10), At(2020, 6, 1, 10)), 2);
    EXPECT_EQ(DateTime::DaysBetween(At(2020, 6, 1), At(2020, 6, 1, 23, 59)), 0);
}

TEST(DateTime, MinutesBetweenMomentsAreSignedAndCutTowardZero)
{
    const DateTime start = At(2020, 6, 12, 10);
    EXPECT_EQ(At(2020, 6, 12, 9).MinutesUntil(start), 60);
    // 59 minutes and 59.999 seconds are cut to 59. Two lines on, a full minute past the start
    // gives -1, while 59 seconds past it still gives 0.
    EXPECT_EQ(At(2020, 6, 12, 9, 0, 0, 1).MinutesUntil(start), 59);
    EXPECT_EQ(At(2020, 6, 12, 10, 0, 59).MinutesUntil(start), 0);
    EXPECT_EQ(At(2020, 6, 12, 10, 1).MinutesUntil(start), -1);
    EXPECT_EQ(At(2020, 6, 11, 10).MinutesUntil(start), 1440);
}

TEST(DateTime, ConvertsBetweenUtcAndLocalByTheSystemZone)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    // Europe/Helsinki is UTC+2 in winter, UTC+3 in summer.
    EXPECT_EQ(At(2020, 12, 31).UtcToLocal(), At(2020, 12, 31, 2));
    EXPECT_EQ(At(2020, 6, 12, 8, 15, 30, 123).UtcToLocal(), At(2020, 6, 12, 11, 15, 30, 123));
    EXPECT_EQ(At(2020, 6, 12, 11, 15, 30, 123).LocalToUtc(), At(2020, 6, 12, 8, 15, 30, 123));
    // Going back two hours crosses midnight, so the day, month and year change too.
    EXPECT_EQ(At(2021, 1, 1, 1).LocalToUtc(), At(2020, 12, 31, 23));
}

TEST(DateTime, QtMomentsAndTheClock)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    const QDateTime moment(QDate(2020, 6, 12), QTime(8, 15, 30, 123), Qt::UTC);
    // The value holds local time: 8:15 UTC is stored as 11:15 in Helsinki.
    EXPECT_EQ(DateTime::FromQDateTime(moment), At(2020, 6, 12, 11, 15, 30, 123));
    // QDateTime compares moments, not clock readings, so a local value can equal one given in UTC.
    EXPECT_EQ(At(2020, 6, 12, 11, 15, 30, 123).ToLocalQDateTime(), moment);
    EXPECT_TRUE(DateTime::FromQDateTime(QDateTime()).IsNone());

    const DateTime now = DateTime::Now();
    const DateTime qtNow = DateTime::FromQDateTime(QDateTime::currentDateTime());
    // The two clocks are read in this order, so the first may not be later, and they must lie less
    // than a minute apart.
    EXPECT_LE(now, qtNow);
    EXPECT_LT(qtNow.Days() - now.Days(), 1.0 / 1440);

    DateTime::SetFixedNow(At(2020, 6, 12, 11, 15));
    EXPECT_EQ(DateTime::Now(), At(2020, 6, 12, 11, 15));
    EXPECT_EQ(DateTime::Today(), At(2020, 6, 12));
    // The fixed moment is shared by the whole process and would otherwise stop the clock for later
    // tests.
    DateTime::SetFixedNow(std::nullopt);
    EXPECT_GE(DateTime::Now(), qtNow);
}

}

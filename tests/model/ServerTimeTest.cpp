/*
 * Tests how the server's date and time texts become local times, calendar days, UTC moments or
 * times of day, and how a local moment is written back in UTC. The same text can mean different
 * things to different readers: one shifts it by the zone, another keeps the day as written, a
 * third keeps the milliseconds. Tests that convert between zones fix the zone first, and the rules
 * about plain days run once for each test zone.
 */
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "model/ServerTime.h"
#include "model/WebScheduledActivity.h"
#include "model/webPerson.h"
#include "model/webVisit.h"
#include "platform/KioskError.h"

#include <gtest/gtest.h>

using kiosk::DateTime;
using kiosktest::LocalAt;

namespace {

// Europe/Helsinki is two hours east of UTC in winter, three in summer.
TEST(ServerDateTime, ReadsUtcAndGivesLocalTime)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    // A text with a time is UTC and moves by three hours in June, while a date alone, even with a
    // trailing T, is local midnight and does not move. A fraction after a dot is dropped, one
    // after a comma is kept: 30,25 gives 250 ms.
    struct Case
    {
        const char16_t *text;
        DateTime local;
    } const cases[] = {
        {u"2020-12-31", LocalAt(2020, 12, 31)},
        {u"2020-06-12T08:15:30Z", LocalAt(2020, 6, 12, 11, 15, 30)},
        {u"2020-06-12 08:15:30", LocalAt(2020, 6, 12, 11, 15, 30)},
        {u"2020-06-12T08:15:30.123456Z", LocalAt(2020, 6, 12, 11, 15, 30)},
        {u"2020-06-12T08:15:30+00:00", LocalAt(2020, 6, 12, 11, 15, 30)},
        {u"2020-06-12 08:15:30,25", LocalAt(2020, 6, 12, 11, 15, 30, 250)},
        {u"2020-06-12T08:15", LocalAt(2020, 6, 12, 11, 15)},
        {u"2020-06-12T", LocalAt(2020, 6, 12)},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(kiosk::ServerDateTimeToLocal(text), c.local) << text.toStdString();
    }
}

// The zone is a member, so it is set before the test body runs and lasts until the fixture is
// destroyed.
class ServerDateInZone : public ::testing::TestWithParam<const char *>
{
    kiosktest::ScopedTimeZone m_zone{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Zones, ServerDateInZone, ::testing::ValuesIn(kiosktest::DateTestZones));

TEST_P(ServerDateInZone, YearsOutsideOneToNineThousandNineHundredNinetyNineAreRefused)
{
    // Years 0 and 10000 lie just outside the range. The refusal must come with and without a time
    // part.
    for (const char16_t *bad : {u"10000-01-01", u"300000000-01-01", u"0-01-01",
                                u"300000000-01-01T10:00:00Z", u"10000-01-01 00:00:00"})
        EXPECT_THROW(kiosk::ServerDateTimeToLocal(bad), kiosk::KioskError)
            << QString::fromUtf16(bad).toStdString();
    // The first and last day of the range pass in each zone, because a date alone is not shifted
    // and so cannot leave the range.
    EXPECT_EQ(kiosk::ServerDateTimeToLocal(u"9999-12-31"), LocalAt(9999, 12, 31));
    EXPECT_EQ(kiosk::ServerDateTimeToLocal(u"0001-01-01"), LocalAt(1, 1, 1));
}

// A date without a time names a day where the kiosk stands, whichever side of
// UTC; so does a class day, which the server writes as midnight UTC.
TEST_P(ServerDateInZone, ADateAloneIsThatLocalDay)
{
    // The time part is ignored, not converted. At 23:59:59Z it is already 13 June in zones east of
    // UTC, but the class day stays the 12th.
    for (const char *text : {"2020-06-12", "2020-06-12T00:00:00Z", "2020-06-12T23:59:59Z", "2020-06-12 08:15:30,5"}) {
        WebScheduledActivity cls;
        cls.SetStartDate(QString::fromLatin1(text));
        const DateTime::Fields day = cls.GetStartDate().Decode();
        EXPECT_EQ(std::tuple(day.year, day.month, day.day, day.hour, day.minute), std::tuple(2020, 6, 12, 0, 0))
            << text;
    }
    // A null or a bare time of day names no day and gives none. A text that is neither date nor
    // time is an error.
    EXPECT_TRUE(kiosk::ServerCalendarDay(u"null").IsNone());
    EXPECT_TRUE(kiosk::ServerCalendarDay(u"07:30:00").IsNone());
    EXPECT_THROW(kiosk::ServerCalendarDay(u"soon"), kiosk::KioskError);

    webPerson member;
    member.SetEndDate(QStringLiteral("2020-12-31"));
    // The end date is midnight at the start of the last day. DatePart removes the time before the
    // comparison, so 23:59:59 on 31 December is not past the end, and 1 January is.
    for (const DateTime moment : {LocalAt(2020, 12, 31, 0, 0, 1), LocalAt(2020, 12, 31, 23, 59, 59)})
        EXPECT_FALSE(moment.DatePart() > member.GetEndDate());
    EXPECT_TRUE(LocalAt(2021, 1, 1).DatePart() > member.GetEndDate());
}

// A fraction of a second may have as many digits as its writer keeps; the
// first three count. A mark with no digit after it is no fraction. Every
// text the visit readers take compares too, to the millisecond.
TEST(ServerMomentUtc, ReadsEveryMomentAVisitReaderTakes)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    // The same second in UTC, used for comparing days; the expected milliseconds are added for
    // each case below.
    const DateTime second = *DateTime::Encode({2024, 5, 15, 9, 15, 38, 0});
    struct Case
    {
        const char16_t *text;
        int ms;
    } const cases[] = {
        {u"2024-05-15T09:15:38.Z", 0},
        {u"2024-05-15T09:15:38.", 0},
        {u"2024-05-15 09:15:38,", 0},
        {u"2024-05-15T09:15:38.1234567890Z", 123},
        {u"2024-05-15T09:15:38.9999999999999999999Z", 999},
        {u"2024-05-15T09:15:38.5Z", 500},
        {u"2024-05-15T09:15:38,25", 250},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // This reader may drop the fraction, so the check converts back to UTC and compares the
        // day alone.
        EXPECT_EQ(kiosk::ServerDateTimeToLocal(text).LocalToUtc().DatePart(), second.DatePart());
        // Digits after the third are cut off, not rounded. The long row of nines gives 999;
        // rounding would carry into the next second.
        EXPECT_EQ(kiosk::ServerMomentUtc(text), *DateTime::Encode({2024, 5, 15, 9, 15, 38, c.ms}));
        webVisit visit;
        visit.SetLogin(text);
        // The visit has to arrive at the same moment from the same text, milliseconds included.
        EXPECT_EQ(visit.GetLoginMoment(), kiosk::ServerMomentUtc(text));
    }
    // After a comma the local reader keeps the fraction too, again cut to three digits, and 09:15
    // UTC is 12:15 in May.
    EXPECT_EQ(kiosk::ServerDateTimeToLocal(u"2024-05-15T09:15:38,1234567890"),
              LocalAt(2024, 5, 15, 12, 15, 38, 123));
}

TEST(ServerDateTime, NullOrEmptyGivesNone)
{
    EXPECT_TRUE(kiosk::ServerDateTimeToLocal(u"null").IsNone());
    EXPECT_TRUE(kiosk::ServerDateTimeToLocal(u"").IsNone());
}

TEST(ServerDateTime, ATextWithoutADateMustBeATimeOfDay)
{
    // Read as a UTC time on day zero (whose local offset the zone's history decides).
    EXPECT_NO_THROW(kiosk::ServerDateTimeToLocal(u"0"));
    EXPECT_NO_THROW(kiosk::ServerDateTimeToLocal(u"07:30:00"));
    // Impossible dates such as month 13 or 30 February are refused and do not roll over into a
    // later date. The same goes for hour 25, a missing day and text after the time.
    for (const char16_t *bad : {u"yesterday", u"2020-13-01", u"2020-02-30", u"2020-06-12 25:00",
                                u"07:30 later", u"2020-06", u"12.6.2020"})
        EXPECT_THROW(kiosk::ServerDateTimeToLocal(bad), kiosk::KioskError)
            << QString::fromUtf16(bad).toStdString();
}

TEST(ServerDateTime, TheErrorNamesTheText)
{
    try {
        kiosk::ServerDateTimeToLocal(u"soon");
        // Reached when the call above did not throw, which makes the test fail.
        FAIL();
    } catch (const kiosk::KioskError &e) {
        EXPECT_EQ(e.message(), "'soon' is not a valid date and time");
    }
}

TEST(ServerTimeOfDay, WholeTextIsTheTimeWithoutZoneConversion)
{
    EXPECT_DOUBLE_EQ(kiosk::ServerTimeOfDay(u"07:30:00")->Days(), 7.5 / 24);
    EXPECT_DOUBLE_EQ(kiosk::ServerTimeOfDay(u"7")->Days(), 7.0 / 24);
    // Midnight is the value zero, which IsNone also reports as none. Whether a time was given is
    // therefore told by the optional: "0" fills it, while "null" and an empty text leave it
    // without a value.
    EXPECT_TRUE(kiosk::ServerTimeOfDay(u"0")->IsNone());
    EXPECT_EQ(*kiosk::ServerTimeOfDay(u"07:30:00,250"), *DateTime::EncodeTime(7, 30, 0, 250));
    EXPECT_EQ(*kiosk::ServerTimeOfDay(u"7:30 PM"), *DateTime::EncodeTime(19, 30, 0, 0));
    // Twelve o'clock am is hour 0, so 12:05 am is five minutes past midnight.
    EXPECT_EQ(*kiosk::ServerTimeOfDay(u"12:05 am"), *DateTime::EncodeTime(0, 5, 0, 0));
    EXPECT_FALSE(kiosk::ServerTimeOfDay(u"null"));
    EXPECT_FALSE(kiosk::ServerTimeOfDay(u""));
    // Milliseconds are taken after a comma but not after a dot. Hour 24, an hour of 13 with PM, a
    // zone mark, a date and an unfinished time are refused as well.
    for (const char16_t *bad : {u"07:30:00.000", u"24:00", u"13:00 PM", u"07:30:00Z", u"2020-06-12",
                                u"07:", u"x"})
        EXPECT_THROW(kiosk::ServerTimeOfDay(bad), kiosk::KioskError)
            << QString::fromUtf16(bad).toStdString();
}

TEST(UtcTimeText, LocalMomentWrittenInUtcWithMilliseconds)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    EXPECT_EQ(kiosk::UtcTimeText(LocalAt(2020, 6, 12, 11, 15, 30, 123)), "2020-06-12T08:15:30.123Z");
    // In winter the offset is two hours, so 01:00 on 1 January becomes 23:00 on 31 December of the
    // year before. The 5 ms are padded to three digits.
    EXPECT_EQ(kiosk::UtcTimeText(LocalAt(2021, 1, 1, 1, 0, 0, 5)), "2020-12-31T23:00:00.005Z");
}

}

/*
 * Checks when a scheduled class can be booked or cancelled, and how its texts for times and
 * picture become values. The ClassAhead tests hold the clock still: StartIn writes a start that
 * lies a given number of minutes from that moment, and CanReserve or CanCancel is then asked for
 * its verdict. The other tests need no clock and work on an object of their own.
 */
#include "common/ScopedFixedNow.h"
#include "model/WebScheduledActivity.h"

#include <gtest/gtest.h>

using kiosk::DateTime;
using kiosktest::LocalAt;

namespace {

constexpr int KioskFacility = 7;

// A class of the kiosk's facility starting `minutesAhead` minutes after a fixed
// now (12 June 2020 12:00 local), with the server's texts as the readers pass them.
class ClassAhead : public ::testing::Test
{
protected:
    ClassAhead() { cls.SetFacility(KioskFacility); }

    void StartIn(int minutesAhead)
    {
        // DateTime counts in days, so 30 minutes are 30 / 1440. The divisor has to be a double, as
        // integer division would turn anything under a day into 0.
        const DateTime start(now.Days() + minutesAhead / 1440.0);
        const DateTime::Fields f = start.Decode();
        // The numbers are not padded, so the setters receive texts such as 2020-6-12 and 12:30:0.
        cls.SetStartDate(QStringLiteral("%1-%2-%3").arg(f.year).arg(f.month).arg(f.day));
        cls.SetStartTime(QStringLiteral("%1:%2:%3").arg(f.hour).arg(f.minute).arg(f.second));
    }

    // Has to stay above fixedNow, which is initialised from it; members are initialised in the
    // order of their declaration.
    const DateTime now = LocalAt(2020, 6, 12, 12);
    kiosktest::ScopedFixedNow fixedNow{now};
    WebScheduledActivity cls;
};

TEST_F(ClassAhead, WithoutLimitsBookableUntilItStarts)
{
    // A class starting this very minute can still be booked. The cases a whole day away have the
    // same time of day as now, so they fail if the date is ignored.
    const struct
    {
        int minutesAhead;
        bool bookable;
    } cases[] = {{30, true}, {0, true}, {-1, false}, {-24 * 60, false}, {24 * 60, true}};
    for (const auto &c : cases) {
        StartIn(c.minutesAhead);
        EXPECT_EQ(cls.CanReserve(KioskFacility), c.bookable) << c.minutesAhead;
    }
}

TEST_F(ClassAhead, BookingWindow)
{
    // The least notice in minutes: 60 is just enough, 59 is too late.
    cls.SetReservationsBy(60);
    StartIn(59);
    EXPECT_FALSE(cls.CanReserve(KioskFacility));
    StartIn(60);
    EXPECT_TRUE(cls.CanReserve(KioskFacility));

    // Zero lifts the first limit, so that only the second is tested: booking opens 1440 minutes
    // ahead, and 1441 is too early.
    cls.SetReservationsBy(0);
    cls.SetReservationsAt(1440);
    StartIn(1441);
    EXPECT_FALSE(cls.CanReserve(KioskFacility));
    StartIn(1440);
    EXPECT_TRUE(cls.CanReserve(KioskFacility));
}

TEST_F(ClassAhead, RestrictionsRefuseWhateverTheTimes)
{
    // Two hours ahead is bookable without limits, so the refusals below come from the flags alone.
    StartIn(120);
    cls.SetReservationFacilityRestrict(true);
    EXPECT_TRUE(cls.CanReserve(KioskFacility));
    EXPECT_FALSE(cls.CanReserve(KioskFacility + 1));
    // Lifted again, so that the last refusal can only come from the sign-up flag.
    cls.SetReservationFacilityRestrict(false);
    cls.SetPreventClientSignup(true);
    EXPECT_FALSE(cls.CanReserve(KioskFacility));
}

TEST_F(ClassAhead, CancellationWindowCountsOnlyClassesAheadWhenLimited)
{
    const struct
    {
        int cancellationsBy;
        int minutesAhead;
        bool cancellable;
    } cases[] = {
        {120, 119, false}, {120, 120, true}, {120, 600, true},
        // With a limit, a class that has started is no longer cancellable; without
        // one, a booking can be cancelled whenever.
        {120, -120, false}, {120, -600, false}, {0, -1, true}, {0, -600, true}, {0, 1, true},
    };
    // The object is shared by the cases, so both the limit and the start are set anew each round.
    for (const auto &c : cases) {
        cls.SetCancellationsBy(c.cancellationsBy);
        StartIn(c.minutesAhead);
        EXPECT_EQ(cls.CanCancel(), c.cancellable) << c.cancellationsBy << " " << c.minutesAhead;
    }
}

TEST(WebScheduledActivity, StartsEmpty)
{
    const WebScheduledActivity cls;
    EXPECT_EQ(cls.GetId(), 0);
    EXPECT_TRUE(cls.GetStartDate().IsNone());
    EXPECT_TRUE(cls.GetStartTime().IsNone());
    EXPECT_FALSE(cls.IsSignedUp());
    EXPECT_TRUE(cls.GetPictureFileName().isEmpty());
}

TEST(WebScheduledActivity, TimesOfDayAreKeptAsWritten)
{
    WebScheduledActivity cls;
    cls.SetStartTime(QStringLiteral("10:30:00"));
    cls.SetEndTime(QStringLiteral("11:15:00"));
    EXPECT_DOUBLE_EQ(cls.GetStartTime().Days(), 10.5 / 24);
    EXPECT_DOUBLE_EQ(cls.GetEndTime().Days(), 11.25 / 24);
    // The text "null" clears the earlier time; 10:30 must not linger.
    cls.SetStartTime(QStringLiteral("null"));
    EXPECT_TRUE(cls.GetStartTime().IsNone());
}

TEST(WebScheduledActivity, PicturePathAndFileName)
{
    // The path is the first segment after "media/" and the file name is the last one, so
    // "/media/yoga.png" gives the same text for both. A segment containing ".." comes out empty,
    // while the other one is kept if it has none.
    const struct
    {
        const char *picture;
        const char *path;
        const char *file;
    } cases[] = {
        {"https://gym.example/media/classes/yoga.png", "classes", "yoga.png"},
        {"/media/yoga.png", "yoga.png", "yoga.png"},
        {"", "", ""},
        {"abcdeclasses/x.png", "classes", "x.png"},
        {"media/../x/..", "", ""},
        {"media/a\\..\\b/c.png", "", "c.png"},
    };
    WebScheduledActivity cls;
    for (const auto &c : cases) {
        cls.SetPicture(QString::fromLatin1(c.picture));
        EXPECT_EQ(cls.GetPicturePath(), QString::fromLatin1(c.path)) << c.picture;
        EXPECT_EQ(cls.GetPictureFileName(), QString::fromLatin1(c.file)) << c.picture;
    }
}

}

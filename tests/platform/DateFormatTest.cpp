/*
 * Checks how moments turn into text under given regional settings. FormatDateTime walks a pattern
 * and takes separators and standard formats from a Regional, DateTimeToText chooses the parts to
 * show by itself, and Regional::FromLocale fills the settings from a QLocale. Each call gets its
 * settings as an argument, so the results don't hang on the machine's own locale.
 */
#include "platform/Format.h"

#include "DateTimeAt.h"
#include "common/ScopedRegional.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace kiosk;
using kiosktest::At;

namespace {

TEST(FormatDateTime, PatternsTakeTheRegionalSeparators)
{
    const Regional finnish = kiosktest::FinnishRegional();
    const DateTime value = At(2016, 1, 19, 8, 5, 3, 7);
    // The colon stands for the regional time separator, here a dot, and mm after an hour means
    // minutes. In the next pattern M has no hour before it and means the month.
    EXPECT_EQ(FormatDateTime(u"hh:mm", value, finnish), "08.05");
    EXPECT_EQ(FormatDateTime(u"M/yy", value, finnish), "1.16");
    EXPECT_EQ(FormatDateTime(u"D.M.YYYY", value, finnish), "19.1.2016");
    EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy h:n:s", value, finnish), "19.01.2016 8.5.3");
    EXPECT_EQ(FormatDateTime(u"ddddd", value, finnish), "19.1.2016");
    // One t gives the short time and two give the long one with seconds.
    EXPECT_EQ(FormatDateTime(u"t|tt", value, finnish), "8.05|8.05.03");
    EXPECT_EQ(FormatDateTime(u"z zzz", value, finnish), "7 007");
    EXPECT_EQ(FormatDateTime(u"hh:mm", value, Regional()), "08:05");
}

TEST(FormatDateTime, QuotedTextAndTheUtcBodyPattern)
{
    const DateTime value = At(2020, 6, 12, 8, 15, 30, 123);
    // Quoted characters are copied as they are, so the Finnish dots cannot replace the dashes and
    // colons. The unquoted mm after the year is the month; minutes are written nn.
    const auto utc = u"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'";
    EXPECT_EQ(FormatDateTime(utc, value, kiosktest::FinnishRegional()), "2020-06-12T08:15:30.123Z");
    EXPECT_EQ(FormatDateTime(u"\"d\" d", value, Regional()), "d 12");
    // A quote that is never closed runs to the end of the pattern.
    EXPECT_EQ(FormatDateTime(u"yyyy'-open", value, Regional()), "2020-open");
}

TEST(FormatDateTime, TwelveHourClock)
{
    const Regional r;
    // The ampm mark also changes what h means: hour 13 shows as 1 and hour 0 as 12. Without the
    // mark, h stays on the 24-hour clock.
    EXPECT_EQ(FormatDateTime(u"h:nn ampm", At(2020, 6, 12, 13, 5), r), "1:05 PM");
    EXPECT_EQ(FormatDateTime(u"h:nn ampm", At(2020, 6, 12, 0, 5), r), "12:05 AM");
    EXPECT_EQ(FormatDateTime(u"h:nn", At(2020, 6, 12, 13, 5), r), "13:05");
}

TEST(DateTimeToText, DateAloneTimeAloneOrBoth)
{
    const Regional finnish = kiosktest::FinnishRegional();
    EXPECT_EQ(DateTimeToText(At(2020, 6, 12), finnish), "12.6.2020");
    EXPECT_EQ(DateTimeToText(At(2020, 6, 12, 8, 15, 30), finnish), "12.6.2020 8.15.30");
    // A time without a date lies on day 0, and the date is then left out. In the first check
    // midnight leaves out the time in the same way.
    EXPECT_EQ(DateTimeToText(*DateTime::EncodeTime(7, 30, 0, 0), finnish), "7.30.00");
    EXPECT_EQ(FormatDateTime(u"c", At(2020, 6, 12, 8, 15, 30), finnish), "12.6.2020 8.15.30");
}

TEST(Regional, TakenFromALocale)
{
    const Regional german = Regional::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.decimalSeparator, u',');
    EXPECT_EQ(german.dateSeparator, u'.');
    EXPECT_EQ(german.timeSeparator, u':');
    EXPECT_EQ(FormatDateTime(u"ddddd tt", At(2020, 6, 2, 8, 5, 3), german), "02.06.20 08:05:03");

    const Regional finnish = Regional::FromLocale(QLocale(QLocale::Finnish, QLocale::Finland));
    EXPECT_EQ(finnish.decimalSeparator, u',');
    EXPECT_EQ(FormatDateTime(u"ddddd", At(2020, 6, 2), finnish), "2.6.2020");

    const Regional american = Regional::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.decimalSeparator, u'.');
    EXPECT_EQ(FormatDateTime(u"ddddd t", At(2020, 6, 2, 13, 5), american), "6/2/20 1:05 PM");

    // A short date with a month name (the C locale's) shows the month's number.
    const Regional plain = Regional::FromLocale(QLocale::c());
    // Neither the day 2 nor the year 2020 contains 11, so the one hit has to be the month.
    EXPECT_EQ(FormatDateTime(u"ddddd", At(2020, 11, 2), plain).count(QStringLiteral("11")), 1);
}

}

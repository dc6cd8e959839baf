/*
 * Checks how numbers become text and how text becomes numbers. Tables pair a value with its exact
 * text for the shortest, fixed-decimals and pattern forms, and the parsers are checked for what
 * they accept and refuse. The separator comes from a Regional argument or, when none is passed,
 * from the current setting, which ScopedRegional replaces for the length of a test.
 */
#include "platform/Format.h"
#include "common/ScopedRegional.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kiosk;

namespace {

// The expected texts in the tables below rely on a default Regional having a point as its
// separator.
Regional PointRegional()
{
    return Regional();
}

struct FloatCase
{
    double value;
    const char *text;
};

TEST(FloatToText, ShortestFormWithFifteenSignificantDigits)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 but gives 0.3.
    // Exponents begin at 1E15 and below 0.00001. The choice is made after rounding, so
    // 999999999999999.9 becomes 1E15.
    const FloatCase cases[] = {
        {12.5, "12.5"},
        {20.0, "20"},
        {double(12.3f), "12.3000001907349"},
        {double(2.2046226f), "2.20462250709534"},
        {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.0000123456789012345, "0.0000123456789012345"},
        {0.000928922761716143, "0.000928922761716143"},
        {-0.0123456789012345678, "-0.0123456789012346"},
        {999999999999999.9, "1E15"},
        {0.000001, "1E-6"},
        {-1.5e-7, "-1.5E-7"},
        {std::nan(""), "NAN"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToText(c.value, PointRegional()).toStdString(), c.text) << c.value;
}

TEST(FloatToText, UsesTheRegionalDecimalSeparator)
{
    EXPECT_EQ(FloatToText(5.25, kiosktest::FinnishRegional()), "5,25");
    EXPECT_EQ(FloatToText(1.5e-7, kiosktest::FinnishRegional()), "1,5E-7");
    // From here on, calls without a Regional argument write a comma. A whole number such as 6
    // still gets no separator.
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    EXPECT_EQ(FloatToText(6.0), "6");
    EXPECT_EQ(FloatToText(6.5), "6,5");
}

struct FixedCase
{
    double value;
    int decimals;
    const char *text;
};

TEST(FixedText, RoundsTiesAwayFromZeroWithAPoint)
{
    // Ties are judged on the decimal form: 1.005 is stored slightly below that value, yet gives
    // 1.01. A negative value that rounds to zero loses its sign, so -0.04 gives 0.0.
    const FixedCase cases[] = {
        {2.5, 1, "2.5"},     {20.0, 1, "20.0"},  {-0.1, 1, "-0.1"},   {0.15, 1, "0.2"},
        {2.25, 1, "2.3"},    {-2.25, 1, "-2.3"}, {12.5, 0, "13"},     {-12.5, 0, "-13"},
        {0.5, 0, "1"},       {0.4, 0, "0"},      {-0.04, 1, "0.0"},   {1.005, 2, "1.01"},
        {99.96, 1, "100.0"}, {0.0, 2, "0.00"},   {1234.5678, 2, "1234.57"},
        {double(25 * 0.1f), 1, "2.5"},
    };
    // Set to show that FixedText keeps its point even while the current separator is a comma.
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    for (const auto &c : cases)
        EXPECT_EQ(FixedText(c.value, c.decimals).toStdString(), c.text)
            << c.value << " to " << c.decimals;
}

struct PatternCase
{
    const char *pattern;
    double value;
    const char *text;
};

TEST(FormatFloat, PlaceholderPatterns)
{
    // A # drops a digit that isn't needed and a 0 keeps it, so 0.5 gives .5 under ##.# and zero
    // gives an empty text, but 0.0 under 0.0. Places before the point set no upper limit: ##.#
    // still writes 123.45 as 123.5.
    const PatternCase cases[] = {
        {"##.#", 4.25, "4.3"},   {"##.#", 4.24, "4.2"},  {"##.#", -2.3, "-2.3"},
        {"##.#", 4.0, "4"},      {"##.#", 0.5, ".5"},    {"##.#", 0.0, ""},
        {"##.#", 0.04, ""},      {"##.#", -0.04, ""},    {"##.#", 123.45, "123.5"},
        {"0.0", 20.0, "20.0"},   {"0.0", 0.0, "0.0"},    {"0.0", -0.04, "0.0"},
        {"0.0", 12.34, "12.3"},  {"0", 2.5, "3"},        {"0", 0.4, "0"},
        {"####.#", 1500.0, "1500"}, {"####.#", 1234.56, "1234.6"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value, PointRegional()).toStdString(),
                  c.text)
            << c.pattern << " " << c.value;
}

TEST(FormatFloat, UsesTheRegionalDecimalSeparatorAndRefusesOtherPatterns)
{
    EXPECT_EQ(FormatFloat(u"0.0", 12.34, kiosktest::FinnishRegional()), "12,3");
    EXPECT_EQ(FormatFloat(u"##.#", 0.5, kiosktest::FinnishRegional()), ",5");
    // Grouping commas and a second point are refused with an exception, not skipped.
    EXPECT_THROW(FormatFloat(u"#,##0", 1.0), std::invalid_argument);
    EXPECT_THROW(FormatFloat(u"0.0.0", 1.0), std::invalid_argument);
}

TEST(RoundHalfAwayFromZero, RoundsThroughTheDecimalForm)
{
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(5.26, 1), 5.3);
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(5.24, 1), 5.2);
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(4.25, 1), 4.3);
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(-2.25, 1), -2.3);
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(12.5, 0), 13.0);
    // An exact comparison is possible because the result is zero itself.
    EXPECT_EQ(RoundHalfAwayFromZero(0.04, 1), 0.0);
    // The same under comma settings: rounding never depends on the separator.
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(14.05, 1), 14.1);
}

TEST(ParseFloat, AcceptsOnlyWholeNumberTexts)
{
    EXPECT_EQ(ParseFloat(u"12.5"), 12.5);
    // Blanks around the number are dropped, while one inside it, as in "1 000" below, is refused.
    EXPECT_EQ(ParseFloat(u" 12,5 ", u','), 12.5);
    EXPECT_EQ(ParseFloat(u"-0.5"), -0.5);
    EXPECT_EQ(ParseFloat(u"+2"), 2.0);
    EXPECT_EQ(ParseFloat(u".5"), 0.5);
    EXPECT_EQ(ParseFloat(u"1e3"), 1000.0);
    EXPECT_EQ(ParseFloat(u"1E-2"), 0.01);
    // Refusal is an empty optional. It also covers 1e999, which is too large for a double, and the
    // words for infinity and NaN.
    for (const char16_t *bad : {u"", u" ", u"abc", u"12.5x", u"+-2", u"inf", u"nan", u"1e999",
                                u"1 000", u"0x10"})
        EXPECT_FALSE(ParseFloat(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    // Only the given separator counts, so a point is refused when a comma is expected.
    EXPECT_FALSE(ParseFloat(u"12.5", u',').has_value());
}

TEST(ParseInt, DecimalOrHexWithinRange)
{
    EXPECT_EQ(ParseInt(u"42"), 42);
    EXPECT_EQ(ParseInt(u" -7 "), -7);
    // Both $ and 0x mark hexadecimal: 1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ParseInt(u"$1F"), 31);
    EXPECT_EQ(ParseInt(u"0x10"), 16);
    EXPECT_EQ(ParseInt(u"-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(ParseInt(u"2147483647"), std::numeric_limits<int>::max());
    // 2147483648 is one past the highest int and is refused, not clamped. A hex prefix needs at
    // least one digit after it.
    for (const char16_t *bad : {u"", u"2147483648", u"12a", u"true", u"--1", u"+-1", u"1.0", u"$",
                                u"0x"})
        EXPECT_FALSE(ParseInt(bad).has_value()) << QString::fromUtf16(bad).toStdString();
}

}

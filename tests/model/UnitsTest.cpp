/*
 * Checks the conversions between stored grams or centimetres and the units shown to members, and
 * the percentage scaling of loads, speeds and resistances. A unit can be given as a number, as
 * text or as both, and the tests fix which one wins. Expected values record where a function cuts,
 * where it rounds and where it stops at a limit. Text results are also read under Finnish regional
 * settings, whose decimal comma shows which paths follow the region and which write a fixed point.
 */
#include "common/ScopedRegional.h"
#include "model/Units.h"
#include "platform/Format.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(ConvertWeightFromGrams, SinglePrecisionInEachUnit)
{
    EXPECT_EQ(double(ConvertWeightFromGrams(1000, 0, "lb")), 2.204622507095337);
    EXPECT_EQ(kiosk::FloatToText(ConvertWeightFromGrams(12300, 0, "kg")), "12.3000001907349");
    // Hectograms come out whole and cut: 125.99 becomes 125.
    EXPECT_EQ(ConvertWeightFromGrams(12599, 0, "hg"), 125.0f);
    // Ounces are shown as pounds in quarter steps: 35 oz is 2 lb 3 oz, raised to 2 lb 4 oz.
    EXPECT_EQ(ConvertWeightFromGrams(1000, 0, "oz"), 2.25f);
    // Unit texts are matched by exact case, and an unknown one gives 0 rather than the grams.
    EXPECT_EQ(ConvertWeightFromGrams(1000, 0, "KG"), 0.0f);
    EXPECT_EQ(ConvertWeightFromGrams(1000, 0, ""), 0.0f);
}

TEST(ConvertWeightFromGrams, KilogramsAreTriedFirst)
{
    // Code and text disagree: whichever names kilograms wins.
    EXPECT_EQ(ConvertWeightFromGrams(2500, 5, "kg"), 2.5f);
    EXPECT_EQ(ConvertWeightFromGrams(2500, 1, "hg"), 2.5f);
    EXPECT_EQ(ConvertWeightFromGrams(2500, 2, "kg"), 2.5f);
    EXPECT_EQ(ConvertWeightFromGrams(2500, 6, "kg"), 2.5f);
    EXPECT_EQ(ConvertWeightFromGrams(2500, 6, ""), 5.5f); // 88 oz: 5 lb 8 oz
}

TEST(SplitGramsToPoundsOunces, OuncesRaisedToQuarterPounds)
{
    struct Case
    {
        int grams, pounds, ounces;
        const char *text;
        int total;
    };
    const Case cases[] = {
        {1000, 2, 4, "2.25", 36}, // 35 oz: 2 lb 3 oz
        {907, 1, 16, "2", 32},    // 31.99 oz cut to 31: 1 lb 15 oz, not carried
        {50, 0, 0, "0", 0},       // 1 oz, below 3
        {2268, 5, 0, "5", 80},    // exactly 80 oz
        {-1000, -2, 0, "-2", -32},
    };
    for (const Case &c : cases) {
        // Starting from -99, which no case expects, shows an output argument that was never
        // written.
        int pounds = -99;
        int ounces = -99;
        QString text;
        EXPECT_EQ(SplitGramsToPoundsOunces(c.grams, pounds, ounces, text), c.total) << c.grams;
        EXPECT_EQ(pounds, c.pounds) << c.grams;
        EXPECT_EQ(ounces, c.ounces) << c.grams;
        EXPECT_EQ(text, c.text) << c.grams;
    }
}

TEST(SplitGramsToPoundsOunces, TextUsesTheRegionalDecimalSeparator)
{
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    int pounds = 0;
    int ounces = 0;
    QString text;
    SplitGramsToPoundsOunces(1000, pounds, ounces, text);
    EXPECT_EQ(text, "2,25");
}

TEST(RoundWeightFromGrams, CutsKilogramsRoundsTheRest)
{
    // Kilograms are cut, so 2999 g is still 2, while hectograms and pounds go to the nearest whole
    // number. Ounces give the total after the quarter-pound step, 36 here and not 35.
    EXPECT_EQ(RoundWeightFromGrams(2999, 0, "kg"), 2);
    EXPECT_EQ(RoundWeightFromGrams(149, 0, "hg"), 1);
    EXPECT_EQ(RoundWeightFromGrams(150, 0, "hg"), 2);
    EXPECT_EQ(RoundWeightFromGrams(1133, 0, "lb"), 2); // 2.498 lb
    EXPECT_EQ(RoundWeightFromGrams(1134, 0, "lb"), 3); // 2.500 lb
    EXPECT_EQ(RoundWeightFromGrams(1000, 0, "oz"), 36);
    EXPECT_EQ(RoundWeightFromGrams(1000, 0, "st"), 0);
}

TEST(ConvertWeightToGrams, ValuesInTheUnitBackToGrams)
{
    EXPECT_EQ(ConvertWeightToGrams(3, 0, "oz"), 85);
    EXPECT_EQ(ConvertWeightToGrams(10, 0, "lb"), 4536);
    // With no known unit the number comes back unchanged, unlike the opposite direction, which
    // gives 0.
    EXPECT_EQ(ConvertWeightToGrams(7, 0, ""), 7);
    EXPECT_EQ(ConvertWeightToGrams(2, 0, "kg"), 2000);
    EXPECT_EQ(ConvertWeightToGrams(3, 5, ""), 300);
    // Far outside any weight: saturates instead of overflowing.
    EXPECT_EQ(ConvertWeightToGrams(3'000'000, 1, ""), std::numeric_limits<int>::max());
}

TEST(FormatWeight, KilogramsInWholeHectogramsPoundsWithOunces)
{
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    // A positive second argument gives kilograms one decimal, cut and written with a point
    // whatever the region; 7 acts like 1. Zero or less follows the regional separator instead, as
    // pounds do in either case.
    EXPECT_EQ(FormatWeight("kg", 1, 2599), "2.5");
    EXPECT_EQ(FormatWeight("kg", 1, 20000), "20.0");
    // The whole kilograms are 0 here, so the minus sign has to be kept separately from them.
    EXPECT_EQ(FormatWeight("kg", 1, -150), "-0.1");
    EXPECT_EQ(FormatWeight("kg", 7, 2599), "2.5");
    EXPECT_EQ(FormatWeight("lb", 1, 1000), "2,25");
    EXPECT_EQ(FormatWeight("kg", 0, 2500), "2,5");
    EXPECT_EQ(FormatWeight("kg", -3, 2500), "2,5");
    for (const char *unit : {"hg", "oz", ""})
        EXPECT_EQ(FormatWeight(unit, 1, 2599), "") << unit;
}

TEST(ConvertCmToFeetInches, InchesRoundedTwelveCarried)
{
    struct Case
    {
        int cm, feet, inches;
    };
    // 182 cm is 71.65 inches, rounded to 72, which must read 6 ft 0 in and not 5 ft 12 in.
    for (const Case c : {Case{182, 6, 0}, Case{170, 5, 7}, Case{180, 5, 11}, Case{0, 0, 0}}) {
        int feet = -1;
        int inches = -1;
        ConvertCmToFeetInches(c.cm, feet, inches);
        EXPECT_EQ(feet, c.feet) << c.cm;
        EXPECT_EQ(inches, c.inches) << c.cm;
    }
}

TEST(ScaleByPercent, LoadsSpeedsAndResistancesStayInRange)
{
    // 90 % of 12500 is 11250 g, and the half hectogram rounds up to 11300. Loads never fall below
    // 100 g.
    EXPECT_EQ(ScaleLoadByPercent(90, 12500), 11300);
    EXPECT_EQ(ScaleLoadByPercent(50, 50), 100);
    EXPECT_EQ(ScaleLoadByPercent(100, 149), 100);
    EXPECT_EQ(ScaleLoadByPercent(100, 150), 200);
    EXPECT_EQ(ScaleLoadByPercent(100, 12349), 12300);

    EXPECT_EQ(ScaleSpeedByPercent(100, 0.0), 0.1);
    EXPECT_EQ(ScaleSpeedByPercent(100, 5.26), 5.3);
    EXPECT_EQ(ScaleSpeedByPercent(100, 5.24), 5.2);
    EXPECT_EQ(ScaleSpeedByPercent(100, 5.25), 5.3);
    // Speeds are held between 0.1 and 18.0: 14.0 x 1.5 = 21.0 stops at 18.0.
    EXPECT_EQ(ScaleSpeedByPercent(150, 14.0), 18.0);
    EXPECT_EQ(ScaleSpeedByPercent(50, 0.1), 0.1);
    EXPECT_EQ(ScaleSpeedByPercent(100, -3.0), 0.1);

    EXPECT_EQ(ScaleResistanceByPercent(100, 0), 0);
    // Resistances are held between 0 and 1000, so 1200 stops at 1000.
    EXPECT_EQ(ScaleResistanceByPercent(200, 600), 1000);
    EXPECT_EQ(ScaleResistanceByPercent(110, 5), 6);
    EXPECT_EQ(ScaleResistanceByPercent(100, -5), 0);
}

// Every load a member lifts and every resistance a bike takes, at every
// feeling percentage: a floating percentage is inexact and lands values like
// 116 % of 6250 g one step low.
TEST(ScaleByPercent, MatchesTheIntegerRulesOverTheWholeRange)
{
    // Exactly 7250 g rounds up to 7300; a product a hair under it would be cut to 7249 and land on
    // 7200.
    EXPECT_EQ(ScaleLoadByPercent(116, 6250), 7300);
    EXPECT_EQ(ScaleResistanceByPercent(58, 25), 15);
    for (int percent = 50; percent <= 150; ++percent) {
        for (int load = 0; load <= 400000; load += 10) {
            // Whole-number reference: cut to grams first, then round to hectograms. The largest
            // product, 400000 x 150, is 60 million and fits an int.
            const int cut = load * percent / 100;
            const int remainder = cut % 100;
            const int expected = std::max(100, cut - remainder + (remainder >= 50 ? 100 : 0));
            // ASSERT ends the test at the first mismatch instead of printing one for each of some
            // four million pairs.
            ASSERT_EQ(ScaleLoadByPercent(percent, load), expected) << load << " g at " << percent << " %";
        }
        for (int resistance = 0; resistance <= 2000; ++resistance) {
            const int hundredths = resistance * percent;
            const int expected = std::min(1000, hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0));
            ASSERT_EQ(ScaleResistanceByPercent(percent, resistance), expected)
                << resistance << " at " << percent << " %";
        }
    }
}

TEST(WeightText, UnitsAndDigits)
{
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    using kiosk::WeightDigits;
    EXPECT_EQ(kiosk::WeightText(12300, "kg", WeightDigits::General), "12,3000001907349");
    EXPECT_EQ(kiosk::WeightText(20000, "kg", WeightDigits::General), "20");
    EXPECT_EQ(kiosk::WeightText(20000, "kg", WeightDigits::OneDecimal), "20,0");
    EXPECT_EQ(kiosk::WeightText(0, "lb", WeightDigits::OneDecimal), "0,0");
    // Hectograms keep their point and single decimal whatever the region or the digits asked for.
    EXPECT_EQ(kiosk::WeightText(20000, "hg", WeightDigits::General), "20.0");
    EXPECT_EQ(kiosk::WeightText(1000, "oz", WeightDigits::OneDecimal), "2,25");
    EXPECT_EQ(kiosk::WeightText(1000, "Kg", WeightDigits::OneDecimal), "");
}

TEST(MinutesSecondsText, MinutesAreNotFoldedIntoHours)
{
    const std::pair<int, const char *> cases[] = {
        {0, "0:00"}, {5, "0:05"}, {59, "0:59"}, {60, "1:00"}, {65, "1:05"}, {600, "10:00"}, {3725, "62:05"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(kiosk::MinutesSecondsText(seconds), text) << seconds;
}

}

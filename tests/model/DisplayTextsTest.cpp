/*
 * Pins the texts and figures that program settings and sets give for loads in grams, times in
 * seconds and speeds. The two load helpers store the same grams as the plan and as the result,
 * check that both getters agree and return one text, so a single expectation covers both. Settings
 * and sets are tested apart because they format the same load differently.
 */
#include "common/ScopedRegional.h"
#include "model/webTrprogSettings.h"

#include <gtest/gtest.h>

namespace {

QString InitLoadText(int grams, const char *unit)
{
    const QString weightUnit = QString::fromLatin1(unit);
    webTrprogSettings settings;
    settings.SetInitLoad(grams);
    settings.SetResultInitLoad(grams);
    EXPECT_EQ(settings.GetResultInitLoadText(weightUnit), settings.GetInitLoadText(weightUnit));
    return settings.GetInitLoadText(weightUnit);
}

QString SetLoadText(int grams, const char *unit)
{
    webTrprogSet set;
    set.SetLoad(grams);
    set.SetUpdate(grams);
    EXPECT_EQ(set.GetUpdateText(QString::fromLatin1(unit)), set.GetLoadText(QString::fromLatin1(unit)));
    return set.GetLoadText(QString::fromLatin1(unit));
}

TEST(DisplayTexts, SettingsWeightsInTheKioskUnitWithEverySignificantDigit)
{
    EXPECT_EQ(InitLoadText(12500, "kg"), "12.5");
    // 12.3 has no exact single-precision value; the stray digits are that value written with 15
    // significant digits.
    EXPECT_EQ(InitLoadText(12300, "kg"), "12.3000001907349");
    EXPECT_EQ(InitLoadText(20000, "kg"), "20");
    EXPECT_EQ(InitLoadText(12500, "hg"), "12.5");
    EXPECT_EQ(InitLoadText(20000, "hg"), "20.0");
    EXPECT_EQ(InitLoadText(1000, "lb"), "2.20462250709534");
    // The figure is still in pounds: 1000 g are 2.2046 lb, shown as 2.25.
    EXPECT_EQ(InitLoadText(1000, "oz"), "2.25");
    // Unit names are case-sensitive, and an unknown one gives an empty text.
    EXPECT_EQ(InitLoadText(1000, "KG"), "");
    EXPECT_EQ(InitLoadText(1000, ""), "");
}

TEST(DisplayTexts, SetWeightsAlwaysWithOneDecimal)
{
    EXPECT_EQ(SetLoadText(12500, "kg"), "12.5");
    EXPECT_EQ(SetLoadText(20000, "kg"), "20.0");
    EXPECT_EQ(SetLoadText(0, "kg"), "0.0");
    // Cut, not rounded: 12599 g hold 125 whole hectograms, which gives 12.5 and not 12.6.
    EXPECT_EQ(SetLoadText(12599, "hg"), "12.5");
    EXPECT_EQ(SetLoadText(1000, "lb"), "2.2");
    EXPECT_EQ(SetLoadText(907, "oz"), "2");
    EXPECT_EQ(SetLoadText(1000, "Lb"), "");
}

TEST(DisplayTexts, DecimalSeparatorIsRegionalExceptForHectograms)
{
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    EXPECT_EQ(InitLoadText(12500, "kg"), "12,5");
    EXPECT_EQ(SetLoadText(20000, "kg"), "20,0");
    EXPECT_EQ(SetLoadText(20000, "hg"), "20.0");
}

TEST(DisplayTexts, SecondsAsMinutesAndSeconds)
{
    webTrprogSettings settings;
    settings.SetDuration(59);
    settings.SetResultDuration(60);
    settings.SetTimeInZone(3725);
    EXPECT_EQ(settings.GetDurationText(), "0:59");
    EXPECT_EQ(settings.GetResultDurationText(), "1:00");
    // Minutes run on past 59 without an hours part: 3725 = 62 * 60 + 5.
    EXPECT_EQ(settings.GetTimeInZoneText(), "62:05");
    webTrprogSet step;
    step.SetTime(5);
    EXPECT_EQ(step.GetTimeText(), "0:05");
}

TEST(DisplayTexts, SpeedsInKilometresPerHour)
{
    webTrprogSettings settings;
    settings.SetMachineSpeed(6.2);
    settings.SetMinSpeed(0.16);
    settings.SetMaxSpeed(12.4);
    // Without a unit the speed counts as miles per hour and is rounded to a whole number: 6.2
    // gives 9.98, so 10, and 0.16 gives 0.26, so 0.
    EXPECT_EQ(settings.GetSpeedKmh(), 10);
    EXPECT_EQ(settings.GetMinSpeedKmh(), 0);
    EXPECT_EQ(settings.GetMaxSpeedKmh(), 20);
    settings.SetUnits(QStringLiteral("km/h"));
    // With the unit already km/h the value passes through, neither converted nor rounded.
    EXPECT_EQ(settings.GetSpeedKmh(), 6.2);
    EXPECT_EQ(settings.GetMaxSpeedKmh(), 12.4);
}

}

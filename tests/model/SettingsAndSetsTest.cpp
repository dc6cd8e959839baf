/*
 * Pins down the sums, comparisons and copy rules of webTrprogSettings and of the webTrprogSet
 * objects it holds. Planned sets go into the list from GetSets and performed ones into the list
 * from GetResults. Both getters hand out the live list, so a test fills it in place and then asks
 * the settings for a figure worked out from it. Loads are whole grams. Some tests push the same
 * sums to the ends of the integer types, and others check which fields survive a copy.
 */
#include "model/webTrprogSettings.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

std::unique_ptr<webTrprogSet> Set(int load, int reps)
{
    auto set = std::make_unique<webTrprogSet>();
    set->SetLoad(load);
    set->SetReps(reps);
    return set;
}

void AddSets(kiosk::SetList &list, int count, int load, int reps)
{
    for (int i = 0; i < count; ++i)
        list.push_back(Set(load, reps));
}

TEST(webTrprogSettings, StartsWithPrecisionOneAndAnEmptySettingsObject)
{
    const webTrprogSettings s;
    EXPECT_EQ(s.GetPrec(), 1);
    EXPECT_EQ(s.GetRest(), 0);
    EXPECT_TRUE(s.GetUnits().isEmpty());
    EXPECT_TRUE(s.GetSpeedUnits().isEmpty());
    EXPECT_EQ(s.GetSettingsObject().toJson(), "{}");
    EXPECT_TRUE(s.GetSets().empty());
    EXPECT_FALSE(s.GetHRAbort());
}

TEST(webTrprogSettings, VolumesAndLoadIndexesOfThreeSets)
{
    webTrprogSettings s;
    AddSets(s.GetSets(), 3, 50000, 10);
    AddSets(s.GetResults(), 3, 50000, 10);
    EXPECT_EQ(s.GetPlannedVolume(), 1500000);
    EXPECT_EQ(s.GetPerformedVolume(), 1500000);
    // The index is total load times total repetitions over the number of planned sets: 150000 x 30
    // / 3 = 1500000. With equal sets it matches the volume, which adds up load x repetitions set
    // by set.
    EXPECT_EQ(s.GetPlannedLoadIndex(), 1500000);
    EXPECT_EQ(s.GetPerformedLoadIndex(), 1500000);
    EXPECT_EQ(s.GetMaxPerformedLoad(), 50000);
}

TEST(webTrprogSettings, LoadIndexesDivideByThePlannedSetsAndDoNotOverflow)
{
    webTrprogSettings s;
    AddSets(s.GetSets(), 3, 50000, 10);
    AddSets(s.GetResults(), 2, 50000, 10);
    // Two of three planned sets were done and the divisor stays three: 2000000 / 3 is cut to
    // 666666.
    EXPECT_EQ(s.GetPerformedLoadIndex(), 100000 * 20 / 3);

    // 5000000 g x 500 repetitions is beyond 32 bits.
    webTrprogSettings heavy;
    AddSets(heavy.GetSets(), 10, 500000, 50);
    EXPECT_EQ(heavy.GetPlannedLoadIndex(), 250000000);

    // Without planned sets there is nothing to divide by, so both indexes are 0 even though
    // results exist.
    webTrprogSettings noPlan;
    AddSets(noPlan.GetResults(), 2, 50000, 10);
    EXPECT_EQ(noPlan.GetPerformedLoadIndex(), 0);
    EXPECT_EQ(noPlan.GetPlannedLoadIndex(), 0);
    webTrprogSettings noReps;
    AddSets(noReps.GetSets(), 2, 50000, 0);
    EXPECT_EQ(noReps.GetPlannedLoadIndex(), 0);
}

TEST(webTrprogSettings, CompareSetResult)
{
    webTrprogSettings s;
    AddSets(s.GetSets(), 3, 50000, 10);
    s.GetResults().push_back(Set(50000, 10));
    s.GetResults().push_back(Set(55000, 8));  // heavier but fewer: below wins
    s.GetResults().push_back(Set(50000, 12)); // as heavy, more
    // The codes are 1 for below the plan, 2 for as planned, 3 for above it and 0 when the index
    // has no pair of planned and performed sets.
    EXPECT_EQ(s.CompareSetResult(0), 2);
    EXPECT_EQ(s.CompareSetResult(1), 1);
    EXPECT_EQ(s.CompareSetResult(2), 3);
    EXPECT_EQ(s.CompareSetResult(3), 0);
    EXPECT_EQ(s.CompareSetResult(-1), 0);
    // Leaves two planned sets against three results, so index 2 has a result but no plan to
    // measure it by.
    s.GetSets().pop_back();
    EXPECT_EQ(s.CompareSetResult(2), 0);
}

TEST(webTrprogSettings, MaxPerformedLoadAndTotalTime)
{
    webTrprogSettings s;
    EXPECT_EQ(s.GetMaxPerformedLoad(), 0);
    // The maximum does not go under 0, so a negative load leaves it there.
    s.GetResults().push_back(Set(-5, 1));
    EXPECT_EQ(s.GetMaxPerformedLoad(), 0);
    for (int seconds : {60, 120, 30}) {
        s.GetSets().push_back(std::make_unique<webTrprogSet>());
        s.GetSets().back()->SetTime(seconds);
    }
    EXPECT_EQ(s.GetTotalTime(), 210);
}

// Figures at the ends of the int range, as a saturated server value reads.
TEST(webTrprogSettings, SumsOfSaturatedFiguresStayAtTheEnd)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr qint64 Max64 = std::numeric_limits<qint64>::max();
    webTrprogSettings s;
    AddSets(s.GetSets(), 3, Max, Max);
    AddSets(s.GetResults(), 3, Max, Max);
    // Each product is just under 2^62: two of them still fit in a qint64, the third would
    // overflow.
    EXPECT_EQ(s.GetPlannedVolume(), Max64);
    EXPECT_EQ(s.GetPerformedVolume(), Max64);
    // The product of the two sums is held at the 64-bit end first and divided by the three sets
    // afterwards, hence a third of the maximum.
    EXPECT_EQ(s.GetPlannedLoadIndex(), Max64 / 3);

    webTrprogSettings negative;
    AddSets(negative.GetSets(), 3, std::numeric_limits<int>::min(), Max);
    EXPECT_EQ(negative.GetPlannedVolume(), std::numeric_limits<qint64>::min());

    for (int seconds : {Max, 1, Max}) {
        s.GetSets().push_back(std::make_unique<webTrprogSet>());
        s.GetSets().back()->SetTime(seconds);
    }
    EXPECT_EQ(s.GetTotalTime(), Max);
}

TEST(webTrprogSet, CopyDropsRepetitionConditionAndParameter)
{
    // Each field set here gets a value of its own, so a copy that mixed two of them up would show.
    webTrprogSet set;
    set.SetLoad(1);
    set.SetReps(2);
    set.SetHR(3);
    set.SetUpdate(4);
    set.SetRepsCond(5);
    set.SetUpIncElevation(6.5);
    set.SetRpm(7.5);
    set.SetRes(8.5);
    set.SetTime(9);
    set.SetParameter(10);
    const webTrprogSet copy(set);
    EXPECT_EQ(copy.GetLoad(), 1);
    EXPECT_EQ(copy.GetReps(), 2);
    EXPECT_EQ(copy.GetHR(), 3);
    EXPECT_EQ(copy.GetUpdate(), 4);
    EXPECT_EQ(copy.GetRepsCond(), 0);
    EXPECT_EQ(copy.GetUpIncElevation(), 6.5);
    EXPECT_EQ(copy.GetRpm(), 7.5);
    EXPECT_EQ(copy.GetRes(), 8.5);
    EXPECT_EQ(copy.GetTime(), 9);
    EXPECT_EQ(copy.GetParameter(), 0);
}

TEST(webTrprogSettings, CopyKeepsTheListedFieldsAndOwnsItsSets)
{
    auto source = std::make_unique<webTrprogSettings>();
    source->SetUnits(QStringLiteral("lb"));
    source->SetSpeedUnits(QStringLiteral("km/h"));
    source->SetRest(90);
    source->SetPrec(2);
    source->SetInitLoad(20000);
    source->SetPofm(3);
    source->SetDuration(300);
    source->SetLevel(7);
    source->SetResultSize(4);
    source->SetResult(12.5f);
    source->SetCalories(250);
    source->SetFatPercent(18.5);
    source->SetPoms({resultPOMS{10, 120, 5.5, 2, 100}});
    source->GetPerformanceList().append(Performances{});
    source->SetSettingsObject(kiosk::JsonDocument::parse(std::string_view(R"({"program":3})")));
    source->GetSets().push_back(Set(40000, 10));
    // Set on the source so that the copy can prove its sets follow the same rule as a single
    // copied set: the condition goes back to 0.
    source->GetSets().back()->SetRepsCond(2);
    source->GetResults().push_back(Set(45000, 8));

    const webTrprogSettings copy(*source);
    // Destroying the source before the checks proves that the copy has its own sets; shared ones
    // would be gone by now.
    source.reset();

    EXPECT_EQ(copy.GetUnits(), "lb");
    EXPECT_EQ(copy.GetRest(), 90);
    EXPECT_EQ(copy.GetPrec(), 2);
    EXPECT_EQ(copy.GetInitLoad(), 20000);
    EXPECT_EQ(copy.GetPofm(), 3);
    EXPECT_EQ(copy.GetDuration(), 300);
    EXPECT_EQ(copy.GetLevel(), 7);
    EXPECT_EQ(copy.GetResultSize(), 4);
    ASSERT_EQ(copy.GetSets().size(), 1u);
    EXPECT_EQ(copy.GetSets()[0]->GetLoad(), 40000);
    EXPECT_EQ(copy.GetSets()[0]->GetRepsCond(), 0);
    ASSERT_EQ(copy.GetResults().size(), 1u);
    EXPECT_EQ(copy.GetResults()[0]->GetReps(), 8);

    // From here on the source held values that the copy must not take over: each of these fields
    // reads as in new settings.
    EXPECT_TRUE(copy.GetSpeedUnits().isEmpty());
    EXPECT_EQ(copy.GetResult(), 0);
    EXPECT_EQ(copy.GetCalories(), 0);
    EXPECT_EQ(copy.GetFatPercent(), 0);
    EXPECT_TRUE(copy.GetPoms().isEmpty());
    EXPECT_TRUE(copy.GetPerformanceList().isEmpty());
    EXPECT_EQ(copy.GetSettingsObject().toJson(), "{}");
}

TEST(webTrprogSettings, BalanceResultIsASinglePrecisionNumber)
{
    webTrprogSettings s;
    s.SetResult(12.3f);
    EXPECT_EQ(s.GetResult(), double(12.3f));
    // A reader's double loses what a float cannot hold.
    s.SetResult(16777217.0);
    // 16777217 is 2^24 + 1, one past the range where a float holds every whole number, so it
    // rounds to the even neighbour 16777216.
    EXPECT_EQ(s.GetResult(), 16777216.0);
    s.SetAvgMets(5);
    EXPECT_EQ(s.GetAvgMets(), 5.0);
}

}

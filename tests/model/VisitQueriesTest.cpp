/*
 * Checks what a webPerson can answer about its past visits: which ones held strength training,
 * what was lifted on the first visit, and how first and last visits compare by body region. Visits
 * are built around the fixed moment Today and handed to the person, which then owns them. Loads
 * are grams, and a set is asked for by a number that starts at 1. A question without an answer
 * gives 0, a null pointer or an empty text, depending on the return type.
 */
#include "common/ModelBuilders.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedRegional.h"
#include "model/ServerTime.h"
#include "model/webPerson.h"

#include <gtest/gtest.h>

#include <limits>

using kiosk::DateTime;
using kiosktest::LocalAt;
using kiosktest::Strength;

namespace {

// A fixed moment rather than the clock, so the day counts below come out the same on any date.
const DateTime Today = LocalAt(2021, 3, 10, 18, 0);

// A visit logged in an hour before it was logged out `daysAgo` days before
// today; a negative number leaves it open.
std::unique_ptr<webVisit> VisitEnded(int id, int daysAgo, int program = 0, bool strength = true)
{
    auto visit = kiosktest::Visit(id);
    // DateTime counts in days, so whole days are subtracted directly and an hour is 1.0 / 24.
    const DateTime logout(Today.Days() - std::abs(daysAgo));
    visit->SetLogin(kiosk::UtcTimeText(DateTime(logout.Days() - 1.0 / 24)));
    if (daysAgo >= 0)
        visit->SetLogout(kiosk::UtcTimeText(logout));
    visit->SetTrainingProgram(program);
    // Each visit gets this activity, so one built without strength is still not empty and must be
    // left out for its type.
    visit->GetActivities().push_back(kiosktest::Exercise(26, {}, QStringLiteral("F"), 1));
    if (strength)
        visit->GetActivities().push_back(Strength(2, {{1000, 10}}));
    return visit;
}

// Reduces the visits to ids, so that one comparison checks both the selection and its order.
std::vector<int> Ids(const std::vector<const webVisit *> &visits)
{
    std::vector<int> ids;
    for (const webVisit *visit : visits)
        ids.push_back(visit->GetId());
    return ids;
}

TEST(VisitQueries, StrengthVisitsOldestFirstByProgram)
{
    webPerson person;
    person.GetVisits().push_back(VisitEnded(1, 30, 7));
    person.GetVisits().push_back(VisitEnded(2, 20, 7, false));
    person.GetVisits().push_back(VisitEnded(3, 10, 8));
    person.GetVisits().push_back(VisitEnded(4, 0, 7));
    // Program 0 stands for any program. Visit 2 is missing because it has no strength activity.
    EXPECT_EQ(Ids(person.GetStrengthVisits(0)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Ids(person.GetStrengthVisits(7)), (std::vector<int>{1, 4}));
    EXPECT_EQ(Ids(person.GetStrengthVisits(9)), (std::vector<int>{}));
    EXPECT_TRUE(webPerson::HasStrengthActivity(*person.GetVisits()[0]));
    EXPECT_FALSE(webPerson::HasStrengthActivity(*person.GetVisits()[1]));
}

TEST(VisitQueries, LastYearWalksBackFromTheNewestVisit)
{
    webPerson person;
    person.GetVisits().push_back(VisitEnded(1, 400));
    person.GetVisits().push_back(VisitEnded(2, 300));
    person.GetVisits().push_back(VisitEnded(3, 10, 0, false));
    person.GetVisits().push_back(VisitEnded(4, 10));
    person.GetVisits().push_back(VisitEnded(5, 0));
    // Newest first, the reverse of GetStrengthVisits. The year counts back from the newest visit:
    // 300 days is inside, 400 is out, and visit 3 has no strength activity.
    EXPECT_EQ(Ids(person.GetStrengthVisitsLastYear(0)), (std::vector<int>{5, 4, 2}));

    // Exactly 365 days is still within the year.
    webPerson edge;
    edge.GetVisits().push_back(VisitEnded(1, 366));
    edge.GetVisits().push_back(VisitEnded(2, 365));
    edge.GetVisits().push_back(VisitEnded(3, 0));
    EXPECT_EQ(Ids(edge.GetStrengthVisitsLastYear(0)), (std::vector<int>{3, 2}));
    EXPECT_TRUE(webPerson().GetStrengthVisitsLastYear(0).empty());
}

TEST(VisitQueries, AnOpenVisitCountsFromItsLogin)
{
    webPerson person;
    person.GetVisits().push_back(VisitEnded(1, 300, 7));
    // Minus 20 keeps the login of 20 days ago but sets no logout. A visit of today cannot be left
    // open this way, since 0 has no sign, so the newest one uses -1.
    person.GetVisits().push_back(VisitEnded(2, -20, 7)); // left open
    person.GetVisits().push_back(VisitEnded(3, -1, 8));  // newest, still open
    EXPECT_EQ(Ids(person.GetStrengthVisitsLastYear(0)), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Ids(person.GetStrengthVisitsLastYear(7)), (std::vector<int>{2, 1}));
}

// Activity 12 is entered twice on the first visit, once with status N and three sets, then with
// status F and two sets, so the tests can tell which entry a query uses. Activity 13 has results
// but status N. Each test gets a fresh person.
class FirstVisitQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto first = kiosktest::Visit(1);
        first->GetActivities().push_back(Strength(12, {{40000, 10}, {50000, 10}, {60000, 10}}, {}, "N"));
        first->GetActivities().push_back(Strength(12, {{45000, 10}, {50000, 10}}, {}, "F"));
        first->GetActivities().push_back(Strength(13, {{10000, 10}}, {{10000, 10}}, "N"));
        person.SetFirstVisit(std::move(first));
    }

    webPerson person;
};

TEST_F(FirstVisitQueries, PerformedActivityOfTheFirstVisit)
{
    const webTrProgActivity *found = person.FindFirstVisitActivity(12);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetStatus(), "F");
    // The status decides, not the results: 13 has a performed set but is marked N.
    EXPECT_EQ(person.FindFirstVisitActivity(13), nullptr);
    EXPECT_EQ(webPerson().FindFirstVisitActivity(12), nullptr);
}

TEST_F(FirstVisitQueries, SetLoadComesFromTheLastEntryOfTheActivity)
{
    EXPECT_EQ(person.GetFirstVisitSetLoad(12, 1), 45000);
    EXPECT_EQ(person.GetFirstVisitSetLoad(12, 2), 50000);
    EXPECT_EQ(person.GetFirstVisitSetLoad(12, 3), 0); // the earlier entry's third set does not count
    // Set numbers start at 1, so 0 matches nothing rather than the first set.
    EXPECT_EQ(person.GetFirstVisitSetLoad(12, 0), 0);
    EXPECT_EQ(person.GetFirstVisitSetLoad(14, 1), 0);
    EXPECT_EQ(webPerson().GetFirstVisitSetLoad(12, 1), 0);
}

TEST_F(FirstVisitQueries, LoadGrowthAsWeightText)
{
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    // Growth is the current load minus the first visit's: 52500 - 50000 = 2500 g, which is 2,5 kg.
    EXPECT_EQ(person.GetFirstVisitLoadText(12, 2, 52500, 1, "kg"), "2,5");
    EXPECT_EQ(person.GetFirstVisitLoadText(12, 2, 52500, 1, "hg"), "2.5");
    EXPECT_EQ(person.GetFirstVisitLoadText(12, 2, 52500, 1, "lb"), "5,5");
    // 2500 g is 88 whole ounces, 5 lb 8 oz, written as 5,5 pounds.
    EXPECT_EQ(person.GetFirstVisitLoadText(12, 2, 52500, 1, "oz"), "5,5");
    // A drop is shown with its sign: 42500 - 45000 = -2500 g.
    EXPECT_EQ(person.GetFirstVisitLoadText(12, 1, 42500, 0, "kg"), "-2,5");
    EXPECT_EQ(person.GetFirstVisitLoadText(12, 2, 52500, 1, "KG"), "");
    EXPECT_EQ(person.GetFirstVisitLoadText(12, 2, 52500, 1, ""), "");
    // A set added since the first visit, and an exercise new since then, have
    // no growth to show: not their whole load.
    EXPECT_EQ(person.GetFirstVisitLoadText(12, 3, 42000, 1, "kg"), "");
    EXPECT_EQ(person.GetFirstVisitLoadText(14, 1, 20000, 1, "kg"), "");
    EXPECT_EQ(webPerson().GetFirstVisitLoadText(12, 1, 20000, 1, "kg"), "");
}

// Activities 20 and 21 train the upper body, 22 the legs.
QByteArray RegionOf(int activityId)
{
    switch (activityId) {
    case 20:
    case 21:
        return "U";
    case 22:
        return "L";
    default:
        return {};
    }
}

TEST(RegionLoads, OnlyActivitiesBothVisitsPerformedCount)
{
    webPerson person;
    auto first = kiosktest::Visit(1);
    first->GetActivities().push_back(Strength(20, {}, {{30000, 10}, {35000, 8}}));
    first->GetActivities().push_back(Strength(21, {}, {{10000, 10}})); // absent from the last visit
    first->GetActivities().push_back(Strength(22, {}, {{80000, 10}}));
    person.SetFirstVisit(std::move(first));
    // Both figures need both visits, so with only a first visit even that one gives 0.
    EXPECT_EQ(person.GetFirstVisitRegionLoad("U", RegionOf), 0); // no last visit
    EXPECT_EQ(person.GetLastVisitRegionLoad("U", RegionOf), 0);

    auto last = kiosktest::Visit(2);
    last->GetActivities().push_back(Strength(20, {}, {{40000, 10}}));
    last->GetActivities().push_back(Strength(22, {}, {{0, 10}})); // performed without a load
    person.SetLastVisit(std::move(last));

    // The heaviest performed set counts, 35000 and not 30000. Activity 21 is left out because the
    // last visit lacks it.
    EXPECT_EQ(person.GetFirstVisitRegionLoad("U", RegionOf), 35000);
    EXPECT_EQ(person.GetLastVisitRegionLoad("U", RegionOf), 40000);
    // The last visit's leg exercise has load 0, which takes the 80000 g of the first visit out of
    // the comparison as well.
    EXPECT_EQ(person.GetFirstVisitRegionLoad("L", RegionOf), 0);
    EXPECT_EQ(person.GetLastVisitRegionLoad("L", RegionOf), 0);
    EXPECT_EQ(person.GetFirstVisitRegionLoad("u", RegionOf), 0);
}

TEST(RegionLoads, SaturatedLoadsStayAtTheEnd)
{
    constexpr int Max = std::numeric_limits<int>::max();
    webPerson person;
    auto first = kiosktest::Visit(1);
    // The planned set is there for the growth text at the end, which reads planned loads; the
    // region figures read the performed ones.
    first->GetActivities().push_back(Strength(20, {{Max, 10}}, {{Max, 10}}));
    first->GetActivities().push_back(Strength(21, {}, {{Max, 10}}));
    person.SetFirstVisit(std::move(first));
    auto last = kiosktest::Visit(2);
    last->GetActivities().push_back(Strength(20, {}, {{Max, 10}}));
    last->GetActivities().push_back(Strength(21, {}, {{Max, 10}}));
    person.SetLastVisit(std::move(last));
    // Two exercises of one region at the int limit must still give that limit and not wrap round.
    EXPECT_EQ(person.GetFirstVisitRegionLoad("U", RegionOf), Max);

    // The growth from the first visit's load to a current load far below it.
    kiosktest::ScopedRegional finnish(kiosktest::FinnishRegional());
    // The difference is about -4.29 billion grams. It stops at the lowest int, -2147483648 g,
    // which is cut to one decimal of a kilogram.
    EXPECT_EQ(person.GetFirstVisitLoadText(20, 1, -Max, 1, "hg"), "-2147483.6");
}

}

/*
 * Checks the points, labels and axis limits that BuildProgressChart writes into a ChartModel from
 * a member's visits, with no widget involved. The fixture sets up the series once; a test then
 * adds visits, builds for a period and a program, and reads the series back by name. The model is
 * kept between builds, so a later Build in the same test also shows what is replaced and what
 * stays. The fixed time zone decides which local day a UTC login falls on.
 */
#include "ProgressTestSupport.h"

#include "common/ScopedRegional.h"
#include "common/ScopedTimeZone.h"
#include "platform/ChartModel.h"
#include "screens/member/ProgressChart.h"

#include <gtest/gtest.h>

namespace {

using kiosk::ProgressPeriod;
using progresstest::StrengthVisit;

// The load chart as its series model holds it, built without a screen.
class ProgressChartTest : public testing::Test
{
protected:
    ProgressChartTest()
    {
        regional.dateSeparator = u'/';
        kiosk::SetUpProgressChart(chart);
    }

    void Add(std::unique_ptr<webVisit> visit) { member.GetVisits().push_back(std::move(visit)); }
    void Build(ProgressPeriod period, int programId = 0)
    {
        kiosk::BuildProgressChart(chart, member, period, programId, regional);
    }
    const QList<kiosk::ChartPoint> &Points(const char *series) const
    {
        return chart.Series(QString::fromLatin1(series))->Points();
    }
    std::vector<double> Xs() const
    {
        std::vector<double> xs;
        for (const kiosk::ChartPoint &p : Points("SeriesOverP"))
            xs.push_back(p.x);
        return xs;
    }
    QStringList Labels() const
    {
        // Taken from the planned series while Xs() reads the performed one, so a test comparing
        // both lists needs a point per visit in each.
        QStringList labels;
        for (const kiosk::ChartPoint &p : Points("SeriesFullP"))
            labels.append(p.label);
        return labels;
    }

    // Declared first, so it is in force before the other members are constructed and until after
    // they are destroyed.
    kiosktest::ScopedTimeZone zone{"Europe/Helsinki"};
    kiosk::Regional regional;
    webPerson member;
    kiosk::ChartModel chart;
};

TEST_F(ProgressChartTest, OneVisitSpansFourDaysWithBothFiguresAtZero)
{
    Add(StrengthVisit(QStringLiteral("2019-03-03T10:00:00Z")));
    // Both periods build on one model, so a size of 1 in the second pass also shows that a build
    // replaces the earlier points.
    for (const auto &[period, label] : {std::pair{ProgressPeriod::Year, "3/19"}, {ProgressPeriod::All, "2019"}}) {
        Build(period);
        EXPECT_EQ(chart.BottomAxis().minimum, 0);
        EXPECT_EQ(chart.BottomAxis().maximum, 4);
        ASSERT_EQ(Points("SeriesFullP").size(), 1);
        ASSERT_EQ(Points("SeriesOverP").size(), 1);
        EXPECT_EQ(Points("SeriesFullP")[0].x, 0);
        EXPECT_EQ(Points("SeriesOverP")[0].x, 0);
        EXPECT_EQ(Points("SeriesFullP")[0].y, 720); // 60 kg × 12
        EXPECT_EQ(Points("SeriesOverP")[0].y, 550); // 55 kg × 10
        EXPECT_EQ(Points("SeriesOverP")[0].label, QString::fromLatin1(label));
        // The axis ends 10 above the highest figure: 720 + 10.
        EXPECT_EQ(chart.LeftAxis().maximum, 730);
    }
    EXPECT_TRUE(Points("SeriesUnderP").isEmpty());
    EXPECT_TRUE(Points("SeriesTarget").isEmpty());
}

TEST_F(ProgressChartTest, DaysCountFromTheFirstVisitAcrossSummerTime)
{
    // Noon local time each day; summer time starts on 31 March.
    Add(StrengthVisit(QStringLiteral("2019-03-03T10:00:00Z")));
    Add(StrengthVisit(QStringLiteral("2019-03-20T10:00:00Z")));
    Add(StrengthVisit(QStringLiteral("2019-04-02T09:00:00Z")));
    Build(ProgressPeriod::Year);
    // From 3 March to 2 April is 30 calendar days but only 719 hours, as the clock loses one;
    // whole 24-hour spans would give 29.
    EXPECT_EQ(Xs(), (std::vector<double>{0, 17, 30}));
    // 20 March falls in a month already named, so its label is empty.
    EXPECT_EQ(Labels(), (QStringList{QStringLiteral("3/19"), QString(), QStringLiteral("4/19")}));
    EXPECT_EQ(chart.BottomAxis().maximum, 30);

    regional.dateSeparator = u'.';
    Build(ProgressPeriod::Year);
    EXPECT_EQ(Labels().first(), QStringLiteral("3.19"));
}

TEST_F(ProgressChartTest, AllVisitsNameEachYearOnceAndKeepUnevenSpacing)
{
    Add(StrengthVisit(QStringLiteral("2019-03-03T10:00:00Z")));
    Add(StrengthVisit(QStringLiteral("2019-03-04T10:00:00Z")));
    Add(StrengthVisit(QStringLiteral("2019-03-13T10:00:00Z"), 0, 80000));
    Add(StrengthVisit(QStringLiteral("2020-02-01T10:00:00Z")));
    Add(StrengthVisit(QStringLiteral("2020-09-01T09:00:00Z")));
    Build(ProgressPeriod::All);
    EXPECT_EQ(Labels(), (QStringList{QStringLiteral("2019"), {}, {}, QStringLiteral("2020"), {}}));
    const std::vector<double> xs = Xs();
    // 3, 4 and 13 March lie 0, 1 and 10 days from the first visit, not at equal steps.
    EXPECT_EQ(std::vector<double>(xs.begin(), xs.begin() + 3), (std::vector<double>{0, 1, 10}));
    EXPECT_EQ(Points("SeriesFullP")[2].y, 960);
    // The year before the newest visit leaves out every visit of March 2019.
    Build(ProgressPeriod::Year);
    EXPECT_EQ(Points("SeriesOverP").size(), 2);
}

TEST_F(ProgressChartTest, VisitsWithinADayOfTheNewestShareItsDay)
{
    Add(StrengthVisit(QStringLiteral("2019-03-01T06:00:00Z")));
    Add(StrengthVisit(QStringLiteral("2019-03-10T20:00:00Z")));
    Add(StrengthVisit(QStringLiteral("2019-03-11T18:00:00Z")));
    Build(ProgressPeriod::All);
    // The second login is 22 hours before the newest, so it is placed on day 10 although its own
    // calendar day, 10 March, would be day 9.
    EXPECT_EQ(Xs(), (std::vector<double>{0, 10, 10}));
}

TEST_F(ProgressChartTest, AProgramWithoutStrengthVisitsLeavesAnEmptyChartAndTheAxes)
{
    Add(StrengthVisit(QStringLiteral("2019-03-03T10:00:00Z"), 5));
    Add(progresstest::CardioVisit(QStringLiteral("2019-03-08T10:00:00Z"), 6));
    Add(StrengthVisit(QStringLiteral("2019-03-13T10:00:00Z"), 5));
    Build(ProgressPeriod::All, 5);
    ASSERT_EQ(Points("SeriesOverP").size(), 2);
    Build(ProgressPeriod::All, 6);
    EXPECT_TRUE(Points("SeriesOverP").isEmpty());
    EXPECT_TRUE(Points("SeriesFullP").isEmpty());
    // The axes keep what the build for program 5 gave them: 3 to 13 March is 10 days, and 720 + 10
    // is 730.
    EXPECT_EQ(chart.BottomAxis().maximum, 10);
    EXPECT_EQ(chart.LeftAxis().maximum, 730);
}

TEST_F(ProgressChartTest, LargeLoadsKeepTheirFigures)
{
    // 20 sets of 250 kg × 30: the load sum times the repetition sum passes 2^31.
    Add(StrengthVisit(QStringLiteral("2019-03-03T10:00:00Z"), 0, 250000, 30, 250000, 30, 20));
    Build(ProgressPeriod::All);
    ASSERT_EQ(Points("SeriesFullP").size(), 1);
    // 600 repetitions of 250 kg make 150000. In grams the sums are 5,000,000 and 600, whose
    // product is 3,000,000,000.
    EXPECT_EQ(Points("SeriesFullP")[0].y, 150000);
    EXPECT_EQ(chart.LeftAxis().maximum, 150010);
}

TEST_F(ProgressChartTest, AreasAreTranslucentAndTheTargetLiesOverThePerformed)
{
    QStringList order;
    for (const auto &series : chart.AllSeries())
        order.append(series->Name());
    // The order counts: the target comes after the performed area, and its higher transparency, 75
    // against 25, keeps what lies below visible.
    EXPECT_EQ(order, (QStringList{"SeriesOverP", "SeriesUnderP", "SeriesFullP", "SeriesTarget"}));
    const kiosk::ChartSeries &performed = *chart.Series(QStringLiteral("SeriesOverP"));
    const kiosk::ChartSeries &target = *chart.Series(QStringLiteral("SeriesFullP"));
    EXPECT_EQ(performed.Kind(), kiosk::SeriesKind::Area);
    EXPECT_EQ(performed.Colour(), kiosk::TColorFromRgb(0xB0, 0xD7, 0x27));
    EXPECT_EQ(performed.Transparency(), 25);
    EXPECT_EQ(target.Colour(), kiosk::TColorFromRgb(0x9F, 0x9F, 0xFF));
    EXPECT_EQ(target.Transparency(), 75);
    EXPECT_FALSE(chart.Series(QStringLiteral("SeriesUnderP"))->Active());
    EXPECT_FALSE(chart.Series(QStringLiteral("SeriesTarget"))->Active());
}

}

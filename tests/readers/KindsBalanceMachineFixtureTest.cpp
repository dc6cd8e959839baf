/*
 * Runs stored server answers through the kiosk readers and compares what lands in the member,
 * person and visit objects with values written out by hand. The tests load an answer, parse it,
 * check which activities came out and then look single ones up by number. One last-visit answer
 * goes through two readers and one page of visits through three, which shows where readers agree
 * and where each has its own rule. Where a parser reports success, that is asserted before its
 * output is touched.
 */
#include "KindFixtures.h"

#include "readers/TrainingProgramReader.h"
#include "readers/VisitListReaders.h"
#include "readers/VisitReader.h"

// The fixture server's answers for a member who plays the balance games, does
// the posture, direction and body-composition tests and runs machine programs
// on machines of every machine group, with the demo gym's catalogue: the
// upright bike (other machines), the incline treadmill (card machine 20), the
// program bike (17) and the step machine (16).

namespace {

using namespace readertest;

// Adds nothing to KindFixtures; the derived class only gives these tests a suite name of their
// own.
class BalanceMachineFixtures : public KindFixtures
{
};

TEST_F(BalanceMachineFixtures, ProgramHoldsTheSettingsOfEveryKind)
{
    ASSERT_TRUE(kiosk::ParseAllTrainingPrograms(Answer("server/kinds/balance_machines_programs.json").root(), member));
    // This has to stop the test on failure, because the next line takes element 0, which an empty
    // list does not have.
    ASSERT_EQ(member.GetTrainingPrograms().size(), 1u);
    const kiosk::ActivityList &activities = member.GetTrainingPrograms()[0]->GetActivities();
    // Body composition plans nothing.
    const std::vector<Listed> expected{{150, true}, {151, true}, {152, true}, {153, true}, {154, true}, {155, true},
                                       {156, true}, {157, true}, {160, true}, {161, true}, {162, true}, {163, true},
                                       {164, true}, {165, true}, {166, true}, {167, true}, {168, true}, {175, false}};
    // Checks number, order and flag together. The flag is false for an activity that has no
    // settings record, as with 175 here, so the lookups below use only numbers flagged true.
    EXPECT_EQ(Listing(activities), expected);
    EXPECT_EQ(SettingsOf(activities, 150).GetMazeSize(), 3);
    EXPECT_EQ(SettingsOf(activities, 152).GetPattern(), 4);
    EXPECT_EQ(SettingsOf(activities, 160).GetLevel(), 43);
    EXPECT_EQ(SettingsOf(activities, 161).GetLevel(), 30);
    EXPECT_EQ(SettingsOf(activities, 161).GetProgramId(), 4);
    EXPECT_EQ(SettingsOf(activities, 161).GetSpeedUnits(), "mph");
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 162).GetGrade(), 2.5);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 163).GetMaxGrade(), 1.0);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 164).GetMinSpeedKmh(), 0.16);
    const auto &levels = SettingsOf(activities, 165).GetSets();
    ASSERT_EQ(levels.size(), 2u);
    // Comparing tuples shows both loads in one failure message. The second set's 0 is an expected
    // value too: the set stays in the list.
    EXPECT_EQ(std::tuple(levels[0]->GetLoad(), levels[1]->GetLoad()), std::tuple(25, 0));
    // These settings are also kept as a JSON object, so the steps are counted in that object and
    // not through a getter.
    EXPECT_EQ(SettingsOf(activities, 166).GetSettingsObject().root()["steps"].size(), 2);
}

TEST_F(BalanceMachineFixtures, LastVisitReadsWhatWasPerformed)
{
    ASSERT_TRUE(kiosk::ParseLastVisit(Answer("server/kinds/balance_machines_last_visit.json").root(), member));
    const kiosk::ActivityList &activities = member.GetLastVisit()->GetActivities();
    // The pattern game's "settings" is empty: no settings, its results unread.
    const std::vector<Listed> expected{{150, true}, {151, true}, {152, false}, {153, true}, {154, true},
                                       {155, true}, {156, true}, {157, true},  {160, true}, {162, true},
                                       {165, true}, {166, true}, {167, true},  {175, true}};
    // Activity 152 stays in the visit although it has no settings record, so it must not be passed
    // to SettingsOf below.
    EXPECT_EQ(Listing(activities), expected);

    EXPECT_DOUBLE_EQ(SettingsOf(activities, 150).GetResult(), 12.75);
    // Results have getters apart from the planned values: GetResultSize here, GetMazeSize for the
    // plan in the program test.
    EXPECT_EQ(SettingsOf(activities, 150).GetResultSize(), 3);
    EXPECT_EQ(SettingsOf(activities, 151).GetResultDuration(), 55);
    EXPECT_EQ(SettingsOf(activities, 153).GetPlatform(), 2);
    EXPECT_EQ(SettingsOf(activities, 154).GetResultHeight(), 181);
    EXPECT_EQ(SettingsOf(activities, 155).GetResult(), 0.0);
    const auto &postures = SettingsOf(activities, 156).GetPerformanceList();
    ASSERT_EQ(postures.size(), 2);
    // The measures are single-precision, hence the f suffix. 0.75 is exact in binary, so plain
    // equality holds.
    EXPECT_EQ(postures[0].std_dev_y, 0.75f);
    EXPECT_EQ(postures[1].execute_number, 1);
    EXPECT_EQ(postures[1].romberg, 2.0f);
    EXPECT_EQ(SettingsOf(activities, 157).GetPerformanceList().size(), 4);

    const webTrprogSettings &bike = SettingsOf(activities, 160);
    EXPECT_EQ(std::tuple(bike.GetLevel(), bike.GetRes(), bike.GetMaxWatt()), std::tuple(6, 80, 210));
    EXPECT_EQ(bike.GetPoms().size(), 2);
    const webTrprogSettings &treadmill = SettingsOf(activities, 162);
    EXPECT_DOUBLE_EQ(treadmill.GetSpeedKmh(), 5.0);
    EXPECT_EQ(treadmill.GetVerticalDistance(), 120);
    EXPECT_DOUBLE_EQ(treadmill.GetPoms()[0].speed_or_level, 4.5);
    EXPECT_EQ(SettingsOf(activities, 165).GetSets().at(0)->GetLoad(), 7);
    EXPECT_EQ(SettingsOf(activities, 165).GetDuration(), 30);
    // One sample field serves several machines: it holds 62 for this activity and 55 for 167, so
    // its meaning depends on the machine that was used.
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 165).GetPoms()[0].elevation_or_steps_or_rpm, 62);
    EXPECT_EQ(SettingsOf(activities, 166).GetSets().size(), 3u);
    EXPECT_EQ(SettingsOf(activities, 166).GetDuration(), 180);
    EXPECT_EQ(SettingsOf(activities, 167).GetLevel(), 5);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 167).GetPoms()[0].elevation_or_steps_or_rpm, 55);
    // The number equals 7000 / 4.184 rounded to single precision and then widened. The full double
    // quotient, about 1673.040153, would fail this exact comparison.
    EXPECT_EQ(SettingsOf(activities, 175).GetBmr(), static_cast<double>(1673.04016f));
    EXPECT_EQ(SettingsOf(activities, 175).GetAgeInTest(), 41);
}

TEST_F(BalanceMachineFixtures, CardUserReadsTheSameVisit)
{
    // Uses the same answer as the last-visit test, and the card user's visit is also fetched with
    // GetLastVisit, so differences between the two tests come from the reader alone.
    ASSERT_TRUE(kiosk::ParseCardUserVisit(Answer("server/kinds/balance_machines_last_visit.json").root(), member));
    const kiosk::ActivityList &activities = member.GetLastVisit()->GetActivities();
    EXPECT_EQ(Listing(activities).size(), 14u);
    EXPECT_EQ(SettingsOf(activities, 151).GetCourse(), 1);
    EXPECT_EQ(SettingsOf(activities, 160).GetCalories(), 120);
    EXPECT_EQ(SettingsOf(activities, 167).GetMaxWatt(), 160);
}

TEST_F(BalanceMachineFixtures, VisitListsReadTheirOwnRules)
{
    const kiosk::JsonDocument page = Answer("server/kinds/balance_machines_visits.json");
    webPerson programVisits;
    ASSERT_TRUE(kiosk::ParseProgramVisits(page.root(), &programVisits));
    webPerson allVisits;
    // This parser takes the array of visits itself, while the other two take the whole page and
    // find the visits on their own.
    ASSERT_TRUE(kiosk::ParseAllVisits(page.root()["results"], &allVisits));
    std::vector<std::unique_ptr<webVisit>> history;
    QString next;
    ASSERT_TRUE(kiosk::ParseVisitHistoryPage(page.root(), 62, history, next));
    // Both counts are asserted before element 0 of either list is taken below.
    ASSERT_EQ(allVisits.GetVisits().size(), 1u);
    ASSERT_EQ(history.size(), 1u);

    // The raw pointers are borrowed. The two persons and the history vector must outlive the loop,
    // and none of them may change while it runs.
    const std::pair<const char *, const webVisit *> visits[] = {{"program visits", programVisits.GetFirstVisit()},
                                                                {"all visits", allVisits.GetVisits()[0].get()},
                                                                {"history", history[0].get()}};
    for (const auto &[reader, visit] : visits) {
        SCOPED_TRACE(reader);
        const kiosk::ActivityList &activities = visit->GetActivities();
        EXPECT_EQ(Listing(activities).size(), 14u);
        const auto &postures = SettingsOf(activities, 156).GetPerformanceList();
        ASSERT_EQ(postures.size(), 2); // the skipped one passed over
        EXPECT_EQ(postures[1].name, "Eyes closed");
        // Machine programs in visit lists are in km/h whatever "units" says.
        EXPECT_EQ(SettingsOf(activities, 160).GetUnits(), "km/h");
        EXPECT_EQ(SettingsOf(activities, 166).GetDuration(), 180);
        EXPECT_DOUBLE_EQ(SettingsOf(activities, 165).GetPoms()[0].elevation_or_steps_or_rpm, 62);
        EXPECT_DOUBLE_EQ(SettingsOf(activities, 167).GetPoms()[0].elevation_or_steps_or_rpm, 55);
        EXPECT_EQ(SettingsOf(activities, 175).GetBmr(), 1000.0);
        // A null gender is read as the four-letter text "null", not as an empty string.
        EXPECT_EQ(SettingsOf(activities, 175).GetGender(), "null");
    }
    // The METs average is read by the all-visits and history readers alone.
    EXPECT_EQ(SettingsOf(programVisits.GetFirstVisit()->GetActivities(), 162).GetAvgMets(), 0.0);
    // The program-visits reader leaves the average at its default of 0.0, although this reader
    // finds 4.0 for the same activity on the same page.
    EXPECT_EQ(SettingsOf(history[0]->GetActivities(), 162).GetAvgMets(), 4.0);
    EXPECT_EQ(SettingsOf(allVisits.GetVisits()[0]->GetActivities(), 160).GetAvgMets(), 4.0);
}

// The demo gym's member did them all three days ago.
TEST_F(BalanceMachineFixtures, DemoHistoryHoldsTheKinds)
{
    const kiosk::JsonDocument history = Answer("demo/visits/history.json");
    const kiosk::JsonNode visits = history.root()["results"];
    // Picks the visit by position, second from the end, so the stored history needs at least two
    // visits, and adding one at the end moves the choice to another day.
    const kiosk::JsonNode balanceDay = visits[visits.size() - 2];
    for (const kiosk::Reader reader : {kiosk::Reader::ProgramVisits, kiosk::Reader::AllVisits,
                                       kiosk::Reader::VisitHistory}) {
        const auto visit = kiosk::ParseVisitHeader(balanceDay, reader);
        // A set drops repeats and order: this proves which kinds occur, not how many activities of
        // each there are.
        EXPECT_EQ(KindsOf(visit->GetActivities()),
                  (std::set<int>{18, 19, 20, 21, 22, 23, 24, 25, 26, 33, 38, 45, 46}));
    }
}

}

/*
 * Feeds stored server answers through the program and visit readers and checks what reaches the
 * activities. The tests on the kinds answers first compare a listing of activity ids with flags,
 * then look into the settings of ids whose flag is true; the demo test compares sets of kinds
 * instead. The program, last-visit and card-user readers fill the fixture's member, while
 * ParseVisitHeader hands back a visit of its own. The same activity ids recur in the tests, so the
 * differing numbers show how much each reader keeps.
 */
#include "KindFixtures.h"

#include "readers/TrainingProgramReader.h"
#include "readers/VisitReader.h"

// The fixture server's answers for a member who trains on every cardio
// machine and does isometric tests and timed, counted and load exercises,
// read by the readers that meet them, with the demo gym's catalogue.

using kiosk::Reader;

namespace {

using namespace readertest;

TEST_F(KindFixtures, ProgramsHoldEveryKindWithItsSettings)
{
    // The reader reports success as a flag and leaves its programs in member. ASSERT ends the test
    // on failure, so the first program is not indexed when the list has another size.
    ASSERT_TRUE(kiosk::ParseAllTrainingPrograms(Answer("server/kinds/programs.json").root(), member));
    ASSERT_EQ(member.GetTrainingPrograms().size(), 1u);
    const kiosk::ActivityList &activities = member.GetTrainingPrograms()[0]->GetActivities();
    // The inactive push-ups and the ergometer run without settings are left out.
    const std::vector<Listed> expected{{130, true}, {170, true}, {171, true}, {172, true}, {140, true},
                                       {141, true}, {142, true}, {143, true}, {144, true}, {145, true},
                                       {146, true}, {180, true}, {182, true}, {190, false}};
    // Order counts here as well as content: a reader that sorted the activities by id would fail
    // although it found the same ones.
    EXPECT_EQ(Listing(activities), expected);

    const auto &isometric = SettingsOf(activities, 130).GetIsometricPerformances();
    ASSERT_EQ(isometric.size(), 3);
    EXPECT_EQ(isometric[0].number_of_measurements, 3);
    EXPECT_EQ(isometric[0].arm_position_name, "Arm 70 cm");
    EXPECT_EQ(isometric[1].arm_position_m, 0); // a default without a number of measurements
    EXPECT_EQ(isometric[2].sequence_number, 3);
    EXPECT_EQ(SettingsOf(activities, 170).GetDuration(), 600);
    // The program leaves the 20 of activity 171 in Res, while the last visit test finds a 20 in
    // Performances. Code that uses the planned number has to know which reader filled the
    // settings.
    EXPECT_EQ(SettingsOf(activities, 171).GetRes(), 20);
    EXPECT_EQ(SettingsOf(activities, 172).GetInitLoad(), 16000);
    EXPECT_TRUE(SettingsOf(activities, 140).GetHRAbort());
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 140).GetSets().at(1)->GetRes(), 120);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 141).GetSets().at(0)->GetRpm(), 83);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 141).GetSets().at(0)->GetRes(), 20);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 145).GetSets().at(1)->GetRes(), 3.25);
    EXPECT_EQ(SettingsOf(activities, 145).GetSets().at(0)->GetUpdate(), 0);
    EXPECT_EQ(SettingsOf(activities, 146).GetMeasureInterval(), 5);
    EXPECT_EQ(SettingsOf(activities, 182).GetSets().size(), 1u);
}

TEST_F(KindFixtures, LastVisitReadsWhatWasPerformed)
{
    ASSERT_TRUE(kiosk::ParseLastVisit(Answer("server/kinds/last_visit.json").root(), member));
    // The visit is reached through a pointer that is dereferenced on the next line, so the test
    // has to stop here if none was stored.
    ASSERT_NE(member.GetLastVisit(), nullptr);
    const kiosk::ActivityList &activities = member.GetLastVisit()->GetActivities();
    const std::vector<Listed> expected{{130, true}, {170, true}, {171, true}, {172, true}, {140, true},
                                       {141, true}, {142, true}, {143, true}, {144, true}, {145, true},
                                       {146, true}, {180, true}, {181, true}, {182, true}, {190, false}};
    EXPECT_EQ(Listing(activities), expected);

    const auto &isometric = SettingsOf(activities, 130).GetIsometricPerformances();
    ASSERT_EQ(isometric.size(), 3);
    EXPECT_EQ(isometric[0].measurements, (QList<int>{812, 845, 830}));
    EXPECT_EQ(isometric[1].arm_position_name, "Arm 60 cm");
    // The braces make a list with the single element 400, not a list of 400 elements.
    EXPECT_EQ(isometric[1].measurements, QList<int>{400});
    // The third performance carries the same three measurements as the first, each in its own
    // entry of the list.
    EXPECT_EQ(isometric[2].measurements, isometric[0].measurements);
    EXPECT_EQ(SettingsOf(activities, 170).GetResultDuration(), 540);
    // Plan and outcome sit in separate fields: 20 performances were planned and 25 done, and
    // neither overwrites the other.
    EXPECT_EQ(SettingsOf(activities, 171).GetPerformances(), 20);
    EXPECT_EQ(SettingsOf(activities, 171).GetResultPerformances(), 25);
    EXPECT_EQ(SettingsOf(activities, 172).GetResultInitLoad(), 0); // not performed
    EXPECT_EQ(SettingsOf(activities, 140).GetResults().size(), 3u);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 140).GetResults().at(2)->GetRpm(), 79);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 141).GetSets().at(0)->GetRpm(), 8.25);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 141).GetSets().at(0)->GetUpIncElevation(), 0.5);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 141).GetResults().at(1)->GetRpm(), 9);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 141).GetResults().at(1)->GetRes(), 2);
    EXPECT_TRUE(SettingsOf(activities, 142).GetResults().empty());
    EXPECT_TRUE(SettingsOf(activities, 144).GetResults().empty());
    EXPECT_EQ(SettingsOf(activities, 145).GetResults().size(), 2u);
    EXPECT_EQ(SettingsOf(activities, 146).GetMeasureInterval(), 10);
    // The 141 is a heart rate from the third result of activity 146; it has nothing to do with the
    // activity of that id.
    EXPECT_EQ(SettingsOf(activities, 146).GetResults().at(2)->GetHR(), 141);
    EXPECT_EQ(SettingsOf(activities, 180).GetCalories(), 95);
    EXPECT_EQ(SettingsOf(activities, 180).GetResults().at(0)->GetHR(), 128);
    EXPECT_TRUE(SettingsOf(activities, 181).GetResults().empty());
}

TEST_F(KindFixtures, CardUserReadsTheStepProgramsAlone)
{
    ASSERT_TRUE(kiosk::ParseCardUserVisit(Answer("server/kinds/last_visit.json").root(), member));
    const kiosk::ActivityList &activities = member.GetLastVisit()->GetActivities();
    // This is the answer the last visit test reads, and the same fifteen ids come out in the same
    // order. The flags differ: they are true for 140 to 146 alone, so an activity keeps its place
    // even where its flag is false.
    const std::vector<Listed> expected{{130, false}, {170, false}, {171, false}, {172, false}, {140, true},
                                       {141, true}, {142, true}, {143, true}, {144, true}, {145, true},
                                       {146, true}, {180, false}, {181, false}, {182, false}, {190, false}};
    EXPECT_EQ(Listing(activities), expected);
    EXPECT_EQ(SettingsOf(activities, 140).GetResults().size(), 3u);
    EXPECT_TRUE(SettingsOf(activities, 140).GetHRAbort());
    // From the same answer the last visit reader takes 8.25 for this step. The two readers
    // therefore do not agree on a treadmill's speed, and their values can't be swapped for one
    // another.
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 141).GetSets().at(0)->GetRpm(), 8);
    EXPECT_DOUBLE_EQ(SettingsOf(activities, 141).GetSets().at(0)->GetRes(), 2.04);
    // The last visit reader finds at least two results for 141 in this answer, the card reader
    // none, although it does read the three results of 140 and 146.
    EXPECT_TRUE(SettingsOf(activities, 141).GetResults().empty());
    EXPECT_EQ(SettingsOf(activities, 146).GetResults().size(), 3u);
}

TEST_F(KindFixtures, VisitListsReadTheStepProgramsWithTheirTotals)
{
    const kiosk::JsonDocument page = Answer("server/kinds/visits_page.json");
    // All three list readers must give identical values for the first visit of the page, so a
    // change to one of them alone shows up here.
    for (const Reader reader : {Reader::ProgramVisits, Reader::AllVisits, Reader::VisitHistory}) {
        SCOPED_TRACE(static_cast<int>(reader));
        const auto visit = kiosk::ParseVisitHeader(page.root()["results"][0], reader);
        const kiosk::ActivityList &activities = visit->GetActivities();
        const std::vector<Listed> expected{{130, false}, {170, false}, {140, true}, {141, true},
                                           {142, true},  {145, true},  {146, true}, {180, false}};
        EXPECT_EQ(Listing(activities), expected);
        const webTrprogSettings &bike = SettingsOf(activities, 140);
        // The abort flag and the heart rate of the step stay at false and 0 in the lists, while
        // the resistance of 120 and the totals are filled.
        EXPECT_FALSE(bike.GetHRAbort());
        EXPECT_EQ(bike.GetSets().at(0)->GetHR(), 0);
        EXPECT_DOUBLE_EQ(bike.GetSets().at(0)->GetRes(), 120);
        EXPECT_EQ(bike.GetTotalCalories(), 85);
        EXPECT_EQ(bike.GetTotalDistance(), 4200);
        const webTrprogSettings &treadmill = SettingsOf(activities, 141);
        EXPECT_DOUBLE_EQ(treadmill.GetSets().at(0)->GetRpm(), 8);
        EXPECT_DOUBLE_EQ(treadmill.GetSets().at(0)->GetRes(), 2.5);
        EXPECT_DOUBLE_EQ(treadmill.GetResults().at(1)->GetRes(), 2);
        EXPECT_EQ(treadmill.GetTotalDistance(), 1300);
        EXPECT_EQ(SettingsOf(activities, 145).GetResults().size(), 2u);
        EXPECT_EQ(SettingsOf(activities, 146).GetMeasureInterval(), 5);
        EXPECT_EQ(SettingsOf(activities, 146).GetTimeInZone(), 600);
        EXPECT_TRUE(SettingsOf(activities, 146).GetResults().empty()); // not performed
    }
}

// The demo gym's member has the kinds of the family in the current program,
// the last visit and the newest visit of the history.
TEST_F(KindFixtures, DemoAnswersHoldTheKinds)
{
    ASSERT_TRUE(kiosk::ParseAllTrainingPrograms(Answer("demo/trainings/programs.json").root(), member));
    // The current program comes first; the two after it are there to switch to.
    ASSERT_EQ(member.GetTrainingPrograms().size(), 3u);
    // The ergometer run (50) has no settings and is left out of the program.
    EXPECT_EQ(KindsOf(member.GetTrainingPrograms()[0]->GetActivities()),
              (std::set<int>{1,  3,  7,  8,  9,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                             26, 28, 33, 36, 37, 38, 45, 46, 47, 49, 57, 59}));

    // The visit goes into the same member that already holds the programs, as one member has both.
    ASSERT_TRUE(kiosk::ParseLastVisit(Answer("demo/visits/last_visit.json").root(), member));
    // A set drops repeated kinds and ignores order, so this checks presence alone. Against the
    // program, 28, 36 and 37 are absent and 50 is present, since the last visit keeps the
    // ergometer run.
    EXPECT_EQ(KindsOf(member.GetLastVisit()->GetActivities()),
              (std::set<int>{1,  3,  7,  8,  9,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                             24, 25, 26, 33, 38, 45, 46, 47, 49, 50, 57, 59}));

    const kiosk::JsonDocument history = Answer("demo/visits/history.json");
    const kiosk::JsonNode visits = history.root()["results"];
    // The bound leaves out the last visit, which is parsed on its own below because its kinds are
    // checked. With a single visit the loop does not run. The streamed index names the visit that
    // threw.
    for (int i = 0; i + 1 < visits.size(); ++i)
        EXPECT_NO_THROW(kiosk::ParseVisitHeader(visits[i], Reader::VisitHistory)) << i;
    const auto newest = kiosk::ParseVisitHeader(visits[visits.size() - 1], Reader::VisitHistory);
    EXPECT_EQ(KindsOf(newest->GetActivities()), (std::set<int>{1, 7, 12, 13, 14, 15, 47, 49, 59}));
}

}

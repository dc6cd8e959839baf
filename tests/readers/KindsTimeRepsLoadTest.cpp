/*
 * Checks where the planned and performed numbers of kinds 7, 8 and 9 end up in webTrprogSettings.
 * Each table row names a reader, a kind, an element and a status, and one parameterised test
 * compares seven getters with the row's Expected. The plain tests after it cover what the table
 * can't express, namely the program reader throwing when settings are missing, and repeat its
 * mapping of repetitions.
 */
#include "ReaderTestSupport.h"

#include "platform/JsonNode.h"
#include "common/NamedCase.h"

// Timed (7), counted (8) and load (9) exercises.

using kiosk::ActivityFate;
using kiosk::Reader;
using readertest::ReadKind;

namespace {

using S = webTrprogSettings;

// Zero is the default for each field, and a row names only the values it expects to be set. The
// rest are still compared, so a number that lands in the wrong field fails the row.
struct Expected
{
    int duration = 0;
    int resultDuration = 0;
    int res = 0;
    int performances = 0;
    int resultPerformances = 0;
    int initLoad = 0;
    int resultInitLoad = 0;
};

// The struct is an aggregate with a base, so a row can be one flat list: the leading values fill
// KindCase and the last braces fill expected. Adding a member to the base shifts the rows.
struct TimeRepsLoadCase : readertest::KindCase
{
    Expected expected;
};

class TimeRepsLoad : public ::testing::TestWithParam<TimeRepsLoadCase>
{
};

TEST_P(TimeRepsLoad, PlannedAndPerformedValuesGoToTheReadersFields)
{
    const TimeRepsLoadCase &c = GetParam();
    const auto read = ReadKind(c);
    ASSERT_EQ(read.fate, ActivityFate::Added);
    // A fate of Added doesn't imply settings, since some kinds are added with a null pointer, so
    // this is checked before the dereference.
    ASSERT_NE(read.settings(), nullptr);
    const S &s = *read.settings();
    EXPECT_EQ(s.GetDuration(), c.expected.duration);
    EXPECT_EQ(s.GetResultDuration(), c.expected.resultDuration);
    EXPECT_EQ(s.GetRes(), c.expected.res);
    EXPECT_EQ(s.GetPerformances(), c.expected.performances);
    EXPECT_EQ(s.GetResultPerformances(), c.expected.resultPerformances);
    EXPECT_EQ(s.GetInitLoad(), c.expected.initLoad);
    EXPECT_EQ(s.GetResultInitLoad(), c.expected.resultInitLoad);
}

// The time keys are decoys: kinds 8 and 9 must leave both durations at 0. In the same way kTimed
// carries performances that kind 7 must ignore.
constexpr const char *kCounted = R"({"settings": {"performances": 12, "init_load": 20000, "time": 30},
    "results": {"performances": 10, "init_load": 22500.9, "time": 31}})";
constexpr const char *kTimed = R"({"settings": {"time": 600.5, "performances": 3}, "results": {"time": 95.6}})";

// Kind 8 drops init_load, while kind 9 keeps it and cuts 22500.9 to 22500. In the last visit the
// statuses F, O and U read the results, and N leaves the result fields at 0 although the element
// has them. Missing or null results are accepted for a performed activity here, unlike for
// strength exercises, where they throw.
INSTANTIATE_TEST_SUITE_P(
    Readers, TimeRepsLoad,
    ::testing::Values(
        // The program keeps planned repetitions in the resistance, the last visit in the planned repetitions.
        TimeRepsLoadCase{"CountedProgram", Reader::Program, 8, kCounted, "F", {.res = 12}},
        TimeRepsLoadCase{"CountedLastVisit", Reader::LastVisit, 8, kCounted, "F",
                         {.performances = 12, .resultPerformances = 10}},
        TimeRepsLoadCase{"LoadProgram", Reader::Program, 9, kCounted, "F", {.res = 12, .initLoad = 20000}},
        TimeRepsLoadCase{"LoadLastVisit", Reader::LastVisit, 9, kCounted, "O",
                         {.performances = 12, .resultPerformances = 10, .initLoad = 20000, .resultInitLoad = 22500}},
        TimeRepsLoadCase{"LoadNotPerformed", Reader::LastVisit, 9, kCounted, "N",
                         {.performances = 12, .initLoad = 20000}},
        TimeRepsLoadCase{"LoadPerformedLoadOnly", Reader::LastVisit, 9,
                         R"({"settings": {}, "results": {"init_load": 5000}})", "U", {.resultInitLoad = 5000}},
        TimeRepsLoadCase{"TimedProgram", Reader::Program, 7, kTimed, "F", {.duration = 600}},
        TimeRepsLoadCase{"TimedLastVisit", Reader::LastVisit, 7, kTimed, "F", {.duration = 600, .resultDuration = 95}},
        TimeRepsLoadCase{"TimedWithoutResults", Reader::LastVisit, 7, R"({"settings": {"time": 60}})", "F",
                         {.duration = 60}},
        TimeRepsLoadCase{"TimedNullResults", Reader::LastVisit, 7, R"({"settings": {"time": 60}, "results": null})",
                         "F", {.duration = 60}},
        // The last visit takes a missing "settings" as giving nothing.
        TimeRepsLoadCase{"CountedWithoutSettings", Reader::LastVisit, 8, R"({"results": {"performances": 4}})", "F",
                         {.resultPerformances = 4}},
        TimeRepsLoadCase{"TimedEmpty", Reader::LastVisit, 7, "{}", "F", {}}),
    kiosktest::CaseName{});

TEST(TimeRepsLoadProgram, SettingsAreRequired)
{
    // An empty results object is present, so the missing settings are what throws. The kind is
    // streamed into the message to tell the three passes apart.
    for (const int kind : {7, 8, 9})
        EXPECT_THROW(ReadKind(Reader::Program, kind, R"({"results": {}})"), kiosk::JsonError) << kind;
}

TEST(TimeRepsLoadSettings, ProgramKeepsRepetitionsInTheResistance)
{
    EXPECT_EQ(ReadKind(Reader::Program, 7, R"({"settings": {"time": 12.5}})").settings()->GetDuration(), 12);
    const auto reps = ReadKind(Reader::Program, 9, R"({"settings": {"performances": 12, "init_load": 20000}})");
    EXPECT_EQ(reps.settings()->GetRes(), 12);
    EXPECT_EQ(reps.settings()->GetPerformances(), 0);
    EXPECT_EQ(reps.settings()->GetInitLoad(), 20000);
    // An empty settings object is enough and gives 0 repetitions; only leaving out the object
    // itself throws.
    EXPECT_EQ(ReadKind(Reader::Program, 8, R"({"settings": {}})").settings()->GetRes(), 0);
    EXPECT_THROW(ReadKind(Reader::Program, 8, "{}"), kiosk::JsonError);
}

}

#include "ReaderTestSupport.h"

#include "platform/JsonNode.h"
#include "common/NamedCase.h"

// Timed (7), counted (8) and load (9) exercises, and which readers give the
// kinds of this family and the cardio family a settings record at all.

using kiosk::ActivityFate;
using kiosk::Reader;
using readertest::ReadKind;

namespace {

using S = webTrprogSettings;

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

constexpr const char *kCounted = R"({"settings": {"performances": 12, "init_load": 20000, "time": 30},
    "results": {"performances": 10, "init_load": 22500.9, "time": 31}})";
constexpr const char *kTimed = R"({"settings": {"time": 600.5, "performances": 3}, "results": {"time": 95.6}})";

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
    for (const int kind : {7, 8, 9})
        EXPECT_THROW(ReadKind(Reader::Program, kind, R"({"results": {}})"), kiosk::JsonError) << kind;
}

// ---- Which readers give these kinds a settings record ----

// A minimal element of each kind that every reader of it accepts, performed.
const char *ElementOf(int kind)
{
    switch (kind) {
    case 12:
        return R"({"settings": {}, "results": {}})";
    case 14:
        return R"({"settings": {"units": "km/h", "pofm": 1, "steps": []},
            "results": {"total_calories": 0, "total_distance": 0, "poms": []}})";
    case 47:
        return R"({"settings": {"pofm": 1, "steps": []}, "results": {"poms": []}})";
    case 59:
        return R"({"settings": {}})";
    case 13:
    case 15:
    case 16:
    case 17:
        return R"({"settings": {"units": "W", "pofm": 1, "steps": []},
            "results": {"total_calories": 0, "total_distance": 0, "poms": []}})";
    case 49:
    case 50:
    case 57:
        return R"({"settings": {"steps": []}, "results": {}})";
    default:
        return R"({"settings": {}, "results": {}})";
    }
}

struct RouteCase
{
    Reader reader;
    std::vector<int> withSettings;
    std::vector<int> withoutSettings;
};

class KindRoutes : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(KindRoutes, EachReaderReadsItsKindsAndAddsTheOthersBare)
{
    const RouteCase &c = GetParam();
    for (const auto &[kinds, expectSettings] : {std::pair{c.withSettings, true}, std::pair{c.withoutSettings, false}}) {
        for (const int kind : kinds) {
            const auto read = ReadKind(c.reader, kind, ElementOf(kind), "F");
            EXPECT_EQ(read.fate, ActivityFate::Added) << kind;
            EXPECT_EQ(read.settings() != nullptr, expectSettings) << kind;
        }
    }
}

const std::vector<int> kCardio{13, 14, 15, 16, 17, 47, 59};

INSTANTIATE_TEST_SUITE_P(
    Readers, KindRoutes,
    ::testing::Values(RouteCase{Reader::Program, {7, 8, 9, 12, 13, 14, 15, 16, 17, 47, 49, 50, 57, 59}, {3}},
                      RouteCase{Reader::LastVisit, {7, 8, 9, 12, 13, 14, 15, 16, 17, 47, 49, 50, 57, 59}, {3}},
                      RouteCase{Reader::CardUserVisit, kCardio, {3, 7, 8, 9, 12, 49, 50, 57}},
                      RouteCase{Reader::CreatedProgram, kCardio, {3, 7, 8, 9, 12, 49, 50, 57}},
                      RouteCase{Reader::ProgramVisits, kCardio, {3, 7, 8, 9, 12, 49, 50, 57}},
                      RouteCase{Reader::AllVisits, kCardio, {3, 7, 8, 9, 12, 49, 50, 57}},
                      RouteCase{Reader::VisitHistory, kCardio, {3, 7, 8, 9, 12, 49, 50, 57}}));

}

#include "ReaderTestSupport.h"

#include "common/NamedCase.h"

#include <string>
#include <vector>

// Which kinds each reader keeps, and which of them it gives a settings record:
// the one table of where a kind goes, for every family.

using kiosk::ActivityFate;
using kiosk::Reader;
using readertest::ReadKind;

namespace {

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

// What one reader does with each kind it meets.
struct ReaderRoutes
{
    Reader reader;
    std::vector<int> withSettings;
    std::vector<int> bare; // added without a settings record
    std::vector<int> dropped;
};

const std::vector<int> kCardio{13, 14, 15, 16, 17, 47, 59};
const std::vector<int> kReadInFull{7, 8, 9, 12, 13, 14, 15, 16, 17, 47, 49, 50, 57, 59};
const std::vector<int> kBareBesideCardio{3, 7, 8, 9, 12, 49, 50, 57};

const ReaderRoutes kRoutes[] = {
    {Reader::Program, kReadInFull, {0, 2, 3, 44, 1000, -1}, {10}},
    {Reader::LastVisit, kReadInFull, {3}, {10}},
    {Reader::CardUserVisit, kCardio, {3, 6, 7, 8, 9, 12, 49, 50, 57}, {10}},
    {Reader::CreatedProgram, kCardio, kBareBesideCardio, {}},
    {Reader::ProgramVisits, kCardio, kBareBesideCardio, {}},
    {Reader::AllVisits, kCardio, kBareBesideCardio, {}},
    {Reader::VisitHistory, kCardio, kBareBesideCardio, {6}},
    {Reader::Template, {}, {}, {0, 13}},
};

// One row per reader and kind, so that a failure names both.
struct RouteCase : kiosktest::NamedCase
{
    Reader reader;
    int kind;
    ActivityFate fate;
    bool settings;
};

std::vector<RouteCase> RouteCases()
{
    std::vector<RouteCase> cases;
    for (const ReaderRoutes &routes : kRoutes) {
        const auto add = [&](const std::vector<int> &kinds, ActivityFate fate, bool settings) {
            for (const int kind : kinds)
                cases.push_back({{std::string(readertest::NameOf(routes.reader)) + ", kind " + std::to_string(kind)},
                                 routes.reader, kind, fate, settings});
        };
        add(routes.withSettings, ActivityFate::Added, true);
        add(routes.bare, ActivityFate::Added, false);
        add(routes.dropped, ActivityFate::Dropped, false);
    }
    return cases;
}

class KindRoutes : public ::testing::TestWithParam<RouteCase>
{
};

TEST_P(KindRoutes, EachReaderReadsItsKindsAddsTheOthersBareOrDropsThem)
{
    const RouteCase &c = GetParam();
    const auto read = ReadKind(c.reader, c.kind, ElementOf(c.kind), "F");
    EXPECT_EQ(read.fate, c.fate);
    EXPECT_EQ(read.settings() != nullptr, c.settings);
}

INSTANTIATE_TEST_SUITE_P(Readers, KindRoutes, ::testing::ValuesIn(RouteCases()));

}

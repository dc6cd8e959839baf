/*
 * Compares three readers of visit lists that share the visit format but differ in what they keep
 * and require. ParseProgramVisits sets the member's first visit, ParseAllVisits appends to the
 * member's visits, and ParseVisitHistoryPage appends to a separate list and also yields the link
 * to the next page. Strength and Other build activities, which go into Visit and then into List or
 * Page. The targets live in the fixture and are not cleared between reads, so the results of
 * several reads in one test add up.
 */
#include "ReaderTestSupport.h"

#include "model/webPerson.h"
#include "readers/VisitListReaders.h"

using readertest::Json;

namespace {

// Activity ids: 1 strength, 6 and 10 kinds that no visit list keeps, 999 not in
// the catalogue.
std::string Strength(int id, const char *status = "F", const char *settings = nullptr)
{
    // The default plan has one set and the results below have two. The second result has no
    // "max_hr", to show what a missing heart rate becomes.
    const std::string planned =
        settings ? settings : R"({"units": "kg", "prec": 1, "sets": [{"load": 20000, "reps": 10, "HR": 90}]})";
    return "{\"activity_name\": \"Press\", \"status\": \"" + std::string(status) + "\", \"activity\": 1, \"id\": "
           + std::to_string(id) + ", \"settings\": " + planned
           + R"(, "results": {"sets": [{"load": 20000, "reps": 9, "max_hr": 130}, {"load": 22500, "reps": 8}]}})";
}

std::string Other(int activity)
{
    // The settings and results hold keys without meaning, so such an activity passes only where
    // they are not read.
    return R"({"activity_name": "Other", "status": "F", "activity": )" + std::to_string(activity)
           + R"(, "id": 5, "settings": {"x": 1}, "results": {"y": 2}})";
}

std::string Visit(int id, const std::string &activities, int user = 42, const char *login = "\"2020-06-01T08:00:00Z\"")
{
    // The login is inserted raw: the caller supplies the quotes, and can pass a text that is no
    // time. The comments are a JSON null.
    return "{\"id\": " + std::to_string(id) + ", \"visit_type\": 1, \"facility\": 3, \"user\": " + std::to_string(user)
           + ", \"login\": " + login + R"(, "logout": "2020-06-01T09:00:00Z", "training_program": 12,
             "comments": null, "activities": )"
           + activities + "}";
}

std::string List(std::initializer_list<std::string> items)
{
    // A comma goes before an item once the text holds more than the opening bracket.
    std::string text = "[";
    for (const std::string &item : items)
        text += (text.size() > 1 ? "," : "") + item;
    return text + "]";
}

std::string Page(const char *next, std::initializer_list<std::string> visits)
{
    // The link is raw JSON as well, either null or a string with its own quotes.
    return std::string("{\"count\": 9, \"next\": ") + next + ", \"results\": " + List(visits) + "}";
}

class VisitLists : public readertest::CatalogueFixture
{
protected:
    bool ReadProgramVisits(const std::string &answer)
    {
        return kiosk::ParseProgramVisits(Json(answer.c_str()).root(), &member);
    }
    bool ReadAllVisits(const std::string &answer) { return kiosk::ParseAllVisits(Json(answer.c_str()).root(), &member); }
    bool ReadHistory(const std::string &answer)
    {
        // 42 is the user whose visits are wanted, the same one Visit writes by default.
        return kiosk::ParseVisitHistoryPage(Json(answer.c_str()).root(), 42, history, next);
    }

    webPerson member;
    kiosk::VisitList history;
    // A starting value no answer contains, so a test can tell whether the reader wrote the link.
    QString next = QStringLiteral("before");
};

TEST_F(VisitLists, HeaderAndStrengthActivity)
{
    ASSERT_TRUE(ReadHistory(Page("null", {Visit(7, List({Strength(70)}))})));
    ASSERT_EQ(history.size(), 1u);
    const webVisit &visit = *history[0];
    EXPECT_EQ(visit.GetId(), 7);
    EXPECT_EQ(visit.GetFacility(), 3);
    EXPECT_EQ(visit.GetTrainingProgram(), 12);
    // A JSON null comes out as the text "null" here, whereas the program reader turns the text
    // "null" into an empty comment.
    EXPECT_EQ(visit.GetComments(), "null");
    EXPECT_EQ(visit.GetLoginText(), "2020-06-01T08:00:00Z");
    // Login and logout are one hour apart on the same day, so Days must carry the fraction of a
    // day for this to hold.
    EXPECT_GT(visit.GetLogout().Days(), visit.GetLogin().Days());
    const webTrProgActivity &activity = *visit.GetActivities().at(0);
    EXPECT_EQ(activity.GetId(), 70);
    EXPECT_EQ(activity.GetExerciseType(), 1);
    const webTrprogSettings &s = *activity.GetSettings();
    EXPECT_EQ(s.GetUnits(), "kg");
    ASSERT_EQ(s.GetSets().size(), 1u);
    EXPECT_EQ(s.GetSets()[0]->GetHR(), 90);
    ASSERT_EQ(s.GetResults().size(), 2u);
    // A planned set takes its heart rate from "HR", a result from "max_hr"; without that key it is
    // 0.
    EXPECT_EQ(s.GetResults()[0]->GetHR(), 130);
    EXPECT_EQ(s.GetResults()[1]->GetHR(), 0);
    EXPECT_EQ(s.GetResults()[1]->GetLoad(), 22500);
}

TEST_F(VisitLists, NextLinkIsCutToTheServersOwnPath)
{
    // The part before "mach-api/" is cut off, and the query stays. A JSON null becomes the text
    // "null", which differs from the empty text given for an empty or refused link, so code that
    // follows the pages has to stop on both.
    const std::pair<const char *, const char *> cases[] = {
        {R"("https://h/mach-api/v1/visits/?o=login&page=2")", "mach-api/v1/visits/?o=login&page=2"},
        {"null", "null"},
        {R"("")", ""},
        {R"("mach-api/v1/visits/?page=3")", "mach-api/v1/visits/?page=3"},
        // Anything but a plain path on this server ends the paging.
        {R"("https://elsewhere.example/other/?page=2")", ""},
        {R"("https://h/mach-api/../admin/")", ""},
    };
    for (const auto &[link, path] : cases) {
        SCOPED_TRACE(link);
        // A refused link does not fail the read.
        ASSERT_TRUE(ReadHistory(Page(link, {})));
        EXPECT_EQ(next, path);
    }
}

TEST_F(VisitLists, HistoryWithoutNextOrResultsIsRejectedBeforeAnyVisit)
{
    // The link is read before the results. Without "next" it keeps its old value; with "next" but
    // no results it has already changed when the read fails.
    EXPECT_FALSE(ReadHistory(R"({"results": []})"));
    EXPECT_EQ(next, "before");
    EXPECT_FALSE(ReadHistory(R"({"next": null})"));
    EXPECT_EQ(next, "null");
    EXPECT_TRUE(history.empty());
}

TEST_F(VisitLists, HistoryPageFailingPartWayKeepsTheVisitsBefore)
{
    // "yesterday" is no readable time, so visit 3 fails. The link was stored before the visits
    // were read and stays set, even though the result is false.
    EXPECT_FALSE(ReadHistory(Page(R"("https://h/mach-api/v1/visits/?page=2")",
                                  {Visit(1, List({Strength(10)})), Visit(2, List({Strength(20)})),
                                   Visit(3, List({Strength(30)}), 42, "\"yesterday\"")})));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[1]->GetId(), 2);
    EXPECT_EQ(next, "mach-api/v1/visits/?page=2");
}

// Visits that end up without activities, and visits of someone else.
TEST_F(VisitLists, WhatEachReaderKeeps)
{
    // Visit 1 has no activities, visit 2 loses both of its own because of their kinds, visit 3
    // belongs to user 43, and visit 4 holds an activity unknown to the catalogue. The history
    // drops the first three and keeps visit 4, as an unknown activity still counts.
    const std::string visits = List({Visit(1, "[]"), Visit(2, List({Other(6), Other(10)})),
                                     Visit(3, List({Strength(30)}), 43), Visit(4, List({Other(999)}))});
    ASSERT_TRUE(ReadHistory("{\"next\": null, \"results\": " + visits + "}"));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]->GetId(), 4);

    ASSERT_TRUE(ReadAllVisits(visits));
    // This reader filters neither by user nor by emptiness, so the four visits stay, two of them
    // without activities.
    ASSERT_EQ(member.GetVisits().size(), 4u);
    EXPECT_TRUE(member.GetVisits()[0]->GetActivities().empty());
    EXPECT_TRUE(member.GetVisits()[1]->GetActivities().empty());
    // Not in the catalogue: kind 0, no machine and no settings read.
    const webTrProgActivity &unknown = *member.GetVisits()[3]->GetActivities().at(0);
    EXPECT_EQ(unknown.GetExerciseType(), 0);
    EXPECT_EQ(unknown.GetMachineId(), 0);
    EXPECT_EQ(unknown.GetSettings(), nullptr);

    // A visit left without activities still becomes the first visit.
    ASSERT_TRUE(ReadProgramVisits("{\"results\": " + List({Visit(2, List({Other(6)}))}) + "}"));
    ASSERT_NE(member.GetFirstVisit(), nullptr);
    EXPECT_TRUE(member.GetFirstVisit()->GetActivities().empty());
}

TEST_F(VisitLists, ProgramVisitsKeepTheLastElementAsTheFirstVisit)
{
    // Each visit read in full replaces the one before, so of 1 and 2 the last remains.
    ASSERT_TRUE(ReadProgramVisits("{\"results\": " + List({Visit(1, "[]"), Visit(2, "[]")}) + "}"));
    EXPECT_EQ(member.GetFirstVisit()->GetId(), 2);
    // An empty answer leaves the first visit as it was; a failing one keeps
    // the last visit read in full.
    ASSERT_TRUE(ReadProgramVisits(R"({"results": null})"));
    EXPECT_EQ(member.GetFirstVisit()->GetId(), 2);
    // Visit 3 is complete and takes the place of 2 before the element with nothing but an id fails
    // the read.
    EXPECT_FALSE(ReadProgramVisits("{\"results\": " + List({Visit(3, "[]"), R"({"id": 4})"}) + "}"));
    EXPECT_EQ(member.GetFirstVisit()->GetId(), 3);
    EXPECT_FALSE(ReadProgramVisits("[]"));
}

TEST_F(VisitLists, AllVisitsAppendAndTakeAnObjectsMembersForVisits)
{
    ASSERT_TRUE(ReadAllVisits(List({Visit(1, "[]")})));
    ASSERT_TRUE(ReadAllVisits(List({Visit(2, "[]")})));
    ASSERT_EQ(member.GetVisits().size(), 2u);
    EXPECT_EQ(member.GetVisits()[1]->GetId(), 2);
    // The value 1 under "count" is taken for a visit and cannot be read as one. The two visits
    // from before stay.
    EXPECT_FALSE(ReadAllVisits(R"({"count": 1})"));
    EXPECT_EQ(member.GetVisits().size(), 2u);
}

TEST_F(VisitLists, WithoutAMemberNothingIsStored)
{
    // Both answers hold a complete visit, so the missing member is what makes the reads fail.
    const std::string answer = "{\"results\": " + List({Visit(1, "[]")}) + "}";
    EXPECT_FALSE(kiosk::ParseProgramVisits(Json(answer.c_str()).root(), nullptr));
    EXPECT_FALSE(kiosk::ParseAllVisits(Json(List({Visit(1, "[]")}).c_str()).root(), nullptr));
}

// The strength keys the three readers read apart.
TEST_F(VisitLists, StrengthSettingsByReader)
{
    // One row: the settings of a strength activity and whether each of the three readers accepts
    // them.
    struct Case
    {
        const char *settings;
        bool programVisits, allVisits, history;
    };
    // Program visits need "units" and "sets" but can do without "prec", all visits need the three
    // of them, and the history accepts even null settings. A set without "load" fails everywhere.
    const Case cases[] = {
        {R"({"prec": 1, "sets": []})", false, false, true},  // no "units"
        {R"({"units": "kg", "sets": []})", true, false, true}, // no "prec"
        {R"({"units": "kg", "prec": 1})", false, false, true}, // no "sets"
        {"null", false, false, true},
        {R"({"units": "kg", "prec": 1, "sets": [{"reps": 10}]})", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string visit = Visit(1, List({Strength(10, "F", c.settings)}));
        EXPECT_EQ(ReadProgramVisits("{\"results\": [" + visit + "]}"), c.programVisits);
        EXPECT_EQ(ReadAllVisits("[" + visit + "]"), c.allVisits);
        EXPECT_EQ(ReadHistory("{\"next\": null, \"results\": [" + visit + "]}"), c.history);
    }
    // The history grew by one visit with each accepted row. The last row was refused and added
    // nothing, so the last entry is the one with null settings, which shows the defaults.
    const webTrprogSettings &fromNull = *history.at(history.size() - 1)->GetActivities()[0]->GetSettings();
    EXPECT_EQ(fromNull.GetUnits(), "");
    EXPECT_EQ(fromNull.GetPrec(), 1);
    EXPECT_TRUE(fromNull.GetSets().empty());
}

TEST_F(VisitLists, ResultsAreReadOnlyForPerformedActivities)
{
    // Status "N" means not performed, so the missing results are not asked for.
    const char *notPerformedWithoutResults = R"({"activity_name": "Press", "status": "N", "activity": 1, "id": 8,
        "settings": {"units": "kg", "prec": 1, "sets": [{"load": 1, "reps": 2}]}})";
    // The lower-case "n" is not taken for "N". The activity counts as performed, and the missing
    // results fail the read.
    const char *performedWithoutResults = R"({"activity_name": "Press", "status": "n", "activity": 1, "id": 8,
        "settings": {"units": "kg", "prec": 1, "sets": []}})";
    ASSERT_TRUE(ReadAllVisits(List({Visit(1, List({notPerformedWithoutResults}))})));
    const webTrprogSettings &s = *member.GetVisits()[0]->GetActivities()[0]->GetSettings();
    EXPECT_EQ(s.GetSets().size(), 1u);
    EXPECT_TRUE(s.GetResults().empty());
    EXPECT_FALSE(ReadAllVisits(List({Visit(2, List({performedWithoutResults}))})));
}

}

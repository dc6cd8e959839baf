/*
 * Runs lists of training templates through ParseTemplates, which reports success as a bool and
 * leaves its results in the global gTrainingTemplates. Template, Activity and Answer assemble the
 * JSON from the inside out, and Read parses it. The reader looks up activity kinds in
 * gAvailableActivities, so that catalogue is filled before a read, and both globals are cleared
 * between tests. Two reads within one test build on each other, which is how the replacing of
 * templates by id is checked.
 */
#include "readers/TemplateReader.h"

#include "platform/JsonDocument.h"
#include "catalogue/Catalogues.h"

#include <gtest/gtest.h>

namespace {

// Activities 1 and 2 are strength exercises, 3 a bike; 9 is not in the catalogue.
class TemplateReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto &[id, kind] : {std::pair{1, 1}, {2, 1}, {3, 13}}) {
            gAvailableActivities[id].SetId(id);
            gAvailableActivities[id].SetActivityType(kind);
        }
    }
    void TearDown() override { ClearCatalogues(); }

    static bool Read(const QByteArray &json) { return ParseTemplates(kiosk::JsonDocument::parse(json.toStdString()).root()); }

    // A template of the given id, its "active" value and activities.
    static QByteArray Template(int id, const char *active, const QByteArray &activities, const char *extra = "")
    {
        // The id fills both places marked %1, so template 4 is named "T4". The last arg call then
        // fills %2 to %4 in one pass, so a percent sign in the inserted text is not taken for a
        // marker. The extra text follows a value directly and has to start with a comma.
        return QStringLiteral(R"({"id": %1, "facility": 2, "name": "T%1", "active": %2, "update_1rm_values": true,
            "fast_mode": false %3, "activities": [%4]})")
            .arg(id)
            .arg(QLatin1String(active), QLatin1String(extra), QString::fromUtf8(activities))
            .toUtf8();
    }
    static QByteArray Activity(int activity, const char *active = "true",
                               const char *settings = R"("units": "kg", "prec": 2, "rest": 90)",
                               const char *sets = R"({"load": 40000, "reps": 10, "HR": 0})")
    {
        // The settings are bare members without braces, and a comma and "sets" follow them, so
        // they must hold at least one member. The order index is 5 for every activity built here.
        return QStringLiteral(R"({"active": %1, "activity_name": "A%2", "activity": %2, "order_index": 5,
            "settings_template": {%3, "sets": [%4]}})")
            .arg(QLatin1String(active))
            .arg(activity)
            .arg(QLatin1String(settings), QLatin1String(sets))
            .toUtf8();
    }
    static QByteArray Answer(std::initializer_list<QByteArray> templates)
    {
        // Without templates this gives "[]".
        QByteArrayList list(templates);
        return "[" + list.join(',') + "]";
    }
};

TEST_F(TemplateReader, TemplateWithStrengthActivity)
{
    // Loads are stored as sent, with no percentage or rounding. The "parameters" object comes in
    // through the extra text and supplies the performed-load flag, the update type and the circuit
    // flag.
    ASSERT_TRUE(Read(Answer({Template(4, "true", Activity(1, "true", R"("units": "lb", "prec": 2, "rest": 90)",
                                                          R"({"load": 40000, "reps": 10, "HR": 120, "update": 1},
                                                             {"load": 45000, "reps": 8, "HR": 0, "reps_cond": 2})"),
                                 R"(, "parameters": {"use_performed_load": 1, "update_type": 3, "circuit_training": true})")})));
    ASSERT_EQ(gTrainingTemplates.size(), 1U);
    const WebTrainingTemplate &t = *gTrainingTemplates[0];
    EXPECT_EQ(t.GetId(), 4);
    EXPECT_EQ(t.GetFacility(), 2);
    EXPECT_EQ(t.GetName(), "T4");
    EXPECT_TRUE(t.GetActive());
    EXPECT_TRUE(t.GetUpdate1rmValues());
    EXPECT_FALSE(t.GetFastMode());
    EXPECT_EQ(t.GetUsePerformedLoad(), 1);
    EXPECT_EQ(t.GetUpdateType(), 3);
    EXPECT_TRUE(t.GetCircuitTraining());
    ASSERT_EQ(t.GetActivities().size(), 1U);
    const webTrProgActivity &a = *t.GetActivities()[0];
    EXPECT_EQ(a.GetActivityName(), "A1");
    EXPECT_EQ(a.GetOrderIndex(), 5);
    EXPECT_EQ(a.GetExerciseType(), 1);
    // SetUp gives its catalogue entries no machine, so the id stays 0.
    EXPECT_EQ(a.GetMachineId(), 0);
    const webTrprogSettings &s = *a.GetSettings();
    EXPECT_EQ(s.GetUnits(), "lb");
    EXPECT_EQ(s.GetPrec(), 2);
    EXPECT_EQ(s.GetRest(), 90);
    ASSERT_EQ(s.GetSets().size(), 2U);
    EXPECT_EQ(s.GetSets()[0]->GetLoad(), 40000);
    EXPECT_EQ(s.GetSets()[0]->GetHR(), 120);
    // An "update" of 1 is kept here, while the new-visit reader resets it to 0. The second set has
    // no such key and reads 0.
    EXPECT_EQ(s.GetSets()[0]->GetUpdate(), 1);
    EXPECT_EQ(s.GetSets()[1]->GetRepsCond(), 2);
    EXPECT_EQ(s.GetSets()[1]->GetUpdate(), 0);
}

TEST_F(TemplateReader, OnlyAJsonFalseSwitchesATemplateOff)
{
    // Template 1 is not stored at all. Null and 0 are not a JSON false, so templates 3 and 4 are
    // stored, yet they report themselves as inactive.
    ASSERT_TRUE(Read(Answer({Template(1, "false", ""), Template(2, "true", ""), Template(3, "null", ""),
                             Template(4, "0", "")})));
    ASSERT_EQ(gTrainingTemplates.size(), 3U);
    EXPECT_EQ(gTrainingTemplates[0]->GetId(), 2);
    EXPECT_TRUE(gTrainingTemplates[0]->GetActive());
    EXPECT_EQ(gTrainingTemplates[1]->GetId(), 3);
    EXPECT_FALSE(gTrainingTemplates[1]->GetActive());
    EXPECT_EQ(gTrainingTemplates[2]->GetId(), 4);
    EXPECT_FALSE(gTrainingTemplates[2]->GetActive());
    // Without a "parameters" object the three values taken from it fall back to 0 and false.
    EXPECT_EQ(gTrainingTemplates[0]->GetUsePerformedLoad(), 0);
    EXPECT_EQ(gTrainingTemplates[0]->GetUpdateType(), 0);
    EXPECT_FALSE(gTrainingTemplates[0]->GetCircuitTraining());
}

// Inactive activities and those of another kind, or unknown to the catalogue,
// are left out; the rest keep the answer's order, not "order_index".
TEST_F(TemplateReader, KeepsActiveStrengthActivitiesInAnswerOrder)
{
    // Of the seven elements the first and the last remain. For an activity, unlike a template,
    // "active" must be a JSON true: 0 and null leave it out just as false does.
    ASSERT_TRUE(Read(Answer({Template(1, "true",
                                      Activity(2) + "," + Activity(1, "false") + "," + Activity(1, "0") + ","
                                          + Activity(1, "null") + "," + Activity(3) + "," + Activity(9) + ","
                                          + Activity(1))})));
    const auto &activities = gTrainingTemplates.at(0)->GetActivities();
    ASSERT_EQ(activities.size(), 2U);
    EXPECT_EQ(activities[0]->GetActivity(), 2);
    EXPECT_EQ(activities[1]->GetActivity(), 1);
}

TEST_F(TemplateReader, Precision)
{
    // A missing precision becomes 1, but a 0 that was sent stays 0.
    ASSERT_TRUE(Read(Answer({Template(1, "true", Activity(1, "true", R"("units": "kg", "rest": 60)") + ","
                                                     + Activity(2, "true", R"("units": "kg", "prec": 0, "rest": 60)"))})));
    const auto &activities = gTrainingTemplates.at(0)->GetActivities();
    EXPECT_EQ(activities.at(0)->GetSettings()->GetPrec(), 1);
    EXPECT_EQ(activities.at(1)->GetSettings()->GetPrec(), 0);
}

// A template that cannot be read ends the reading; the ones before it stay.
TEST_F(TemplateReader, UnreadableTemplateEndsTheRead)
{
    // The first settings lack "units" and the second lack "rest"; both are required in a template.
    // Template 2 fails on them, so template 3 is not reached although it is well formed.
    for (const char *settings : {R"("prec": 1, "rest": 60)", R"("units": "kg", "prec": 1)"}) {
        SCOPED_TRACE(settings);
        // The templates of the round before have to go, or they would be counted again. SetUp then
        // fills the activity catalogue, without which activity 1 would have no kind and would be
        // left out before its settings were read.
        ClearCatalogues();
        SetUp();
        EXPECT_FALSE(Read(Answer({Template(1, "true", Activity(1)), Template(2, "true", Activity(1, "true", settings)),
                                  Template(3, "true", Activity(1))})));
        ASSERT_EQ(gTrainingTemplates.size(), 1U);
        EXPECT_EQ(gTrainingTemplates[0]->GetId(), 1);
    }
    // In order, the answers lack "id", then "active", then "activities", and in the last one the
    // activity has no "settings_template". As the bad template is the first in its list, nothing
    // may be stored.
    for (const char *bad : {R"([{"active": true}])", R"([{"id": 5}])", R"([{"id": 5, "active": true, "facility": 1,
        "name": "x", "update_1rm_values": false, "fast_mode": false}])",
                            R"([{"id": 5, "active": true, "facility": 1, "name": "x", "update_1rm_values": false,
        "fast_mode": false, "activities": [{"active": true, "activity_name": "a", "activity": 1}]}])"}) {
        SCOPED_TRACE(bad);
        ClearCatalogues();
        SetUp();
        EXPECT_FALSE(Read(bad));
        EXPECT_TRUE(gTrainingTemplates.empty());
    }
}

TEST_F(TemplateReader, SameIdReplacesTheEntryOthersStay)
{
    // The second answer names 7 before 1. Template 1 is replaced where it stands, at index 0 and
    // now with two activities, while 7 is appended after 2, so the list ends as 1, 2, 7.
    ASSERT_TRUE(Read(Answer({Template(1, "true", Activity(1)), Template(2, "true", "")})));
    ASSERT_TRUE(Read(Answer({Template(7, "true", ""), Template(1, "true", Activity(1) + "," + Activity(2))})));
    ASSERT_EQ(gTrainingTemplates.size(), 3U);
    EXPECT_EQ(gTrainingTemplates[0]->GetId(), 1);
    EXPECT_EQ(gTrainingTemplates[0]->GetActivities().size(), 2U);
    EXPECT_EQ(gTrainingTemplates[1]->GetId(), 2);
    EXPECT_EQ(gTrainingTemplates[2]->GetId(), 7);
    // An empty list counts as success and removes nothing: templates absent from an answer stay.
    EXPECT_TRUE(Read("[]"));
    EXPECT_EQ(gTrainingTemplates.size(), 3U);
}

}

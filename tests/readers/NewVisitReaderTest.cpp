/*
 * Feeds JSON answers to a started visit through ParseNewVisit and compares the webVisit that comes
 * back. Answer and Activity build the text, Read parses it and hands the reader a percentage, and
 * the tests look at the result twice: through the typed getters and, with Kept, as the settings
 * JSON the activity holds on to. The reader finds the kind of an activity in the global
 * gAvailableActivities, so SetUp must fill it before a read and TearDown clears it for the next
 * test. Scaling, limits, defaults, filtering and failure on missing keys are covered in turn.
 */
#include "model/webVisit.h"
#include "platform/JsonDocument.h"
#include "readers/NewVisitReader.h"
#include "catalogue/Catalogues.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Catalogue ids as they stand under the answer's "activity" key. They are not exercise kinds:
// SetUp maps them, for instance 201 to kind 1 and 250 to kind 50.
constexpr int kStrength = 201;
constexpr int kTreadmill = 250;   // speed and grade
constexpr int kBike = 257;        // resistance
constexpr int kRowing = 249;      // resistance
constexpr int kStepTreadmill = 214;

// The answer of a rated start: its header and the given activity elements.
std::string Answer(const std::string &activities)
{
    // The logout is the quoted text "null", not a JSON null, and ReadsTheHeader expects it to read
    // as no time. The activities go between the brackets as they are, so a caller joins several
    // with commas itself.
    return R"({"id": 5001, "visit_type": 1, "facility": 3, "user": 42, "login": "2020-06-12T08:00:00Z",
               "logout": "null", "training_program": 12, "comments": "rated", "activities": [)"
           + activities + "]}";
}

// The settings text is inserted raw and has to be a complete JSON value.
std::string Activity(int visitActivityId, int activity, const std::string &settings)
{
    return R"({"id": )" + std::to_string(visitActivityId) + R"(, "activity": )" + std::to_string(activity)
           + R"(, "activity_name": "A", "status": "N", "settings": )" + settings + "}";
}

class NewVisitReader : public testing::Test
{
protected:
    void SetUp() override
    {
        // Only the first element names std::pair; the braced ones after it take over that type. Id
        // and kind are the only fields set, as nothing here depends on a machine.
        for (const auto &[id, kind] : {std::pair{kStrength, 1}, {kTreadmill, 50}, {kBike, 57}, {kRowing, 49},
                                       {kStepTreadmill, 14}}) {
            webAvailable_Activity entry;
            entry.SetId(id);
            entry.SetActivityType(kind);
            gAvailableActivities[id] = entry;
        }
    }
    void TearDown() override { ClearCatalogues(); }

    std::unique_ptr<webVisit> Read(const std::string &activities, int percent)
    {
        // The document is gone once this method returns, so the visit must not depend on it.
        const kiosk::JsonDocument answer = kiosk::JsonDocument::parse(std::string_view(Answer(activities)));
        return ParseNewVisit(answer.root(), percent);
    }

    // The settings value the activity keeps, as compact JSON.
    static QByteArray Kept(const webVisit &visit, int index)
    {
        // Compact JSON is compared as bytes, so the order of keys and the way numbers are written
        // count as well as the values.
        return visit.GetActivities()[index]->GetSettings()->GetSettingsObject().toJson();
    }
};

TEST_F(NewVisitReader, ReadsTheHeader)
{
    // An empty activity list is a valid answer: the result is a visit without activities, not a
    // null pointer.
    const auto visit = Read("", 100);
    ASSERT_TRUE(visit);
    EXPECT_EQ(visit->GetId(), 5001);
    EXPECT_EQ(visit->GetVisitType(), 1);
    EXPECT_EQ(visit->GetFacility(), 3);
    EXPECT_EQ(visit->GetUser(), 42);
    EXPECT_FALSE(visit->GetLogin().IsNone());
    EXPECT_TRUE(visit->GetLogout().IsNone());
    EXPECT_EQ(visit->GetTrainingProgram(), 12);
    EXPECT_EQ(visit->GetComments(), "rated");
    EXPECT_TRUE(visit->GetActivities().empty());
}

// Loads go to the nearest 100 g, never below 100 g, in the set and in the kept
// settings, whose other keys and key order stay as the server sent them.
TEST_F(NewVisitReader, ScalesStrengthLoads)
{
    // At 100 percent only the rounding shows: 1234 becomes 1200, 1250 lies halfway and goes up to
    // 1300, and 30 would round to 0 but is lifted to 100. The keys stand in a different order in
    // the second set to show that the order survives.
    const auto visit = Read(Activity(7001, kStrength, R"({"sets": [
            {"load": 1234, "reps": 10, "HR": 0, "update": 1},
            {"reps": 8, "load": 1250, "HR": 120},
            {"load": 30, "reps": 12, "HR": 0, "note": "x"}], "rest": 90, "units": "lb", "prec": 5})"),
                            100);
    ASSERT_TRUE(visit);
    ASSERT_EQ(visit->GetActivities().size(), 1u);
    const webTrProgActivity &activity = *visit->GetActivities()[0];
    EXPECT_EQ(activity.GetId(), 7001);
    EXPECT_EQ(activity.GetExerciseType(), 1);
    const webTrprogSettings &settings = *activity.GetSettings();
    EXPECT_EQ(settings.GetUnits(), "lb");
    EXPECT_EQ(settings.GetPrec(), 5);
    EXPECT_EQ(settings.GetRest(), 90);
    ASSERT_EQ(settings.GetSets().size(), 3u);
    const int loads[] = {1200, 1300, 100};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(settings.GetSets()[i]->GetLoad(), loads[i]) << i;
        // The record reads 0 whether the set was sent with "update": 1, as the first was, or
        // without the key.
        EXPECT_EQ(settings.GetSets()[i]->GetUpdate(), 0) << i;
    }
    EXPECT_EQ(settings.GetSets()[1]->GetReps(), 8);
    EXPECT_EQ(settings.GetSets()[1]->GetHR(), 120);
    // In the kept JSON "update" is reset from 1 to 0 where it was sent, and it is not added to the
    // other two sets. The unknown key "note" passes through.
    EXPECT_EQ(Kept(*visit, 0), R"({"sets":[{"load":1200,"reps":10,"HR":0,"update":0},)"
                               R"({"reps":8,"load":1300,"HR":120},{"load":100,"reps":12,"HR":0,"note":"x"}],)"
                               R"("rest":90,"units":"lb","prec":5})");
}

TEST_F(NewVisitReader, LoadsFollowThePercentage)
{
    // 20000 at 80 percent gives 16000; below, 25000 at 120 percent gives 30000, so a percentage
    // above 100 raises the load.
    const auto visit = Read(Activity(1, kStrength, R"({"sets": [{"load": 20000, "reps": 10, "HR": 0}]})") + ","
                                + Activity(2, kStrength, R"({"sets": [{"load": 25000, "reps": 10, "HR": 0}]})"),
                            80);
    ASSERT_TRUE(visit);
    EXPECT_EQ(visit->GetActivities()[0]->GetSettings()->GetSets()[0]->GetLoad(), 16000);
    const auto more = Read(Activity(2, kStrength, R"({"sets": [{"load": 25000, "reps": 10, "HR": 0}]})"), 120);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->GetActivities()[0]->GetSettings()->GetSets()[0]->GetLoad(), 30000);
}

TEST_F(NewVisitReader, StrengthDefaults)
{
    // A precision of 0 is treated like a missing one and becomes 1, whereas the template reader
    // keeps a 0.
    const auto visit = Read(Activity(1, kStrength, R"({"sets": []})") + ","
                                + Activity(2, kStrength, R"({"prec": 0, "sets": []})"),
                            100);
    ASSERT_TRUE(visit);
    for (int i = 0; i < 2; ++i) {
        const webTrprogSettings &settings = *visit->GetActivities()[i]->GetSettings();
        EXPECT_EQ(settings.GetUnits(), "kg") << i;
        EXPECT_EQ(settings.GetPrec(), 1) << i;
        EXPECT_EQ(settings.GetRest(), 0) << i;
    }
}

// One row of the scaling table: the settings sent for an activity id, the percentage applied, and
// the exact compact JSON the activity must keep.
struct StepCase
{
    int activity;
    int percent;
    const char *settings;
    const char *kept;
};

// Speeds to one decimal within 0.1 to 18.0, resistances whole within 0 to 1000;
// the step records themselves carry nothing.
TEST_F(NewVisitReader, ScalesErgometerSteps)
{
    // Traced: 10.0 at 90 percent is 9.0, and a speed of 0 is lifted to 0.1. 15.0 at 150 percent
    // would be 22.5 and is capped at 18.0. Resistance 125 at 80 percent is 100, and 1300 is cut to
    // 1000 even at 100 percent. Duration, grade and units stay as sent.
    const StepCase cases[] = {
        {kTreadmill, 90, R"({"steps":[{"duration":300,"speed":10.0,"grade":1.5},{"speed":0,"duration":60,"grade":0}]})",
         R"({"steps":[{"duration":300,"speed":9.0,"grade":1.5},{"speed":0.1,"duration":60,"grade":0}]})"},
        {kTreadmill, 150, R"({"steps":[{"speed":15.0}]})", R"({"steps":[{"speed":18.0}]})"},
        {kBike, 80, R"({"steps":[{"duration":600,"res":125}],"units":"W"})",
         R"({"steps":[{"duration":600,"res":100}],"units":"W"})"},
        {kRowing, 100, R"({"steps":[{"res":1300}]})", R"({"steps":[{"res":1000}]})"},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.settings);
        const auto visit = Read(Activity(1, c.activity, c.settings), c.percent);
        ASSERT_TRUE(visit);
        ASSERT_EQ(visit->GetActivities().size(), 1u);
        EXPECT_EQ(Kept(*visit, 0), c.kept);
        for (const auto &step : visit->GetActivities()[0]->GetSettings()->GetSets()) {
            EXPECT_EQ(step->GetRpm(), 0);
            EXPECT_EQ(step->GetRes(), 0);
            EXPECT_EQ(step->GetTime(), 0);
        }
    }
}

// Only strength and ergometer activities are kept, in the answer's order; an
// activity of another kind is passed over even when it lacks keys.
TEST_F(NewVisitReader, KeepsStrengthAndErgometerActivitiesInOrder)
{
    // Id 214 is in the catalogue but of kind 14, and 999 is unknown and has no "id", "status" or
    // "settings". The kind must therefore be settled before the other keys are required.
    const auto visit = Read(Activity(1, kStepTreadmill, "{}") + "," + Activity(2, kBike, R"({"steps":[]})") + ","
                                + R"({"activity": 999})" + ","
                                + Activity(3, kStrength, R"({"sets":[]})"),
                            100);
    ASSERT_TRUE(visit);
    // Comparing one joined string checks the number of activities and their order together.
    QStringList ids;
    for (const auto &activity : visit->GetActivities())
        ids << QString::number(activity->GetId());
    EXPECT_EQ(ids.join(','), "2,3");
}

TEST_F(NewVisitReader, AMissingRequiredKeyFailsTheRead)
{
    // Each row leaves out one key of a strength activity. "rest", "units" and "prec" have no row
    // of their own because StrengthDefaults shows they may be missing.
    const char *const broken[] = {
        R"({"sets":[{"load":1000,"HR":0}]})",   // no reps
        R"({"sets":[{"reps":10,"HR":0}]})",     // no load
        R"({"sets":[{"load":1000,"reps":10}]})", // no HR
        R"({"units":"kg"})",                     // no sets
    };
    for (const char *settings : broken) {
        SCOPED_TRACE(settings);
        EXPECT_FALSE(Read(Activity(1, kStrength, settings), 100));
    }
    // A bike step needs "res" and a treadmill needs "steps". An element without "activity" also
    // fails the whole read, unlike one whose activity is merely unknown, and so does an answer
    // without "activities".
    EXPECT_FALSE(Read(Activity(1, kBike, R"({"steps":[{"duration":60}]})"), 100));
    EXPECT_FALSE(Read(Activity(1, kTreadmill, R"({})"), 100));
    EXPECT_FALSE(Read(R"({"id": 1, "activity_name": "A", "status": "N", "settings": {"sets": []}})", 100));
    const kiosk::JsonDocument noActivities = kiosk::JsonDocument::parse(std::string_view(R"({"id": 1})"));
    EXPECT_FALSE(ParseNewVisit(noActivities.root(), 100));
}

}

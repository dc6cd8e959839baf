/*
 * Pins down the JSON bodies that report strength, cardio and step results for a visit. Builders
 * fill an activity with known totals, sets or samples, the activity writes its body, and the test
 * compares either the exact text or the parsed keys and values. Which totals and sample fields go
 * out depends on the machine id and the type code, so the same data is sent through several
 * combinations. Stored settings have to return to the server as they came.
 */
#include "common/ModelBuilders.h"
#include "model/webTrProgActivity.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

// Lists the keys in the order of the text. This works because Json is the ordered variant; the
// default nlohmann type sorts its keys, and a wrong order in a body would go unnoticed.
std::vector<std::string> Keys(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &[key, value] : object.items())
        keys.push_back(key);
    return keys;
}

using KeyList = std::vector<std::string>;

// Sets all totals whatever the machine, so a key missing from a body is due to the choice made for
// that machine and not to a missing value. Without samples the list of poms stays empty.
std::unique_ptr<webTrProgActivity> CardioActivity(int machineId, int typeCode,
                                                  QList<resultPOMS> samples = {})
{
    auto activity = kiosktest::Exercise(typeCode, {}, QStringLiteral("F"), 501);
    activity->SetMachine(machineId, 0, 2);
    activity->SetTrainingActivity(88);
    webTrprogSettings &s = *activity->GetSettings();
    s.SetResultDuration(1200);
    s.SetLinearDistance(5.25);
    s.SetVerticalDistance(40);
    s.SetMaxHR(170);
    s.SetAvgHR(140);
    s.SetCalories(300);
    s.SetMaxWatt(250);
    s.SetAvgWatt(180);
    s.SetMaxMets(11.5);
    s.SetAvgMets(8);
    s.SetPoms(samples);
    return activity;
}

// The same five numbers take different names by machine. They are time 60 and heart rate 120, then
// 123 as speed or as a level in tenths, 80 as elevation or rpm, and 150.5 as watt.
const resultPOMS Sample{60, 120, 123, 80, 150.5};

TEST(ResultBodies, StrengthSendsEveryPlannedAndPerformedSet)
{
    // Three performed sets stand against two planned ones, so the two lists must be written
    // independently of each other.
    auto activity = kiosktest::Strength(12, {{50000, 10}, {52500, 8}},
                                        {{50000, 10}, {52500, 8}, {52500, 6}});
    activity->SetTrainingActivity(345);
    activity->GetSettings()->SetUnits(QStringLiteral("kg"));
    activity->GetSettings()->SetRest(90);
    // Single sets get a heart rate or an update, which shows that values stay with their own set.
    // The heart rate is called HR in a planned set and max_hr in a performed one.
    activity->GetSettings()->GetSets()[0]->SetHR(120);
    activity->GetSettings()->GetSets()[0]->SetUpdate(2500);
    activity->GetSettings()->GetResults()[2]->SetHR(150);
    EXPECT_EQ(activity->BuildStrengthResultJSON(77),
              R"({"activity":12,"visit":77,"training_activity":345,"status":"F",)"
              R"("settings":{"units":"kg","rest":90,"prec":1,"sets":[)"
              R"({"load":50000,"reps":10,"HR":120,"update":2500},)"
              R"({"load":52500,"reps":8,"HR":0,"update":0}]},)"
              R"("comments":"","supervisor_comments":"","user_comment":"",)"
              R"("results":{"sets":[{"load":50000,"reps":10,"max_hr":0,"update":0},)"
              R"({"load":52500,"reps":8,"max_hr":0,"update":0},)"
              R"({"load":52500,"reps":6,"max_hr":150,"update":0}]}})");
}

TEST(ResultBodies, CardioTotalsAndSamplesFollowTheMachine)
{
    // Both numbers matter. Machines 17 and 5 share type 26 and have the same sample fields but
    // different totals. Machine 5 keeps its totals for types 26 and 32, yet type 32 sends no
    // level. Type 32 on machine 16 sends level and steps.
    struct Case
    {
        int machineId, typeCode;
        KeyList results, sample;
    };
    const Case cases[] = {
        {17, 26, {"duration", "vertical_distance", "max_hr", "avg_hr", "calories", "poms"},
         {"time", "hr", "level", "rpm", "watt"}},
        {11, 26, {"duration", "vertical_distance", "max_hr", "avg_hr", "calories", "poms"},
         {"time", "hr", "level", "rpm", "watt"}},
        {20, 33, {"duration", "linear_distance", "vertical_distance", "max_hr", "avg_hr", "calories", "avg_mets", "poms"},
         {"time", "hr", "speed", "elevation"}},
        {16, 32, {"duration", "vertical_distance", "max_hr", "avg_hr", "calories", "max_watt", "avg_watt", "max_mets", "avg_mets", "poms"},
         {"time", "hr", "level", "steps", "watt"}},
        {5, 26, {"duration", "max_watt", "avg_watt", "linear_distance", "max_hr", "avg_hr", "calories", "max_mets", "avg_mets", "poms"},
         {"time", "hr", "level", "rpm", "watt"}},
        {5, 32, {"duration", "max_watt", "avg_watt", "linear_distance", "max_hr", "avg_hr", "calories", "max_mets", "avg_mets", "poms"},
         {"time", "hr", "rpm", "watt"}},
    };
    for (const Case &c : cases) {
        const Json body = Json::parse(CardioActivity(c.machineId, c.typeCode, {Sample})
                                          ->BuildCardioResultJSON(77)
                                          .toStdString());
        EXPECT_EQ(Keys(body), (KeyList{"activity", "visit", "training_activity", "status", "settings",
                                       "comments", "supervisor_comments", "user_comment", "results"}));
        EXPECT_EQ(Keys(body["results"]), c.results) << c.machineId << "/" << c.typeCode;
        // The size is asserted first, since the next line reads element 0.
        ASSERT_EQ(body["results"]["poms"].size(), 1u);
        EXPECT_EQ(Keys(body["results"]["poms"][0]), c.sample) << c.machineId << "/" << c.typeCode;
    }
}

TEST(ResultBodies, CardioValues)
{
    // For this pair the sample's 123 goes out unchanged as the speed. Whole values such as 40 and
    // 8 are written without a decimal part.
    const QByteArray body = CardioActivity(20, 33, {Sample})->BuildCardioResultJSON(77);
    EXPECT_TRUE(body.contains(R"("results":{"duration":1200,"linear_distance":5.25,"vertical_distance":40,)"
                              R"("max_hr":170,"avg_hr":140,"calories":300,"avg_mets":8,)"
                              R"("poms":[{"time":60,"hr":120,"speed":123,"elevation":80}]})"))
        << body.constData();
    // The level in tenths goes out with one decimal.
    const QByteArray other = CardioActivity(5, 26, {Sample})->BuildCardioResultJSON(77);
    EXPECT_TRUE(other.contains(R"("poms":[{"time":60,"hr":120,"level":12.3,"rpm":80,"watt":150.5}])"))
        << other.constData();
    // Without samples the key is still sent, with an empty list.
    EXPECT_TRUE(CardioActivity(5, 26)->BuildCardioResultJSON(77).contains(R"("poms":[]})"));
}

TEST(ResultBodies, StoredSettingsGoBackUnchanged)
{
    auto activity = CardioActivity(5, 26);
    // When no settings object was stored, an empty object goes out in its place.
    EXPECT_TRUE(activity->BuildCardioResultJSON(7).contains(R"("settings":{},)"));
    EXPECT_EQ(activity->BuildSettingsJSON(7),
              R"({"activity":501,"visit":7,"training_activity":88,"status":"F","settings":{}})");

    // The text holds a nested list, a null and keys out of alphabetical order. The bodies are
    // compared as text, so dropping the null, sorting the keys or writing 6.2 differently would
    // fail.
    const char *stored = R"({"units":"mph","speed":6.2,"steps":[{"speed":5,"time":60}],"x":null})";
    activity->GetSettings()->SetSettingsObject(kiosk::JsonDocument::parse(std::string_view(stored)));
    EXPECT_TRUE(activity->BuildCardioResultJSON(7).contains(QByteArray(R"("settings":)") + stored));
    EXPECT_TRUE(activity->BuildStepResultJSON(7).contains(QByteArray(R"("settings":)") + stored));
    EXPECT_EQ(activity->BuildSettingsJSON(7),
              QByteArray(R"({"activity":501,"visit":7,"training_activity":88,"status":"F","settings":)") +
                  stored + "}");

    // An activity without any settings must still give complete bodies, with an empty settings
    // object or an empty list of sets.
    webTrProgActivity withoutSettings;
    EXPECT_TRUE(withoutSettings.BuildStepResultJSON(7).contains(R"("settings":{},)"));
    EXPECT_TRUE(withoutSettings.BuildStrengthResultJSON(7).contains(R"("sets":[]})"));
}

std::unique_ptr<webTrProgActivity> StepActivity(int typeCode, int plannedSteps, int performedSteps)
{
    auto activity = kiosktest::Exercise(typeCode, {}, QStringLiteral("U"), 600);
    webTrprogSettings &s = *activity->GetSettings();
    for (int i = 0; i < plannedSteps; ++i) {
        s.GetSets().push_back(std::make_unique<webTrprogSet>());
        s.GetSets().back()->SetUpdate(10 * (i + 1));
        s.GetSets().back()->SetUpIncElevation(0.5 * (i + 1));
    }
    for (int i = 0; i < performedSteps; ++i) {
        s.GetResults().push_back(std::make_unique<webTrprogSet>());
        webTrprogSet &step = *s.GetResults().back();
        // The first step has 0 and the later ones 123, so one activity covers both a plain zero
        // and a value that may be written in tenths.
        step.SetRes(i == 0 ? 0 : 123);
        step.SetRpm(128);
        step.SetHR(130 + i);
        step.SetTime(60);
    }
    s.SetTotalCalories(210);
    s.SetTotalDistance(3000);
    s.SetAvgHR(131);
    s.SetMaxHR(150);
    return activity;
}

TEST(ResultBodies, TreadmillStepsInTenthsWithThePlannedIncrements)
{
    // With type 14 the stored numbers are tenths and change their names: res 123 becomes elevation
    // 12.3 and rpm 128 becomes speed 12.8. The planned update goes out as up_inc_speed. The second
    // step has no planned partner and repeats the increments of the first.
    const QByteArray body = StepActivity(14, 1, 2)->BuildStepResultJSON(77);
    EXPECT_TRUE(body.contains(
        R"("results":{"total_calories":210,"total_distance":3000,"avg_hr":131,"max_hr":150,"poms":[)"
        R"({"elevation":0,"speed":12.8,"time":60,"HR":130,"up_inc_speed":10,"up_inc_elevation":0.5},)"
        R"({"elevation":12.3,"speed":12.8,"time":60,"HR":131,"up_inc_speed":10,"up_inc_elevation":0.5}]}})"))
        << body.constData();
}

TEST(ResultBodies, StepsPastThePlanKeepTheLastPlannedUpdate)
{
    // Two steps are planned and four performed: the first two take 10 and 20, and the third and
    // fourth stay at 20.
    const Json bike = Json::parse(StepActivity(13, 2, 4)->BuildStepResultJSON(77).toStdString());
    std::vector<int> updates;
    for (const Json &step : bike["results"]["poms"])
        updates.push_back(step["update"]);
    EXPECT_EQ(updates, (std::vector<int>{10, 20, 20, 20}));
    EXPECT_EQ(Keys(bike["results"]["poms"][0]), (KeyList{"HR", "res", "rpm", "update", "time"}));
    // With type 13, res goes out as stored, not divided by ten as for type 14.
    EXPECT_EQ(bike["results"]["poms"][1]["res"], 123);

    // With nothing planned there is no last step to repeat, so the update is 0, and so are both
    // treadmill increments below.
    const Json unplanned = Json::parse(StepActivity(17, 0, 2)->BuildStepResultJSON(77).toStdString());
    for (const Json &step : unplanned["results"]["poms"])
        EXPECT_EQ(step["update"], 0);
    const Json treadmill = Json::parse(StepActivity(14, 0, 1)->BuildStepResultJSON(77).toStdString());
    EXPECT_EQ(treadmill["results"]["poms"][0]["up_inc_speed"], 0);
    EXPECT_EQ(treadmill["results"]["poms"][0]["up_inc_elevation"], 0);
}

}

/*
 * Checks ParseLodeSteps and ParseLodeResult directly, then the same kinds through the readers. The
 * parsers fill a webTrprogSettings passed in by the caller and report failure by returning false,
 * leaving in place what they had stored by then. Steps go to GetSets and samples to GetResults,
 * with the kind number choosing which keys are read. The reader tests show what becomes of a
 * failure: bad steps drop the activity, while bad results keep it.
 */
#include "ReaderTestSupport.h"

#include "model/webTrprogSettings.h"
#include "readers/LodeReader.h"

using kiosk::ActivityFate;
using kiosk::Reader;
using readertest::Json;
using readertest::ReadKind;

namespace {

TEST(LodeSteps, ResistanceKindsReadResistanceAndDuration)
{
    webTrprogSettings settings;
    const auto json = Json(R"({"steps": [{"res": 100, "duration": 60}, {"res": 150.7, "duration": 120}]})");
    ASSERT_TRUE(ParseLodeSteps(settings, 49, json.root()));
    ASSERT_EQ(settings.GetSets().size(), 2u);
    EXPECT_DOUBLE_EQ(settings.GetSets()[0]->GetRes(), 100.0);
    // Resistance loses its fraction, 150.7 giving 150, even though the field is a double.
    EXPECT_DOUBLE_EQ(settings.GetSets()[1]->GetRes(), 150.0);
    EXPECT_EQ(settings.GetSets()[0]->GetTime(), 60);
    EXPECT_EQ(settings.GetSets()[1]->GetTime(), 120);
    EXPECT_DOUBLE_EQ(settings.GetSets()[0]->GetRpm(), 0.0);
}

TEST(LodeSteps, SpeedKindReadsSpeedAndGrade)
{
    webTrprogSettings settings;
    const auto json = Json(R"({"steps": [{"speed": 6.5, "grade": 2.5, "duration": 300}]})");
    ASSERT_TRUE(ParseLodeSteps(settings, 50, json.root()));
    // The speed kind reuses the same two fields: speed goes to Rpm and grade to Res. Neither is
    // cut to a whole number, so 6.5 and 2.5 come back unchanged.
    EXPECT_DOUBLE_EQ(settings.GetSets()[0]->GetRpm(), 6.5);
    EXPECT_DOUBLE_EQ(settings.GetSets()[0]->GetRes(), 2.5);
    EXPECT_EQ(settings.GetSets()[0]->GetTime(), 300);
}

TEST(LodeSteps, NoStepsIsNoError)
{
    for (const char *text : {"{}", R"({"steps": []})", R"({"steps": null})", "null"}) {
        webTrprogSettings settings;
        // The temporary document lives until the end of the full expression, so it outlasts the
        // parse. Missing, empty and null steps, and even a null root, count as success with no
        // sets.
        EXPECT_TRUE(ParseLodeSteps(settings, 57, Json(text).root())) << text;
        EXPECT_TRUE(settings.GetSets().empty());
    }
}

TEST(LodeSteps, AStepWithoutDurationFailsAndKeepsTheStepsBefore)
{
    webTrprogSettings settings;
    const auto json = Json(R"({"steps": [{"speed": 1, "grade": 1, "duration": 1}, {"speed": 6.5, "grade": 2.5}]})");
    // The first step is complete and is stored before the second one fails for want of duration,
    // so a caller that gets false must expect a partly filled list.
    EXPECT_FALSE(ParseLodeSteps(settings, 50, json.root()));
    EXPECT_EQ(settings.GetSets().size(), 1u);
}

TEST(LodeResult, TotalsAndSamples)
{
    webTrprogSettings settings;
    const auto json = Json(R"({"calories": 250.9, "max_hr": null, "avg_hr": 120, "avg_mets": 5.8,
        "linear_distance": 1234.5, "vertical_distance": 33.9, "duration": 1800, "poms": [
        {"res": 100.9, "rpm": 80, "hr": 120, "HR": 130, "time": 10}, {"res": 110, "rpm": 81, "time": 20},
        {"res": 120, "rpm": 82, "HR": 99, "time": 30}]})");
    ASSERT_TRUE(ParseLodeResult(settings, 57, json.root()));
    EXPECT_EQ(settings.GetCalories(), 250);
    EXPECT_EQ(settings.GetMaxHR(), 0);
    EXPECT_EQ(settings.GetAvgHR(), 120);
    // The totals follow different rules: avg_mets is cut from 5.8 to 5 although its field is a
    // double, while linear_distance keeps its half. Calories and vertical_distance are cut to 250
    // and 33.
    EXPECT_DOUBLE_EQ(settings.GetAvgMets(), 5.0);
    EXPECT_DOUBLE_EQ(settings.GetLinearDistance(), 1234.5);
    EXPECT_EQ(settings.GetVerticalDistance(), 33);
    EXPECT_EQ(settings.GetResultDuration(), 1800);
    const auto &samples = settings.GetResults();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_DOUBLE_EQ(samples[0]->GetRes(), 100.0);
    EXPECT_DOUBLE_EQ(samples[0]->GetRpm(), 80.0);
    EXPECT_EQ(samples[0]->GetHR(), 120); // "hr" wins over "HR"
    // This sample has neither spelling of the heart rate, which gives 0 instead of a failure. The
    // third one has just "HR", which is then used.
    EXPECT_EQ(samples[1]->GetHR(), 0);
    EXPECT_EQ(samples[2]->GetHR(), 99);
    EXPECT_EQ(samples[2]->GetTime(), 30);
}

TEST(LodeResult, SpeedKindSamplesKeepTheirFraction)
{
    webTrprogSettings settings;
    // Samples name the incline "elevation" where steps name it "grade", yet both end up in Res.
    const auto json = Json(R"({"calories": 1, "max_hr": 1, "avg_hr": 1, "avg_mets": 1, "linear_distance": 1,
        "vertical_distance": 1, "duration": 1, "poms": [{"speed": 9.5, "elevation": 1.25, "time": 5}]})");
    ASSERT_TRUE(ParseLodeResult(settings, 50, json.root()));
    EXPECT_DOUBLE_EQ(settings.GetResults()[0]->GetRpm(), 9.5);
    EXPECT_DOUBLE_EQ(settings.GetResults()[0]->GetRes(), 1.25);
}

TEST(LodeResult, WithoutSamplesNothingIsRead)
{
    webTrprogSettings settings;
    // The presence of poms decides whether the totals are read at all: without it calories stays
    // 0, though the element gives 250, and the call still succeeds.
    EXPECT_TRUE(ParseLodeResult(settings, 49, Json(R"({"calories": 250, "duration": 60})").root()));
    EXPECT_EQ(settings.GetCalories(), 0);
    EXPECT_EQ(settings.GetResultDuration(), 0);
}

TEST(LodeResult, AMissingKeyFailsAndKeepsWhatWasRead)
{
    webTrprogSettings settings;
    const auto json = Json(R"({"calories": 1, "max_hr": 2, "avg_hr": 3, "avg_mets": 4, "linear_distance": 5,
        "vertical_distance": 6, "duration": 7, "poms": [{"res": 1, "rpm": 2, "time": 3}, {"res": 1, "time": 3}]})");
    // The second sample lacks rpm. By then the totals and the first sample are stored, which shows
    // that the totals are read before the samples.
    EXPECT_FALSE(ParseLodeResult(settings, 57, json.root()));
    EXPECT_EQ(settings.GetResultDuration(), 7);
    EXPECT_EQ(settings.GetResults().size(), 1u);

    webTrprogSettings noTotal;
    // An empty poms array still counts as present, so the totals are required. Calories is stored
    // before the missing ones make the call fail.
    EXPECT_FALSE(ParseLodeResult(noTotal, 49, Json(R"({"calories": 1, "poms": []})").root()));
    EXPECT_EQ(noTotal.GetCalories(), 1);
}

// The ergometer kinds in the readers.

TEST(ErgometerKind, TheProgramKeepsTheSettingsObject)
{
    const auto read = ReadKind(Reader::Program, 49, R"({"settings": {"steps": [{"res": 80, "duration": 60}],
        "x": 1}})");
    ASSERT_EQ(read.fate, ActivityFate::Added);
    EXPECT_EQ(read.settings()->GetSets().size(), 1u);
    // The object is kept whole, including the key "x" that the step parser has no use for, and is
    // written back without spaces.
    EXPECT_EQ(read.settings()->GetSettingsObject().toJson(), R"({"steps":[{"res":80,"duration":60}],"x":1})");
}

TEST(ErgometerKind, UnreadableStepsDropTheActivity)
{
    EXPECT_EQ(ReadKind(Reader::Program, 50, R"({"settings": {"steps": [{"speed": 1, "grade": 1}]}})").fate,
              ActivityFate::Dropped);
    // Missing settings drop this kind in the program and in the last visit alike, whereas the
    // timed and counted kinds throw in the first and are accepted in the second.
    EXPECT_EQ(ReadKind(Reader::Program, 50, "{}").fate, ActivityFate::Dropped);
    EXPECT_EQ(ReadKind(Reader::LastVisit, 57, "{}", "F").fate, ActivityFate::Dropped);
}

TEST(ErgometerKind, LastVisitReadsResultsOfAPerformedActivityOnly)
{
    const char *element = R"({"settings": {"steps": [{"res": 80, "duration": 60}]}, "results": {"calories": 1,
        "max_hr": 2, "avg_hr": 3, "avg_mets": 4, "linear_distance": 5, "vertical_distance": 6, "duration": 7,
        "poms": [{"res": 1, "rpm": 2, "time": 3}]}})";
    const auto performed = ReadKind(Reader::LastVisit, 57, element, "F");
    EXPECT_EQ(performed.settings()->GetResultDuration(), 7);
    EXPECT_EQ(performed.settings()->GetResults().size(), 1u);
    // Unlike the program reader, the last visit doesn't keep the settings object, so it stays
    // empty.
    EXPECT_EQ(performed.settings()->GetSettingsObject().toJson(), "{}");

    const auto notPerformed = ReadKind(Reader::LastVisit, 49, element, "N");
    EXPECT_EQ(notPerformed.settings()->GetResultDuration(), 0);
    EXPECT_TRUE(notPerformed.settings()->GetResults().empty());
}

TEST(ErgometerKind, MissingOrBrokenResultsKeepTheActivityWithItsSteps)
{
    const auto noResults = ReadKind(Reader::LastVisit, 57, R"({"settings": {"steps": [{"res": 80, "duration": 60}]}})", "F");
    ASSERT_EQ(noResults.fate, ActivityFate::Added);
    EXPECT_EQ(noResults.settings()->GetSets().size(), 1u);

    // Empty settings are valid and give no steps. Calories is read before the missing max_hr stops
    // the results, and the activity is added with that partial total.
    const auto broken = ReadKind(Reader::LastVisit, 57, R"({"settings": {}, "results": {"calories": 9, "poms": []}})", "F");
    ASSERT_EQ(broken.fate, ActivityFate::Added);
    EXPECT_EQ(broken.settings()->GetCalories(), 9);
}

TEST(ErgometerKind, CardUserVisitAddsItWithoutSettings)
{
    // The element does have settings, so the null pointer comes from this reader having none to
    // give for the kind, not from missing input.
    const auto read = ReadKind(Reader::CardUserVisit, 50, R"({"settings": {"steps": []}})");
    EXPECT_EQ(read.fate, ActivityFate::Added);
    EXPECT_EQ(read.settings(), nullptr);
}

}

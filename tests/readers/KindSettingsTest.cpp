/*
 * Pins down what the readers store for an activity of a given kind: which keys are required, what
 * a missing or null key becomes, and how numbers are cut, rounded or scaled. Most tests hand
 * ReadKind a reader, a kind and a small JSON element, then inspect the returned fate and settings
 * record; a malformed element must throw JsonError. Tables of parameters cover the rules that vary
 * by reader or kind, such as precision, tenths and which activities are kept. The isometric test
 * instead fills the global catalogue and calls the reading function directly, because arm names
 * come from there.
 */
#include "ReaderTestSupport.h"

#include "platform/JsonNode.h"

using kiosk::ActivityFate;
using kiosk::Reader;
using readertest::ReadKind;

namespace {

// ---- Strength, and where the readers differ on it ----

TEST(StrengthSettings, ProgramDefaultsForUnitsPrecAndRest)
{
    // The element leaves out units, prec, rest and the set's update, so these four values are the
    // reader's own defaults.
    const auto read = ReadKind(Reader::Program, 1, R"({"settings": {"sets": [{"load": 40, "reps": 10, "HR": 0}]}})");
    ASSERT_EQ(read.fate, ActivityFate::Added);
    const webTrprogSettings &s = *read.settings();
    EXPECT_EQ(s.GetUnits(), "kg");
    EXPECT_EQ(s.GetPrec(), 1);
    EXPECT_EQ(s.GetRest(), 0);
    ASSERT_EQ(s.GetSets().size(), 1u);
    EXPECT_EQ(s.GetSets()[0]->GetLoad(), 40);
    EXPECT_EQ(s.GetSets()[0]->GetReps(), 10);
    EXPECT_EQ(s.GetSets()[0]->GetUpdate(), 0);
    EXPECT_TRUE(s.GetResults().empty());
}

// Fractions are cut toward zero, not rounded: 52500.7 gives 52500, 8.9 gives 8 and -1.5 gives -1.
// A null heart rate counts as 0.
TEST(StrengthSettings, SetValuesAreWholeGramsAndTheLoadStepIsOptional)
{
    const auto read = ReadKind(Reader::Program, 1, R"({"settings": {"units": "lb", "prec": 2, "rest": 90, "sets": [
        {"load": 52500.7, "reps": 8.9, "HR": 120, "update": 2500}, {"load": -1.5, "reps": 3, "HR": null}]}})");
    const webTrprogSettings &s = *read.settings();
    EXPECT_EQ(s.GetUnits(), "lb");
    EXPECT_EQ(s.GetPrec(), 2);
    EXPECT_EQ(s.GetRest(), 90);
    ASSERT_EQ(s.GetSets().size(), 2u);
    EXPECT_EQ(s.GetSets()[0]->GetLoad(), 52500);
    EXPECT_EQ(s.GetSets()[0]->GetReps(), 8);
    EXPECT_EQ(s.GetSets()[0]->GetHR(), 120);
    EXPECT_EQ(s.GetSets()[0]->GetUpdate(), 2500);
    EXPECT_EQ(s.GetSets()[1]->GetLoad(), -1);
    EXPECT_EQ(s.GetSets()[1]->GetHR(), 0);
}

// One row: the element is the whole activity, not just its settings, because the template reader
// looks under a different key from the others. The last field is the precision expected in the
// record.
struct PrecCase
{
    Reader reader;
    int kind;
    const char *element;
    int prec;
};

class PrecByReader : public ::testing::TestWithParam<PrecCase>
{
};

// The record is checked with an assertion that ends the test, since the next line dereferences it.
TEST_P(PrecByReader, ZeroBecomesOneOnlyWhereTheReaderSaysSo)
{
    const PrecCase &c = GetParam();
    const auto read = ReadKind(c.reader, c.kind, c.element);
    ASSERT_NE(read.settings(), nullptr);
    EXPECT_EQ(read.settings()->GetPrec(), c.prec);
}

// For kind 1 the program and last visit readers turn 0 into 1, while the card user and template
// readers keep 0. The template's 1 comes from a missing key, not from a zero. Kind 6 keeps 0 even
// in the program reader, so the rule depends on the kind as well as on the reader.
INSTANTIATE_TEST_SUITE_P(
    Readers, PrecByReader,
    ::testing::Values(
        PrecCase{Reader::Program, 1, R"({"settings": {"prec": 0, "sets": []}})", 1},
        PrecCase{Reader::LastVisit, 1, R"({"settings": {"prec": 0, "sets": []}})", 1},
        PrecCase{Reader::CardUserVisit, 1, R"({"settings": {"units": "kg", "prec": 0, "sets": []}})", 0},
        PrecCase{Reader::Template, 1, R"({"settings_template": {"units": "kg", "prec": 0, "rest": 0, "sets": []}})", 0},
        PrecCase{Reader::Template, 1, R"({"settings_template": {"units": "kg", "rest": 0, "sets": []}})", 1},
        PrecCase{Reader::Program, 6, R"({"settings": {"units": "kg", "prec": 0, "init_load": 5000}})", 0}));

// The same element goes to both readers, so the difference lies in them: one fills in a default,
// the other refuses the activity.
TEST(StrengthSettings, CardUserRequiresUnitsWhereTheLastVisitGivesKg)
{
    const char *element = R"({"settings": {"sets": []}})";
    EXPECT_EQ(ReadKind(Reader::LastVisit, 1, element).settings()->GetUnits(), "kg");
    EXPECT_THROW(ReadKind(Reader::CardUserVisit, 1, element), kiosk::JsonError);
}

// The status "F" marks the activity as performed, so the element also has to carry results, here
// with an empty list of sets.
TEST(StrengthSettings, CardUserReadsTheRestLikeTheLastVisit)
{
    const char *element = R"({"settings": {"units": "kg", "prec": 1, "rest": 75, "sets": []}, "results": {"sets": []}})";
    EXPECT_EQ(ReadKind(Reader::CardUserVisit, 1, element, "F").settings()->GetRest(), 75);
    EXPECT_EQ(ReadKind(Reader::LastVisit, 1, element, "F").settings()->GetRest(), 75);
}

TEST(StrengthSettings, TemplateReadsItsOwnObjectWithRequiredRestAndRepsCondition)
{
    // This element has no prec either and is still read, so the throw at the end of the test comes
    // from the missing rest and not from the missing precision.
    const auto read = ReadKind(Reader::Template, 1, R"({"settings_template": {"units": "kg", "rest": 60,
        "sets": [{"load": 1000, "reps": 5, "HR": 0, "reps_cond": 2}]}})");
    ASSERT_EQ(read.fate, ActivityFate::Added);
    EXPECT_EQ(read.settings()->GetRest(), 60);
    EXPECT_EQ(read.settings()->GetSets()[0]->GetRepsCond(), 2);
    EXPECT_EQ(read.settings()->GetSets()[0]->GetUpdate(), 0);
    EXPECT_THROW(ReadKind(Reader::Template, 1, R"({"settings_template": {"units": "kg", "sets": []}})"),
                 kiosk::JsonError);
}

TEST(StrengthResults, PerformedSetsAreReadOnlyForAPerformedActivity)
{
    // Planned and performed sets carry different numbers, so 1500 and 9 can have come only from
    // the results. The performed heart rate is read from "max_hr", where a planned set uses "HR".
    const char *element = R"({"settings": {"sets": [{"load": 1000, "reps": 10, "HR": 0}]},
        "results": {"sets": [{"load": 1500, "reps": 9, "max_hr": 150, "update": 500}]}})";
    const auto performed = ReadKind(Reader::LastVisit, 1, element, "U");
    ASSERT_EQ(performed.settings()->GetResults().size(), 1u);
    const webTrprogSet &set = *performed.settings()->GetResults()[0];
    EXPECT_EQ(set.GetLoad(), 1500);
    EXPECT_EQ(set.GetReps(), 9);
    EXPECT_EQ(set.GetHR(), 150);
    EXPECT_EQ(set.GetUpdate(), 500);

    // An activity with status "N" may lack results and is still added. With another status, such
    // as "F", the same element is malformed, and the comparison is case-sensitive, so "n" does not
    // excuse the missing results.
    const auto notPerformed = ReadKind(Reader::LastVisit, 1, R"({"settings": {"sets": []}})", "N");
    EXPECT_EQ(notPerformed.fate, ActivityFate::Added);
    EXPECT_TRUE(notPerformed.settings()->GetResults().empty());
    EXPECT_THROW(ReadKind(Reader::LastVisit, 1, R"({"settings": {"sets": []}})", "F"), kiosk::JsonError);
    // Only "N" is the not-performed status.
    EXPECT_THROW(ReadKind(Reader::LastVisit, 1, R"({"settings": {"sets": []}})", "n"), kiosk::JsonError);
}

// Units and prec are given so that the card user reader gets past the settings; what is left to
// refuse is the performed set without "max_hr". The last visit stores 0 for it.
TEST(StrengthResults, MaxHeartRateIsOptionalInTheLastVisitAndRequiredForTheCardUser)
{
    const char *element = R"({"settings": {"units": "kg", "prec": 1, "sets": []},
        "results": {"sets": [{"load": 1500, "reps": 9}]}})";
    EXPECT_EQ(ReadKind(Reader::LastVisit, 1, element, "F").settings()->GetResults()[0]->GetHR(), 0);
    EXPECT_THROW(ReadKind(Reader::CardUserVisit, 1, element, "F"), kiosk::JsonError);
}

TEST(StrengthResults, TheProgramReaderReadsNoResults)
{
    // The status "U" would make the last visit reader take these results, so the empty list shows
    // that the program reader passes over them whatever the status.
    const auto read = ReadKind(Reader::Program, 1, R"({"settings": {"sets": []}, "results": {"sets": [
        {"load": 1, "reps": 1}]}})", "U");
    EXPECT_TRUE(read.settings()->GetResults().empty());
}

TEST(InitialLoadSettings, EveryKeyIsRequired)
{
    // Leaving out init_load throws in the program reader. The last visit reader accepts even an
    // empty element of this kind, because it does not look for settings there.
    const auto read = ReadKind(Reader::Program, 6, R"({"settings": {"units": "kg", "prec": 2, "init_load": 20000}})");
    EXPECT_EQ(read.settings()->GetUnits(), "kg");
    EXPECT_EQ(read.settings()->GetInitLoad(), 20000);
    EXPECT_THROW(ReadKind(Reader::Program, 6, R"({"settings": {"units": "kg", "prec": 2}})"), kiosk::JsonError);
    // The last visit has no block for it: added without settings.
    EXPECT_EQ(ReadKind(Reader::LastVisit, 6, "{}").settings(), nullptr);
}

// ---- Values that the program reader converts ----

enum class Field { StepRpm, StepRes, StepLoad, Level };

// One row: the text is the settings object alone, which the test wraps into an element. The
// expected value is a double for integer fields too, so that one table can serve both.
struct ConversionCase
{
    int kind;
    const char *settings;
    Field field;
    double expected;
};

// Maps a table row's field to its getter. The step fields look at the first step only, so a row
// needs at least one step; Level is read from the record itself. Integer values widen to double
// without loss.
double FieldValue(const webTrprogSettings &s, Field field)
{
    switch (field) {
    case Field::StepRpm:
        return s.GetSets().at(0)->GetRpm();
    case Field::StepRes:
        return s.GetSets().at(0)->GetRes();
    case Field::StepLoad:
        return s.GetSets().at(0)->GetLoad();
    case Field::Level:
        return s.GetLevel();
    }
    // Reached only by a value outside the four enumerators; without it the function could run off
    // its end without returning a value.
    return 0;
}

class ProgramConversion : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(ProgramConversion, StoresTheConvertedValue)
{
    const ConversionCase &c = GetParam();
    // The row's pointer is copied into a string here, and that string has to outlive the ReadKind
    // call, which takes a plain character pointer.
    const std::string element = std::string(R"({"settings": )") + c.settings + "}";
    const auto read = ReadKind(Reader::Program, c.kind, element.c_str());
    ASSERT_NE(read.settings(), nullptr);
    EXPECT_DOUBLE_EQ(FieldValue(*read.settings(), c.field), c.expected);
}

// A printf format with two text places, not valid JSON by itself. Taking the numbers as text keeps
// their decimal spelling exactly as the test wrote it.
constexpr const char *kTreadmill = R"({"units": "km/h", "pofm": 1, "steps": [{"speed": %s, "elevation": %s, "time": 60, "HR": 0}]})";

// The filled-in text is far shorter than the buffer; snprintf would cut a longer one, leaving
// broken JSON. Returning a string copies the text out of the local buffer.
std::string Treadmill(const char *speed, const char *elevation)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, kTreadmill, speed, elevation);
    return buffer;
}

// The table rows keep bare pointers from c_str(), so these strings must live as long as the tests
// run. A temporary in the row itself would leave a dangling pointer.
const std::string kTreadmill647 = Treadmill("6.47", "2.04");
const std::string kTreadmill825 = Treadmill("8.25", "2");
const std::string kTreadmillZero = Treadmill("0", "-3");
const std::string kTreadmillTiny = Treadmill("0.04", "0.05");

// Speed 6.47 is 64.7 tenths and gives 65; 8.25 is 82.5 and gives 83. Elevation -3 is held at 0,
// and so is a kind 45 level of -1. Kind 26 differs from 28 on negatives: -2.3 is -23 tenths, and
// adding a half and cutting the fraction gives -22, while plain rounding gives -23. A level of
// 1e300 ends at the largest 32-bit int instead of overflowing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgramConversion,
    ::testing::Values(
        // Treadmill speed and elevation in tenths, rounded half away from zero.
        ConversionCase{14, kTreadmill647.c_str(), Field::StepRpm, 65.0},
        ConversionCase{14, kTreadmill647.c_str(), Field::StepRes, 20.0},
        ConversionCase{14, kTreadmill825.c_str(), Field::StepRpm, 83.0},
        ConversionCase{14, kTreadmill825.c_str(), Field::StepRes, 20.0},
        ConversionCase{14, kTreadmillZero.c_str(), Field::StepRpm, 0.0},
        ConversionCase{14, kTreadmillZero.c_str(), Field::StepRes, 0.0},
        ConversionCase{14, kTreadmillTiny.c_str(), Field::StepRpm, 0.0},
        ConversionCase{14, kTreadmillTiny.c_str(), Field::StepRes, 1.0},
        // Bike cadence and resistance are whole numbers.
        ConversionCase{13, R"({"units": "W", "pofm": 1, "steps": [{"rpm": 70.9, "res": 120.5, "time": 60, "HR": 0}]})",
                       Field::StepRpm, 70.0},
        ConversionCase{16, R"({"units": "W", "pofm": 1, "steps": [{"rpm": 70.9, "res": 120.5, "time": 60, "HR": 0}]})",
                       Field::StepRes, 120.0},
        // Rate steps keep the fraction.
        ConversionCase{47, R"({"pofm": 1, "steps": [{"rate": 12.75, "duration": 60, "HR": 0}]})", Field::StepRes,
                       12.75},
        // Machine levels in tenths: kind 26 half up, 27 to 29 rounded, 45 steps rounded.
        ConversionCase{26, R"({"duration": 600, "level": 6.45})", Field::Level, 65},
        ConversionCase{26, R"({"duration": 600, "level": 6.44})", Field::Level, 64},
        ConversionCase{26, R"({"duration": 600, "level": -2.3})", Field::Level, -22},
        ConversionCase{27, R"({"duration": 600, "level": 6.47})", Field::Level, 65},
        ConversionCase{29, R"({"duration": 600, "level": 4.25})", Field::Level, 43},
        ConversionCase{27, R"({"duration": 600, "level": 0})", Field::Level, 0},
        ConversionCase{28, R"({"duration": 600, "level": -2.3, "hill_program_id": 1})", Field::Level, -23},
        ConversionCase{28, R"({"duration": 600, "level": -0.04, "hill_program_id": 1})", Field::Level, 0},
        ConversionCase{29, R"({"duration": 600, "level": null})", Field::Level, 0},
        ConversionCase{27, R"({"duration": 600, "level": 1e300})", Field::Level, 2147483647},
        ConversionCase{26, R"({"duration": 600, "level": 1e300})", Field::Level, 2147483647},
        ConversionCase{45, R"({"steps": [{"duration": 60, "level": 7.5}]})", Field::StepLoad, 75},
        ConversionCase{45, R"({"steps": [{"duration": 60, "level": -1}]})", Field::StepLoad, 0}));

// ---- The other kinds of the program reader ----

TEST(CardioSettings, OptionalKeysAndTheirDefaults)
{
    // Only the second step has "update", so the first shows the default of 0. "HR_abort" is absent
    // as well and reads as false.
    const auto bike = ReadKind(Reader::Program, 15, R"({"settings": {"units": "W", "pofm": 3, "steps": [
        {"rpm": 60, "res": 100, "time": 120, "HR": 130}, {"rpm": 70, "res": 110, "time": 60, "HR": 0, "update": 2}]}})");
    const webTrprogSettings &s = *bike.settings();
    EXPECT_EQ(s.GetUnits(), "W");
    EXPECT_EQ(s.GetPofm(), 3);
    EXPECT_FALSE(s.GetHRAbort());
    ASSERT_EQ(s.GetSets().size(), 2u);
    EXPECT_EQ(s.GetSets()[0]->GetTime(), 120);
    EXPECT_EQ(s.GetSets()[0]->GetHR(), 130);
    EXPECT_EQ(s.GetSets()[0]->GetUpdate(), 0);
    EXPECT_EQ(s.GetSets()[1]->GetUpdate(), 2);

    // A treadmill step has two increments: "up_inc_speed" lands in the update field, and
    // "up_inc_elevation" has a field of its own that keeps its fraction. The second step has
    // neither key and is still accepted.
    const auto treadmill = ReadKind(Reader::Program, 14, R"({"settings": {"units": "km/h", "pofm": 1,
        "HR_abort": true, "steps": [{"speed": 5, "elevation": 1, "time": 60, "HR": 0, "up_inc_speed": 1,
        "up_inc_elevation": 0.5}, {"speed": 5, "elevation": 1, "time": 60, "HR": 0}]}})");
    EXPECT_TRUE(treadmill.settings()->GetHRAbort());
    EXPECT_EQ(treadmill.settings()->GetSets()[0]->GetUpdate(), 1);
    EXPECT_DOUBLE_EQ(treadmill.settings()->GetSets()[0]->GetUpIncElevation(), 0.5);
    EXPECT_DOUBLE_EQ(treadmill.settings()->GetSets()[1]->GetUpIncElevation(), 0.0);

    // Kind 47 needs no units and leaves them empty. Its step length is called "duration" but is
    // stored as the time, and the "update" of 9 is ignored.
    const auto rate = ReadKind(Reader::Program, 47, R"({"settings": {"pofm": 2, "steps": [
        {"rate": 12.5, "duration": 300, "HR": 120, "update": 9}]}})");
    EXPECT_EQ(rate.settings()->GetUnits(), "");
    EXPECT_EQ(rate.settings()->GetSets()[0]->GetTime(), 300);
    EXPECT_EQ(rate.settings()->GetSets()[0]->GetUpdate(), 0);

    // Neither "pofm" nor a treadmill step's "elevation" has a default; leaving out one of them
    // fails the whole activity.
    EXPECT_THROW(ReadKind(Reader::Program, 13, R"({"settings": {"units": "W", "steps": []}})"), kiosk::JsonError);
    EXPECT_THROW(ReadKind(Reader::Program, 14, R"({"settings": {"units": "km/h", "pofm": 1, "steps": [
        {"speed": 5, "time": 60, "HR": 0}]}})"),
                 kiosk::JsonError);
}

TEST(CardioSettings, HeartRateZoneReadsNullSettingsAsEmpty)
{
    // An empty object and null must give the same record: a measuring interval of 5 and a target
    // of 0.
    for (const char *element : {R"({"settings": {}})", R"({"settings": null})"}) {
        const auto read = ReadKind(Reader::Program, 59, element);
        ASSERT_NE(read.settings(), nullptr) << element;
        EXPECT_EQ(read.settings()->GetMeasureInterval(), 5);
        EXPECT_EQ(read.settings()->GetTargetHR(), 0);
    }
    const auto full = ReadKind(Reader::Program, 59, R"({"settings": {"measure_interval": 10, "time_in_zone": 600,
        "starting_watt": 50, "target_hr": 140}})");
    EXPECT_EQ(full.settings()->GetMeasureInterval(), 10);
    EXPECT_EQ(full.settings()->GetTimeInZone(), 600);
    EXPECT_EQ(full.settings()->GetStartingWatt(), 50);
    EXPECT_EQ(full.settings()->GetTargetHR(), 140);
    // Null is accepted as settings, but a missing settings member is not.
    EXPECT_THROW(ReadKind(Reader::Program, 59, "{}"), kiosk::JsonError);
}

TEST(BalanceSettings, KeysByKindAndARequiredSettingsMember)
{
    const auto game = ReadKind(Reader::Program, 19, R"({"settings": {"duration": 60, "ball_size": 2, "speed": 3,
        "course": 4}})");
    EXPECT_EQ(game.settings()->GetDuration(), 60);
    EXPECT_EQ(game.settings()->GetBallSize(), 2);
    EXPECT_EQ(game.settings()->GetSpeed(), 3);
    EXPECT_EQ(game.settings()->GetCourse(), 4);
    // Kinds 18, 22 and 24 differ in what they need. Kind 22 takes an empty object and kind 24 even
    // null, and both still get a record. Kind 22 fails when the member is missing, and kind 18,
    // which reads "maze_size", fails on null.
    EXPECT_EQ(ReadKind(Reader::Program, 18, R"({"settings": {"maze_size": 3}})").settings()->GetMazeSize(), 3);
    EXPECT_NE(ReadKind(Reader::Program, 22, R"({"settings": {}})").settings(), nullptr);
    EXPECT_NE(ReadKind(Reader::Program, 24, R"({"settings": null})").settings(), nullptr);
    EXPECT_THROW(ReadKind(Reader::Program, 22, "{}"), kiosk::JsonError);
    EXPECT_THROW(ReadKind(Reader::Program, 18, R"({"settings": null})"), kiosk::JsonError);
}

TEST(MachineProgramSettings, UnitsDefaultsAndTheKeptSettingsObject)
{
    // The speed stays 5.5, unlike the levels that are stored in tenths. The settings object is
    // kept beside the parsed fields, with its keys in the order they came and no default units
    // added.
    const auto plain = ReadKind(Reader::Program, 33, R"({"settings": {"duration": 300, "speed": 5.5, "grade": 2.5}})");
    const webTrprogSettings &s = *plain.settings();
    EXPECT_EQ(s.GetUnits(), "km/h");
    EXPECT_EQ(s.GetSpeedUnits(), "km/h");
    EXPECT_EQ(s.GetDuration(), 300);
    EXPECT_DOUBLE_EQ(s.GetGrade(), 2.5);
    EXPECT_EQ(s.GetSettingsObject().toJson(), R"({"duration":300,"speed":5.5,"grade":2.5})");

    // Level 3 is stored as 30 tenths. The program id comes from a key that differs by kind:
    // "hill_program_id" here, "grade_program_id" for 36 and "speed_program_id" for 37. One "units"
    // key sets both unit fields.
    const auto hill = ReadKind(Reader::Program, 28, R"({"settings": {"duration": 900, "level": 3,
        "hill_program_id": 4, "units": "mph"}})");
    EXPECT_EQ(hill.settings()->GetLevel(), 30);
    EXPECT_EQ(hill.settings()->GetProgramId(), 4);
    EXPECT_EQ(hill.settings()->GetUnits(), "mph");
    EXPECT_EQ(hill.settings()->GetSpeedUnits(), "mph");

    // With both limits absent, the grade range defaults to 0 up to 1.
    const auto grade = ReadKind(Reader::Program, 36, R"({"settings": {"duration": 1, "speed": 4,
        "grade_program_id": 2}})");
    EXPECT_DOUBLE_EQ(grade.settings()->GetMinGrade(), 0.0);
    EXPECT_DOUBLE_EQ(grade.settings()->GetMaxGrade(), 1.0);
    // Null is not the same as absent: a missing "max_grade" gives 1, a null one gives 0.
    const auto nullGrade = ReadKind(Reader::Program, 36, R"({"settings": {"duration": 1, "speed": 4,
        "max_grade": null, "grade_program_id": 2}})");
    EXPECT_DOUBLE_EQ(nullGrade.settings()->GetMaxGrade(), 0.0);

    // Both speed limits are absent and fall back to the same value, 0.16 km/h.
    const auto speed = ReadKind(Reader::Program, 37, R"({"settings": {"duration": 1, "grade": 2,
        "speed_program_id": 3}})");
    EXPECT_DOUBLE_EQ(speed.settings()->GetMinSpeedKmh(), 0.16);
    EXPECT_DOUBLE_EQ(speed.settings()->GetMaxSpeedKmh(), 0.16);
    EXPECT_DOUBLE_EQ(speed.settings()->GetGrade(), 2.0);
    EXPECT_EQ(speed.settings()->GetProgramId(), 3);
    EXPECT_DOUBLE_EQ(plain.settings()->GetSpeedKmh(), 5.5);

    // Speed is present and "grade" is not, so the duration and speed alone do not make a valid
    // kind 33.
    EXPECT_THROW(ReadKind(Reader::Program, 33, R"({"settings": {"duration": 300, "speed": 5.5}})"),
                 kiosk::JsonError);
    EXPECT_THROW(ReadKind(Reader::Program, 30, R"({"settings": null})"), kiosk::JsonError);
}

TEST(MachineProgramSettings, StepProgramsWithAndWithoutSteps)
{
    // Step levels are stored as loads in tenths, so 5 becomes 50 and 7.5 becomes 75. The record's
    // own level and duration stay 0, as the values belong to the steps.
    const auto levels = ReadKind(Reader::Program, 45, R"({"settings": {"steps": [{"duration": 60, "level": 5},
        {"duration": 120, "level": 7.5, "parameter": 2}]}})");
    const auto &steps = levels.settings()->GetSets();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0]->GetTime(), 60);
    EXPECT_EQ(steps[0]->GetLoad(), 50);
    EXPECT_EQ(steps[1]->GetTime(), 120);
    EXPECT_EQ(steps[1]->GetLoad(), 75);
    EXPECT_EQ(steps[1]->GetParameter(), 2);
    EXPECT_EQ(levels.settings()->GetLevel(), 0);
    EXPECT_EQ(levels.settings()->GetDuration(), 0);

    // Kind 46 reuses the step's fields differently: speed goes into the rpm and grade into the
    // resistance, both unscaled. A step without a duration is accepted.
    const auto speeds = ReadKind(Reader::Program, 46, R"({"settings": {"steps": [{"speed": 6.5, "grade": 1.5,
        "HR": 120}]}})");
    EXPECT_DOUBLE_EQ(speeds.settings()->GetSets()[0]->GetRpm(), 6.5);
    EXPECT_DOUBLE_EQ(speeds.settings()->GetSets()[0]->GetRes(), 1.5);
    EXPECT_EQ(speeds.settings()->GetSets()[0]->GetHR(), 120);

    // Steps are optional: without them the list is empty and the activity still gets its record.
    const auto none = ReadKind(Reader::Program, 46, R"({"settings": {"units": "mph"}})");
    EXPECT_TRUE(none.settings()->GetSets().empty());
    EXPECT_EQ(none.settings()->GetSettingsObject().toJson(), R"({"units":"mph"})");

    // Null settings also give a record, with the default units, and the kept object is written out
    // again as null.
    const auto null = ReadKind(Reader::Program, 45, R"({"settings": null})");
    EXPECT_EQ(null.settings()->GetUnits(), "km/h");
    EXPECT_EQ(null.settings()->GetSettingsObject().toJson(), "null");
}

class IsometricSettings : public readertest::CatalogueFixture
{
};

TEST_F(IsometricSettings, SequenceWithDefaultsMatchedByName)
{
    // Catalogue entry 70 is of kind 12 and has one arm position, id 4 named "Long". The lambda is
    // called on the spot, so the entry is complete before it is stored.
    gAvailableActivities[70] = [] {
        webAvailable_Activity entry;
        entry.SetId(70);
        entry.SetActivityType(12);
        ArmSettings arm;
        arm.id = 4;
        arm.name = QStringLiteral("Long");
        entry.GetArmSettings().append(arm);
        return entry;
    }();
    // The activity has to carry id 70 before it is read, since that id leads to the catalogue
    // entry with the arm names.
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivity(70);
    // The sequence sets the order and number of entries, so "a" appears twice. Defaults are found
    // by name without regard to case: "Press" takes those of "press", with 3 measurements and arm
    // 4, named "Long". The default for "b" matches nothing and is ignored, and the one for "x" is
    // a number instead of an object and counts as none.
    const kiosk::JsonDocument json = readertest::Json(R"({"settings": {
        "performances_sequence": ["a", "Press", "a", "x"],
        "performances_defaults": {"b": {"number_of_measurements": 9}, "press": {"number_of_measurements": 3,
        "arm_position_m": 4}, "a": {"arm_position_m": 5.9}, "x": 7}}})");
    ASSERT_EQ(kiosk::ReadActivityByKind(Reader::Program, 12, json.root(), *activity), ActivityFate::Added);
    const auto &list = activity->GetSettings()->GetIsometricPerformances();
    ASSERT_EQ(list.size(), 4);
    // Sequence numbers start at 1, one above the index in the list.
    EXPECT_EQ(list[0].sequence_number, 1);
    EXPECT_EQ(list[0].performance_key, "a");
    EXPECT_EQ(list[0].number_of_measurements, 0);
    // The program takes the arm only from a default with a number of measurements.
    EXPECT_EQ(list[0].arm_position_m, 0);
    EXPECT_EQ(list[0].arm_position_name, "");
    EXPECT_EQ(list[1].sequence_number, 2);
    EXPECT_EQ(list[1].number_of_measurements, 3);
    EXPECT_EQ(list[1].arm_position_name, "Long");
    EXPECT_EQ(list[2].arm_position_m, 0);
    EXPECT_EQ(list[3].number_of_measurements, 0);
}

TEST(TimeRepsLoadSettings, ProgramKeepsRepetitionsInTheResistance)
{
    EXPECT_EQ(ReadKind(Reader::Program, 7, R"({"settings": {"time": 12.5}})").settings()->GetDuration(), 12);
    // The repetitions arrive as "performances" but are stored in the resistance field, so 12 is
    // found there and the performances field stays 0.
    const auto reps = ReadKind(Reader::Program, 9, R"({"settings": {"performances": 12, "init_load": 20000}})");
    EXPECT_EQ(reps.settings()->GetRes(), 12);
    EXPECT_EQ(reps.settings()->GetPerformances(), 0);
    EXPECT_EQ(reps.settings()->GetInitLoad(), 20000);
    EXPECT_EQ(ReadKind(Reader::Program, 8, R"({"settings": {}})").settings()->GetRes(), 0);
    // An empty settings object is enough for kind 8, a missing one is not.
    EXPECT_THROW(ReadKind(Reader::Program, 8, "{}"), kiosk::JsonError);
}

// ---- Which activities a reader keeps ----

struct FateCase
{
    Reader reader;
    int kind;
    ActivityFate fate;
    bool hasSettings;
};

class FateByKind : public ::testing::TestWithParam<FateCase>
{
};

TEST_P(FateByKind, AddsWithOrWithoutSettingsOrDrops)
{
    const FateCase &c = GetParam();
    // One element serves the whole table: "time" is there for kind 7, and no results are given.
    // The rows without a record show that settings in the JSON do not by themselves produce one.
    const auto read = ReadKind(c.reader, c.kind, R"({"settings": {"sets": [], "time": 1}})");
    EXPECT_EQ(read.fate, c.fate);
    EXPECT_EQ(read.settings() != nullptr, c.hasSettings);
}

// The program reader adds kinds it has no settings for, even 1000 and -1, without a record, but
// drops kind 10. The same kind can fare differently by reader: 7 gets a record from the program
// reader and none from the created program reader, and 6 is added bare for the card user but
// dropped from the visit history.
INSTANTIATE_TEST_SUITE_P(
    Readers, FateByKind,
    ::testing::Values(FateCase{Reader::Program, 10, ActivityFate::Dropped, false},
                      FateCase{Reader::LastVisit, 10, ActivityFate::Dropped, false},
                      FateCase{Reader::CardUserVisit, 10, ActivityFate::Dropped, false},
                      FateCase{Reader::Program, 2, ActivityFate::Added, false},
                      FateCase{Reader::Program, 3, ActivityFate::Added, false},
                      FateCase{Reader::Program, 0, ActivityFate::Added, false},
                      FateCase{Reader::Program, 44, ActivityFate::Added, false},
                      FateCase{Reader::Program, 1000, ActivityFate::Added, false},
                      FateCase{Reader::Program, -1, ActivityFate::Added, false},
                      FateCase{Reader::Program, 7, ActivityFate::Added, true},
                      FateCase{Reader::CreatedProgram, 7, ActivityFate::Added, false},
                      FateCase{Reader::CardUserVisit, 6, ActivityFate::Added, false},
                      FateCase{Reader::VisitHistory, 6, ActivityFate::Dropped, false},
                      FateCase{Reader::Template, 13, ActivityFate::Dropped, false},
                      FateCase{Reader::Template, 0, ActivityFate::Dropped, false}));

}

/*
 * Checks how the machine programs, kinds 26 to 46 here, turn JSON settings and results into stored
 * values. ReadKind takes a reader, a kind and an element, and in the visit tests also a status and
 * a machine number, and its result gives access to the settings. In programs the kind decides
 * which keys are read and levels are kept in tenths. In visits the machine number matters too, and
 * levels and many other numbers are cut to whole ones. The later tests cover the results, which
 * are read for performed activities and whose required keys differ between readers.
 */
#include "ReaderTestSupport.h"

#include "common/NamedCase.h"
#include "readers/KeyRules.h"

#include <array>

using kiosk::Reader;
using readertest::ReadKind;

namespace {

// The visit tests loop over all five readers where they must agree; tests that pick out some of
// them show where they differ.
constexpr std::array kVisitReaders{Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits,
                                   Reader::AllVisits, Reader::VisitHistory};
// These three leave the units and the kept settings value at their defaults, unlike the last visit
// and the card reader.
constexpr std::array kVisitLists{Reader::ProgramVisits, Reader::AllVisits, Reader::VisitHistory};

// Labels a failure inside the loops, where one assertion runs for many pairs. The reader appears
// as its enum number.
std::string Trace(Reader reader, int machine)
{
    return "reader " + std::to_string(static_cast<int>(reader)) + ", machine " + std::to_string(machine);
}

// --- Program readers

TEST(MachineProgramsInPrograms, StepLevelsInTenthsLeaveTheRecordAlone)
{
    // In tenths 2.5 becomes 25, and the negative -2.3 stops at 0 because a step's load can't go
    // below zero.
    const auto steps = ReadKind(Reader::Program, 45, R"({"settings": {"steps": [{"duration": 60, "level": 2.5,
        "parameter": 1}, {"duration": 90, "level": 0}, {"level": -2.3}]}})");
    const auto &list = steps.settings()->GetSets();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::tuple(list[0]->GetLoad(), list[1]->GetLoad(), list[2]->GetLoad()), std::tuple(25, 0, 0));
    EXPECT_EQ(std::tuple(list[0]->GetTime(), list[1]->GetTime()), std::tuple(60, 90));
    // The step durations of 60 and 90 are not added up in the record. The visit readers do add
    // them, so a duration of 0 from a program does not mean that its steps are empty.
    EXPECT_EQ(steps.settings()->GetLevel(), 0);
    EXPECT_EQ(steps.settings()->GetDuration(), 0);
}

TEST(MachineProgramSettings, UnitsDefaultsAndTheKeptSettingsObject)
{
    const auto plain = ReadKind(Reader::Program, 33, R"({"settings": {"duration": 300, "speed": 5.5, "grade": 2.5}})");
    const webTrprogSettings &s = *plain.settings();
    EXPECT_EQ(s.GetUnits(), "km/h");
    EXPECT_EQ(s.GetSpeedUnits(), "km/h");
    EXPECT_EQ(s.GetDuration(), 300);
    EXPECT_DOUBLE_EQ(s.GetGrade(), 2.5);
    // The kept object is written without spaces and with its members in the order of the answer,
    // so the comparison depends on both.
    EXPECT_EQ(s.GetSettingsObject().toJson(), R"({"duration":300,"speed":5.5,"grade":2.5})");

    const auto hill = ReadKind(Reader::Program, 28, R"({"settings": {"duration": 900, "level": 3,
        "hill_program_id": 4, "units": "mph"}})");
    // The level is a whole 3 in the answer and 30 in the record. Code that shows or sends the
    // level has to allow for the factor of ten.
    EXPECT_EQ(hill.settings()->GetLevel(), 30);
    // The hill program and the speed program further down both store their id in ProgramId, so the
    // kind is needed to tell what the id refers to.
    EXPECT_EQ(hill.settings()->GetProgramId(), 4);
    EXPECT_EQ(hill.settings()->GetUnits(), "mph");
    // One "units" member sets both unit fields; without it both are "km/h".
    EXPECT_EQ(hill.settings()->GetSpeedUnits(), "mph");

    const auto grade = ReadKind(Reader::Program, 36, R"({"settings": {"duration": 1, "speed": 4,
        "grade_program_id": 2}})");
    EXPECT_DOUBLE_EQ(grade.settings()->GetMinGrade(), 0.0);
    // Without the two limits in the answer the range is 0 to 1.
    EXPECT_DOUBLE_EQ(grade.settings()->GetMaxGrade(), 1.0);
    const auto nullGrade = ReadKind(Reader::Program, 36, R"({"settings": {"duration": 1, "speed": 4,
        "max_grade": null, "grade_program_id": 2}})");
    // A null is not the same as a missing member: missing gives the default of 1, null gives 0.
    EXPECT_DOUBLE_EQ(nullGrade.settings()->GetMaxGrade(), 0.0);

    const auto speed = ReadKind(Reader::Program, 37, R"({"settings": {"duration": 1, "grade": 2,
        "speed_program_id": 3}})");
    // Both limits fall back to 0.16 when the answer has neither, so the range has no width.
    EXPECT_DOUBLE_EQ(speed.settings()->GetMinSpeedKmh(), 0.16);
    EXPECT_DOUBLE_EQ(speed.settings()->GetMaxSpeedKmh(), 0.16);
    EXPECT_DOUBLE_EQ(speed.settings()->GetGrade(), 2.0);
    EXPECT_EQ(speed.settings()->GetProgramId(), 3);
    EXPECT_DOUBLE_EQ(plain.settings()->GetSpeedKmh(), 5.5);

    // Kind 33 requires its grade; the missing key raises JsonError instead of reading as 0.
    EXPECT_THROW(ReadKind(Reader::Program, 33, R"({"settings": {"duration": 300, "speed": 5.5}})"),
                 kiosk::JsonError);
    // Null settings are an error for kind 30, while the step program of kind 45 accepts them.
    EXPECT_THROW(ReadKind(Reader::Program, 30, R"({"settings": null})"), kiosk::JsonError);
}

TEST(MachineProgramSettings, StepProgramsWithAndWithoutSteps)
{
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

    const auto speeds = ReadKind(Reader::Program, 46, R"({"settings": {"steps": [{"speed": 6.5, "grade": 1.5,
        "HR": 120}]}})");
    // A step has no speed or grade field of its own in use here: the speed goes into Rpm and the
    // grade into Res, with their fractions kept.
    EXPECT_DOUBLE_EQ(speeds.settings()->GetSets()[0]->GetRpm(), 6.5);
    EXPECT_DOUBLE_EQ(speeds.settings()->GetSets()[0]->GetRes(), 1.5);
    EXPECT_EQ(speeds.settings()->GetSets()[0]->GetHR(), 120);

    // Steps are optional for this kind. The list is then empty, and the settings object is still
    // kept whole.
    const auto none = ReadKind(Reader::Program, 46, R"({"settings": {"units": "mph"}})");
    EXPECT_TRUE(none.settings()->GetSets().empty());
    EXPECT_EQ(none.settings()->GetSettingsObject().toJson(), R"({"units":"mph"})");

    // Null settings leave the default units in place, and the kept value is the null itself, which
    // prints as "null".
    const auto null = ReadKind(Reader::Program, 45, R"({"settings": null})");
    EXPECT_EQ(null.settings()->GetUnits(), "km/h");
    EXPECT_EQ(null.settings()->GetSettingsObject().toJson(), "null");
}

// The getters become plain functions so that a case can carry one beside its expected number.
// Returning double lets the integer level and load share one signature.
double Level(const webTrprogSettings &s) { return s.GetLevel(); }
double FirstStepLoad(const webTrprogSettings &s) { return s.GetSets().at(0)->GetLoad(); }

using readertest::ValueCase;

class MachineProgramLevels : public ::testing::TestWithParam<ValueCase>
{
};

// Each case gives an element and the number that must be stored. For kind 26 a level of 6.45 is
// 64.5 tenths and becomes 65, and -2.3 gives -22, which is -23 plus 0.5 with the fraction dropped.
// Kind 28 stores -23 for the same level, and kind 29 turns 4.25, or 42.5 tenths, into 43. A level
// of 1e300 stops at 2147483647, the largest 32-bit int, and a null level is 0.
TEST_P(MachineProgramLevels, TheProgramStoresLevelsInTenths)
{
    readertest::ExpectStored(GetParam());
}

// Kind 26 rounds half up, 27 to 29 and the steps of 45 half away from zero;
// levels saturate, steps stop at zero.
INSTANTIATE_TEST_SUITE_P(
    Program, MachineProgramLevels,
    ::testing::Values(
        ValueCase{"Kind26HalfUp", Reader::Program, 26, R"({"settings": {"duration": 600, "level": 6.45}})", "N",
                  Level, 65},
        ValueCase{"Kind26BelowHalf", Reader::Program, 26, R"({"settings": {"duration": 600, "level": 6.44}})", "N",
                  Level, 64},
        ValueCase{"Kind26NegativeHalfUp", Reader::Program, 26, R"({"settings": {"duration": 600, "level": -2.3}})",
                  "N", Level, -22},
        ValueCase{"Kind27Rounded", Reader::Program, 27, R"({"settings": {"duration": 600, "level": 6.47}})", "N",
                  Level, 65},
        ValueCase{"Kind29HalfAwayFromZero", Reader::Program, 29, R"({"settings": {"duration": 600, "level": 4.25}})",
                  "N", Level, 43},
        ValueCase{"Kind27Zero", Reader::Program, 27, R"({"settings": {"duration": 600, "level": 0}})", "N", Level, 0},
        ValueCase{"Kind28NegativeRounded", Reader::Program, 28,
                  R"({"settings": {"duration": 600, "level": -2.3, "hill_program_id": 1}})", "N", Level, -23},
        ValueCase{"Kind28NegativeUnderHalfATenth", Reader::Program, 28,
                  R"({"settings": {"duration": 600, "level": -0.04, "hill_program_id": 1}})", "N", Level, 0},
        ValueCase{"Kind29Null", Reader::Program, 29, R"({"settings": {"duration": 600, "level": null}})", "N", Level,
                  0},
        ValueCase{"Kind27Saturates", Reader::Program, 27, R"({"settings": {"duration": 600, "level": 1e300}})", "N",
                  Level, 2147483647},
        ValueCase{"Kind26Saturates", Reader::Program, 26, R"({"settings": {"duration": 600, "level": 1e300}})", "N",
                  Level, 2147483647},
        ValueCase{"Kind45Step", Reader::Program, 45, R"({"settings": {"steps": [{"duration": 60, "level": 7.5}]}})",
                  "N", FirstStepLoad, 75},
        ValueCase{"Kind45NegativeStep", Reader::Program, 45,
                  R"({"settings": {"steps": [{"duration": 60, "level": -1}]}})", "N", FirstStepLoad, 0}),
    kiosktest::CaseName{});

// --- Visit readers: the settings by machine group

TEST(MachineProgramsInVisits, SpeedAndGradeMachinesReadWholeNumbers)
{
    // On machine 20 these three readers cut speed and grade to whole numbers, so 5.5 is stored as
    // 5 and 2.5 as 2, though the fields can hold fractions.
    for (const Reader reader : {Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits}) {
        const auto read = ReadKind(reader, 33, R"({"settings": {"duration": 300, "speed": 5.5, "grade": 2.5,
            "HR": 120}})", "N", 20);
        SCOPED_TRACE(Trace(reader, 20));
        EXPECT_EQ(read.settings()->GetDuration(), 300);
        EXPECT_DOUBLE_EQ(read.settings()->GetSpeedKmh(), 5.0);
        EXPECT_DOUBLE_EQ(read.settings()->GetGrade(), 2.0);
        EXPECT_EQ(read.settings()->GetHR(), 120);
    }
    // These two take the duration but leave the grade at 0, although the answer has a grade of 2.
    for (const Reader reader : {Reader::AllVisits, Reader::VisitHistory}) {
        const auto read = ReadKind(reader, 33, R"({"settings": {"duration": 300, "speed": 7.5, "grade": 2}})", "N",
                                   30);
        EXPECT_EQ(read.settings()->GetDuration(), 300);
        EXPECT_EQ(read.settings()->GetGrade(), 0.0);
    }
    // The program keeps the 2.5 for the same kind and machine number, so the cut belongs to the
    // visit readers.
    const auto program = ReadKind(Reader::Program, 33, R"({"settings": {"duration": 300, "speed": 5.5,
        "grade": 2.5}})", "N", 20);
    EXPECT_DOUBLE_EQ(program.settings()->GetGrade(), 2.5);
}

TEST(MachineProgramsInVisits, TheMachineGroupPicksTheBranch)
{
    // The kind and machine are the input; steps and duration are the expected size of the step
    // list and the duration of the record, which is the sum over the steps when steps are read.
    struct Case
    {
        int kind;
        int machine;
        const char *settings;
        size_t steps;
        int duration;
    };
    // Steps of 60, none and 120 make three entries and a total of 180, as a missing duration adds
    // nothing. Kind 45 on machine 30 ignores its step and takes the flat 300. On machine 16 the
    // flat 40 is ignored instead, because kind 45 looks for steps there and finds none. Steps that
    // are no array, like the 5 on machine 0, give an empty list without an error.
    const Case cases[] = {
        // Speed steps on machines 20, 22 and 30; the others read them flat.
        {46, 20, R"({"steps": [{"duration": 60, "speed": 6.5, "grade": 1.5, "HR": 120}, {"duration": 120}]})", 2,
         180},
        {46, 22, R"({"steps": [{"duration": 60}, {"parameter": 2}, {"duration": 120}]})", 3, 180},
        {45, 30, R"({"duration": 300, "steps": [{"duration": 60}]})", 0, 300},
        // Level steps on machines 11, 17 and 16 for both step kinds; 45 only elsewhere.
        {45, 17, R"({"steps": [{"duration": 30, "level": 7.9}]})", 1, 30},
        {46, 11, R"({"steps": [{"duration": 60}, {}, {"duration": 90}]})", 3, 150},
        {46, 16, R"({"steps": []})", 0, 0},
        {45, 5, R"({"steps": [{"duration": 60}, {"duration": 120}, {"level": 3}]})", 3, 180},
        {46, 5, R"({"steps": [{"duration": 60}], "res": 80})", 0, 0},
        {45, 0, R"({"steps": 5})", 0, 0},
        {45, 16, R"({"duration": 40})", 0, 0},
    };
    for (const Case &c : cases) {
        const std::string element = std::string(R"({"settings": )") + c.settings + "}";
        // The choice of branch must be the same for all five readers, so the ten cases make fifty
        // reads.
        for (const Reader reader : kVisitReaders) {
            SCOPED_TRACE(Trace(reader, c.machine) + ", kind " + std::to_string(c.kind));
            const auto read = ReadKind(reader, c.kind, element.c_str(), "N", c.machine);
            EXPECT_EQ(read.settings()->GetSets().size(), c.steps);
            EXPECT_EQ(read.settings()->GetDuration(), c.duration);
        }
    }
}

TEST(MachineProgramsInVisits, StepValues)
{
    // A speed step takes speed, grade, parameter and heart rate. The level of 4 is ignored, so the
    // load stays 0.
    const auto speeds = ReadKind(Reader::LastVisit, 46, R"({"settings": {"steps": [{"duration": 60, "speed": 6.5,
        "grade": 1.5, "parameter": 3, "HR": 120, "level": 4}]}})", "N", 20);
    const webTrprogSet &speed = *speeds.settings()->GetSets().at(0);
    EXPECT_EQ(std::tuple(speed.GetRpm(), speed.GetRes(), speed.GetParameter(), speed.GetHR(), speed.GetLoad()),
              std::tuple(6.5, 1.5, 3.0, 120, 0));
    // A level step is the reverse: level and parameter are taken, heart rate and speed stay 0. The
    // 7.9 is cut to 7 and not turned into tenths, so a load of 7 from a visit and 70 from a
    // program stand for the same level.
    const auto levels = ReadKind(Reader::VisitHistory, 45, R"({"settings": {"steps": [{"duration": 30,
        "level": 7.9, "parameter": 2, "HR": 130, "speed": 4}]}})", "N", 9);
    const webTrprogSet &level = *levels.settings()->GetSets().at(0);
    EXPECT_EQ(std::tuple(level.GetTime(), level.GetLoad(), level.GetParameter(), level.GetHR(), level.GetRpm()),
              std::tuple(30, 7, 2.0, 0, 0.0));
}

TEST(MachineProgramsInVisits, FlatKeysOfTheOtherMachines)
{
    constexpr const char *element = R"({"settings": {"duration": 600, "HR": 120, "level": 5.9, "res": 80,
        "rpm": 60}})";
    // Machine 5 reads the flat keys in these three readers. The level of 5.9 is cut to 5.
    for (const Reader reader : {Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits}) {
        const auto read = ReadKind(reader, 30, element, "N", 5);
        const webTrprogSettings &s = *read.settings();
        EXPECT_EQ(std::tuple(s.GetDuration(), s.GetHR(), s.GetLevel(), s.GetRes(), s.GetRpm()),
                  std::tuple(600, 120, 5, 80, 60));
    }
    // The other two read the duration and leave heart rate and level at 0, though the element is
    // the same.
    for (const Reader reader : {Reader::AllVisits, Reader::VisitHistory}) {
        const auto read = ReadKind(reader, 30, element, "N", 0);
        EXPECT_EQ(std::tuple(read.settings()->GetDuration(), read.settings()->GetHR(), read.settings()->GetLevel()),
                  std::tuple(600, 0, 0));
    }
    // Machine 16 reads whole levels in the last visit; the visit lists ignore them, as machine 17 does.
    EXPECT_EQ(ReadKind(Reader::LastVisit, 29, R"({"settings": {"duration": 600, "level": 5}})", "N", 16)
                  .settings()
                  ->GetLevel(),
              5);
    EXPECT_EQ(ReadKind(Reader::AllVisits, 26, R"({"settings": {"duration": 1200, "level": 8}})", "N", 16)
                  .settings()
                  ->GetLevel(),
              0);
    EXPECT_EQ(ReadKind(Reader::CardUserVisit, 30, R"({"settings": {"duration": 900, "level": 5}})", "N", 17)
                  .settings()
                  ->GetLevel(),
              0);
    // Without a duration machines 5 and 0 read on; the others fail.
    for (const Reader reader : kVisitReaders) {
        // Empty settings are enough on machine 5, but on 22, 11 and 16 the duration is required.
        EXPECT_NO_THROW(ReadKind(reader, 30, R"({"settings": {}})", "N", 5));
        for (const int machine : {22, 11, 16})
            EXPECT_THROW(ReadKind(reader, 30, R"({"settings": {}})", "N", machine), kiosk::JsonError)
                << Trace(reader, machine);
        // The settings object itself is required even on a machine that needs none of its keys.
        EXPECT_THROW(ReadKind(reader, 30, "{}", "N", 5), kiosk::JsonError);
    }
}

TEST(MachineProgramsInVisits, UnitsAndTheKeptSettingsValue)
{
    constexpr const char *element = R"({"settings": {"duration": 60, "units": "mph"}})";
    // The machines stand for the different branches, since units are handled alike in each of
    // them.
    for (const int machine : {11, 16, 5, 0, 20}) {
        for (const Reader reader : kVisitLists) {
            SCOPED_TRACE(Trace(reader, machine));
            const auto read = ReadKind(reader, 26, element, "N", machine);
            // The answer says "mph", yet the list readers report the default. A visit from a list
            // therefore can't tell in which unit its speeds were sent.
            EXPECT_EQ(read.settings()->GetUnits(), "km/h");
            EXPECT_EQ(read.settings()->GetSpeedUnits(), "km/h");
            // A new settings object supplies the expected value, so this holds whatever the
            // default prints as, and shows that nothing of the answer was kept.
            EXPECT_EQ(read.settings()->GetSettingsObject().toJson(), webTrprogSettings().GetSettingsObject().toJson());
        }
        for (const Reader reader : {Reader::LastVisit, Reader::CardUserVisit}) {
            SCOPED_TRACE(Trace(reader, machine));
            const auto read = ReadKind(reader, 26, element, "N", machine);
            EXPECT_EQ(read.settings()->GetUnits(), "mph");
            EXPECT_EQ(read.settings()->GetSpeedUnits(), "mph");
            EXPECT_EQ(read.settings()->GetSettingsObject().toJson(), R"({"duration":60,"units":"mph"})");
        }
    }
    EXPECT_EQ(ReadKind(Reader::LastVisit, 26, R"({"settings": {"duration": 60}})", "N", 5).settings()->GetUnits(),
              "km/h");
}

// --- Visit readers: the results

constexpr const char *kTreadmillResults = R"({"settings": {"duration": 1800}, "results": {"calories": 250,
    "linear_distance": 3.75, "vertical_distance": 120.9, "avg_mets": 4.9, "duration": 1800, "avg_hr": 130,
    "max_hr": 165, "poms": [{"time": 0, "hr": 90, "speed": 4.5, "elevation": 0.5, "watt": 7},
    {"time": 10, "hr": 95}]}})";

// The totals and samples are the same for all five readers except for the average METs. The
// vertical distance of 120.9 is cut to 120, while the linear distance keeps its 3.75.
TEST(MachineProgramsInVisits, SpeedMachineTotalsAndSamples)
{
    for (const Reader reader : kVisitReaders) {
        SCOPED_TRACE(Trace(reader, 20));
        const auto read = ReadKind(reader, 33, kTreadmillResults, "F", 20);
        const webTrprogSettings &s = *read.settings();
        EXPECT_EQ(s.GetCalories(), 250);
        EXPECT_DOUBLE_EQ(s.GetLinearDistance(), 3.75);
        EXPECT_EQ(s.GetVerticalDistance(), 120);
        EXPECT_EQ(s.GetResultDuration(), 1800);
        EXPECT_EQ(std::tuple(s.GetAvgHR(), s.GetMaxHR()), std::tuple(130, 165));
        // Just these two readers take the average METs from a speed machine, cutting 4.9 to 4; in
        // the others the field stays 0.
        const bool readsMets = reader == Reader::AllVisits || reader == Reader::VisitHistory;
        EXPECT_EQ(s.GetAvgMets(), readsMets ? 4.0 : 0.0);
        ASSERT_EQ(s.GetPoms().size(), 2);
        const resultPOMS &first = s.GetPoms()[0];
        const resultPOMS &second = s.GetPoms()[1];
        // The sample's watt of 7 is not read for a speed machine. In the second sample the missing
        // speed and elevation become 0.
        EXPECT_EQ(std::tuple(first.time, first.hr, first.speed_or_level, first.elevation_or_steps_or_rpm, first.watt),
                  std::tuple(0, 90, 4.5, 0.5, 0.0));
        EXPECT_EQ(std::tuple(second.time, second.hr, second.speed_or_level, second.elevation_or_steps_or_rpm,
                             second.watt),
                  std::tuple(10, 95, 0.0, 0.0, 0.0));
    }
}

TEST(MachineProgramsInVisits, LevelMachineSamples)
{
    // The expected sample is given in the order time, heart rate, speed or level, elevation or
    // steps or rpm, and watt. What the two shared fields hold depends on the machine, so a sample
    // can't be understood without it.
    struct Case
    {
        int machine;
        const char *sample;
        resultPOMS expected;
    };
    // Machine 16 puts its steps in the shared field and ignores rpm; 11, 17 and 5 put rpm there
    // and ignore steps. Level, rpm and watt are cut to whole numbers, as with 3.7, 62.8 and 99.9
    // on machine 17. A key the sample lacks gives 0.
    const Case cases[] = {
        {11, R"({"time": 5, "hr": 120, "rpm": 62})", {5, 120, 0, 62, 0}},
        {17, R"({"time": 5, "hr": 120, "level": 3.7, "rpm": 62.8, "watt": 99.9, "steps": 4})", {5, 120, 3, 62, 99}},
        {16, R"({"time": 5, "hr": 100, "level": 3.7, "steps": 55, "watt": 120.6, "rpm": 9})", {5, 100, 3, 55, 120}},
        {16, R"({"time": 5, "hr": 120, "steps": 48})", {5, 120, 0, 48, 0}},
        {5, R"({"time": 5, "hr": 100, "level": 2, "rpm": 70, "watt": 110, "speed": 9})", {5, 100, 2, 70, 110}},
    };
    for (const Case &c : cases) {
        // The totals hold every key that some reader or machine in this test requires, so one
        // element works for all pairs and the samples alone vary.
        const std::string element = std::string(R"({"settings": {"duration": 60}, "results": {"calories": 1,
            "vertical_distance": 1, "linear_distance": 1, "avg_mets": 1, "max_mets": 1, "max_watt": 1,
            "duration": 1, "avg_hr": 1, "max_hr": 1, "poms": [)") + c.sample + "]}}";
        for (const Reader reader : kVisitReaders) {
            SCOPED_TRACE(Trace(reader, c.machine) + " " + c.sample);
            // "U" counts as performed, like "F", so the results are read.
            const auto read = ReadKind(reader, 26, element.c_str(), "U", c.machine);
            // The sample is indexed on the next line, so an empty list has to end the test here.
            ASSERT_EQ(read.settings()->GetPoms().size(), 1);
            const resultPOMS &s = read.settings()->GetPoms()[0];
            EXPECT_EQ(std::tuple(s.time, s.hr, s.speed_or_level, s.elevation_or_steps_or_rpm, s.watt),
                      std::tuple(c.expected.time, c.expected.hr, c.expected.speed_or_level,
                                 c.expected.elevation_or_steps_or_rpm, c.expected.watt));
        }
    }
}

TEST(MachineProgramsInVisits, WattAndMetTotals)
{
    const auto stepper = ReadKind(Reader::AllVisits, 26, R"({"settings": {"duration": 60}, "results": {
        "calories": 300, "vertical_distance": -3.7, "avg_mets": 4.8, "max_mets": 7.25, "max_watt": 210,
        "avg_watt": 150.5, "duration": 60, "avg_hr": 120, "max_hr": 150, "linear_distance": 9}})", "F", 16);
    const webTrprogSettings &s = *stepper.settings();
    // Cutting toward zero makes -3.7 into -3, not -4.
    EXPECT_EQ(s.GetVerticalDistance(), -3);
    EXPECT_EQ(s.GetAvgMets(), 4.0);
    // The two MET totals are treated differently: the maximum keeps its 7.25, while the average of
    // 4.8 is cut to 4.
    EXPECT_EQ(s.GetMaxMets(), 7.25);
    EXPECT_EQ(std::tuple(s.GetMaxWatt(), s.GetAvgWatt()), std::tuple(210, 150));
    // The answer has a linear distance of 9, but machine 16 does not take it.
    EXPECT_EQ(s.GetLinearDistance(), 0.0);

    const auto other = ReadKind(Reader::ProgramVisits, 31, R"({"settings": {}, "results": {"calories": 1,
        "linear_distance": 2.5, "max_watt": 3, "max_mets": 4.9, "avg_mets": 4.9, "duration": 5, "avg_hr": 6,
        "max_hr": 7}})", "F", 8);
    EXPECT_DOUBLE_EQ(other.settings()->GetLinearDistance(), 2.5);
    EXPECT_EQ(other.settings()->GetMaxMets(), 4.9);
    // The program visits leave the average METs at 0 although the answer has 4.9; the average watt
    // is 0 because the answer has none.
    EXPECT_EQ(other.settings()->GetAvgMets(), 0.0);
    EXPECT_EQ(other.settings()->GetAvgWatt(), 0);
}

// One element with the readers that must take it. A reader outside acceptedBy is expected to raise
// JsonError, so each case tests both sides.
struct AcceptCase
{
    const char *what;
    int kind;
    int machine;
    const char *element;
    const char *status;
    kiosk::ReaderSet acceptedBy;
};

constexpr kiosk::ReaderSet kNone{};
constexpr kiosk::ReaderSet kAll = kiosk::kResultReaders;

TEST(MachineProgramsInVisits, WhichReadersAcceptWhichResults)
{
    // The required keys depend on reader and machine together. On machine 5 the last visit and the
    // history take empty results, while the other three refuse them. Without the average METs, a
    // speed machine is refused by the history and by all visits, the two that read that key.
    // Machine 16 can do without the average watt but not the maximum. One sample without a heart
    // rate fails the whole activity, even if the sample before it is complete.
    const AcceptCase cases[] = {
        {"other machine, empty results", 26, 5, R"({"settings": {}, "results": {}})", "F",
         {Reader::LastVisit, Reader::VisitHistory}},
        {"other machine, no avg_mets", 26, 0, R"({"settings": {}, "results": {"calories": 1,
            "linear_distance": 1, "max_watt": 1, "max_mets": 1, "duration": 1, "avg_hr": 1, "max_hr": 1}})",
         "F", {Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits, Reader::VisitHistory}},
        {"speed machine, no avg_mets", 33, 22, R"({"settings": {"duration": 1}, "results": {"calories": 1,
            "linear_distance": 1, "vertical_distance": 1, "duration": 1, "avg_hr": 1, "max_hr": 1}})",
         "F", {Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits}},
        {"stepper, no avg_watt", 26, 16, R"({"settings": {"duration": 1}, "results": {"calories": 1,
            "vertical_distance": 1, "avg_mets": 1, "max_mets": 1, "max_watt": 1, "duration": 1, "avg_hr": 1,
            "max_hr": 1}})",
         "F", kAll},
        {"stepper, no max_watt", 26, 16, R"({"settings": {"duration": 1}, "results": {"calories": 1,
            "vertical_distance": 1, "avg_mets": 1, "max_mets": 1, "duration": 1, "avg_hr": 1, "max_hr": 1}})",
         "F", kNone},
        {"bike sample without hr", 26, 11, R"({"settings": {"duration": 1}, "results": {"calories": 1,
            "vertical_distance": 1, "duration": 1, "avg_hr": 1, "max_hr": 1, "poms": [{"time": 1, "hr": 2},
            {"time": 2}]}})",
         "F", kNone},
        {"results null", 33, 30, R"({"settings": {"duration": 1}, "results": null})", "F", kNone},
        {"not performed without results", 33, 30, R"({"settings": {"duration": 1}})", "N", kAll},
        {"lower-case n is performed", 33, 30, R"({"settings": {"duration": 1}})", "n", kNone},
        {"empty samples", 26, 17, R"({"settings": {"duration": 1}, "results": {"calories": 1,
            "vertical_distance": 1, "duration": 1, "avg_hr": 1, "max_hr": 1, "poms": []}})",
         "F", kAll},
    };
    for (const AcceptCase &c : cases) {
        for (const Reader reader : kVisitReaders) {
            SCOPED_TRACE(std::string(c.what) + ", " + Trace(reader, c.machine));
            // The throw must be a JsonError; another exception type fails the case too.
            if (c.acceptedBy.contains(reader)) {
                EXPECT_NO_THROW(ReadKind(reader, c.kind, c.element, c.status, c.machine));
            } else {
                EXPECT_THROW(ReadKind(reader, c.kind, c.element, c.status, c.machine), kiosk::JsonError);
            }
        }
    }
}

// With status "N" the results are ignored even when the answer has them: the 9 calories and the
// sample are not stored. The plan is still read, so the duration is the 60 of its one step.
TEST(MachineProgramsInVisits, NotPerformedKeepsThePlanWithoutResults)
{
    for (const Reader reader : kVisitReaders) {
        const auto read = ReadKind(reader, 45, R"({"settings": {"steps": [{"duration": 60, "level": 3}]},
            "results": {"calories": 9, "poms": [{"time": 1, "hr": 2}]}})", "N", 11);
        EXPECT_EQ(read.settings()->GetDuration(), 60);
        EXPECT_EQ(read.settings()->GetCalories(), 0);
        EXPECT_TRUE(read.settings()->GetPoms().isEmpty());
    }
}

}

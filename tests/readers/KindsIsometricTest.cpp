/*
 * Runs the reader for kind 12 on short inline answers and checks the list of performances it
 * builds. The fixture puts one activity with two arm positions in the global catalogue, and its
 * Read helper makes a new activity of that id, reads the element into it and returns the list. The
 * sequence in the settings fixes the number and order of entries; defaults, arm names and
 * measurements are then matched to them by name or id. Most cases turn on how the program and last
 * visit readers differ, and on the status that decides whether results are read.
 */
#include "ReaderTestSupport.h"

#include "platform/JsonNode.h"

// The isometric test (kind 12) in the training program and the last visit.

using kiosk::ActivityFate;
using kiosk::Reader;

namespace {

constexpr int kRig = 70; // an isometric activity with two lever-arm positions

class Isometric : public readertest::CatalogueFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the rig is added after whatever that set-up does and is
        // there when the test body starts.
        CatalogueFixture::SetUp();
        webAvailable_Activity entry;
        entry.SetId(kRig);
        entry.SetActivityType(12);
        for (const auto &[id, name] : {std::pair{1, "Arm 60 cm"}, std::pair{2, "Arm 70 cm"}}) {
            ArmSettings arm;
            arm.id = id;
            arm.name = QString::fromUtf8(name);
            entry.GetArmSettings().append(arm);
        }
        // The map stores a copy, so the arms have to be appended before this assignment. The key
        // is the id that Read gives its activity, which is how the arm names are found.
        gAvailableActivities[kRig] = entry;
    }

    // The first of a sequence, "a", which no default names: nothing set but its place.
    static void ExpectUndefaultedFirst(const QList<IsometricPerformances> &list)
    {
        // Sequence numbers count from 1 while the list is indexed from 0.
        EXPECT_EQ(list[0].sequence_number, 1);
        EXPECT_EQ(list[0].performance_key, "a");
        EXPECT_EQ(list[0].number_of_measurements, 0);
        EXPECT_EQ(list[0].arm_position_m, 0);
        EXPECT_EQ(list[0].arm_position_name, "");
    }

    // Returns the list by value, so it outlives the activity made here. A JsonError passes through
    // to the caller, which lets the tests wrap Read in EXPECT_THROW. The default status "N" means
    // not performed.
    static QList<IsometricPerformances> Read(Reader reader, const char *element, const char *status = "N")
    {
        auto activity = std::make_unique<webTrProgActivity>();
        activity->SetActivity(kRig);
        activity->SetStatus(QString::fromUtf8(status));
        const kiosk::JsonDocument json = readertest::Json(element);
        // EXPECT is used because an ASSERT can't stand in a function that returns a value.
        EXPECT_EQ(kiosk::ReadActivityByKind(reader, 12, json.root(), *activity), ActivityFate::Added);
        return activity->GetSettings()->GetIsometricPerformances();
    }
};

TEST_F(Isometric, DefaultsApplyByPositionInTheSequence)
{
    for (const Reader reader : {Reader::Program, Reader::LastVisit}) {
        // A default is found by its name and lands where the sequence puts that name: "b" comes
        // second, so entry 1 gets number 2, three measurements and arm 2, which the catalogue
        // calls "Arm 70 cm".
        const auto list = Read(reader, R"({"settings": {"performances_sequence": ["a", "b"],
            "performances_defaults": {"b": {"number_of_measurements": 3, "arm_position_m": 2}}}})");
        ASSERT_EQ(list.size(), 2);
        ExpectUndefaultedFirst(list);
        EXPECT_EQ(list[1].sequence_number, 2);
        EXPECT_EQ(list[1].performance_key, "b");
        EXPECT_EQ(list[1].number_of_measurements, 3);
        EXPECT_EQ(list[1].arm_position_m, 2);
        EXPECT_EQ(list[1].arm_position_name, "Arm 70 cm");
    }
}

TEST_F(Isometric, TheProgramTakesTheArmOnlyWithANumberOfMeasurements)
{
    const char *element = R"({"settings": {"performances_sequence": ["push"],
        "performances_defaults": {"push": {"arm_position_m": 1}}}})";
    // One element, two outcomes: the default has an arm but no number of measurements, so the
    // program leaves the arm at 0 and the last visit takes arm 1.
    const auto program = Read(Reader::Program, element);
    EXPECT_EQ(program[0].arm_position_m, 0);
    EXPECT_EQ(program[0].arm_position_name, "");
    const auto visit = Read(Reader::LastVisit, element);
    EXPECT_EQ(visit[0].arm_position_m, 1);
    EXPECT_EQ(visit[0].arm_position_name, "Arm 60 cm");
}

TEST_F(Isometric, AnArmTheCatalogueDoesNotHoldHasNoName)
{
    const auto list = Read(Reader::Program, R"({"settings": {"performances_sequence": ["push"],
        "performances_defaults": {"push": {"number_of_measurements": 2, "arm_position_m": 9}}}})");
    // The id from the answer is kept even though the catalogue holds just arms 1 and 2; the name
    // alone stays empty.
    EXPECT_EQ(list[0].arm_position_m, 9);
    EXPECT_EQ(list[0].arm_position_name, "");
}

struct NameCase
{
    const char *sequenceName;
    const char *defaultsName;
    bool matches;
};

// WithParamInterface adds the parameter to the existing fixture, so the rig is set up again for
// each name case.
class IsometricNames : public Isometric, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(IsometricNames, MatchOnlyWithASCIILettersCaseless)
{
    const NameCase &c = GetParam();
    // The names are pasted into the JSON as they are, so a case must not contain a quote or a
    // backslash. The second name is the key in both the defaults and the results, which tests both
    // lookups at once.
    const std::string element = std::string(R"({"settings": {"performances_sequence": [")") + c.sequenceName
                                + R"("], "performances_defaults": {")" + c.defaultsName
                                + R"(": {"number_of_measurements": 4}}}, "results": {"performances": {")"
                                + c.defaultsName + R"(": {"measurements": [7]}}}})";
    for (const Reader reader : {Reader::Program, Reader::LastVisit}) {
        const auto list = Read(reader, element.c_str(), "F");
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].number_of_measurements, c.matches ? 4 : 0);
        // The program does not read results, so the measurements are checked for the last visit
        // alone.
        if (reader == Reader::LastVisit) {
            EXPECT_EQ(list[0].measurements.size(), c.matches ? 1 : 0);
        }
    }
}

// Only A to Z fold: the umlaut pair differs in case and does not match. Nothing is trimmed, a
// shorter name is not accepted as a prefix, and underscore and hyphen stay distinct.
INSTANTIATE_TEST_SUITE_P(Names, IsometricNames,
                         ::testing::Values(NameCase{"press", "press", true}, NameCase{"Press", "pRESS", true},
                                           NameCase{"Leg-Press 2", "leg-press 2", true},
                                           NameCase{"\u00c4ly", "\u00e4ly", false}, NameCase{"press", "press ", false},
                                           NameCase{"press", "pres", false}, NameCase{"a_b", "a-b", false}));

TEST_F(Isometric, TheFirstOfSeveralMatchingMembersWins)
{
    // Both members match "Pull" when case is ignored; the one written first in the answer supplies
    // the 2.
    const auto list = Read(Reader::LastVisit, R"({"settings": {"performances_sequence": ["Pull"],
        "performances_defaults": {"pull": {"number_of_measurements": 2}, "PULL": {"number_of_measurements": 5}}}})");
    EXPECT_EQ(list[0].number_of_measurements, 2);
}

TEST_F(Isometric, APerformedVisitReadsTheMeasurementsOfEachPerformance)
{
    // "A" serves both places of "a". "c" has no measurements and "d" no member, so their lists are
    // empty, and "x" adds no entry because the sequence lacks it. Fractions are cut toward zero:
    // 12.7 gives 12 and -4.9 gives -4.
    const auto list = Read(Reader::LastVisit, R"({"settings": {"performances_sequence": ["a", "b", "a", "c", "d"]},
        "results": {"performances": {"A": {"measurements": [12.7, 30, -4.9]}, "b": {"measurements": []},
        "c": {"other": 1}, "x": {"measurements": [1]}}}})", "U");
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].measurements, (QList<int>{12, 30, -4}));
    EXPECT_TRUE(list[1].measurements.isEmpty());
    EXPECT_EQ(list[2].measurements, (QList<int>{12, 30, -4}));
    EXPECT_TRUE(list[3].measurements.isEmpty());
    EXPECT_TRUE(list[4].measurements.isEmpty());
}

TEST_F(Isometric, ResultsAreReadOnlyWhenPerformedAndThenRequired)
{
    const char *withResults = R"({"settings": {"performances_sequence": ["a"]},
        "results": {"performances": {"a": {"measurements": [5]}}}})";
    const char *withoutResults = R"({"settings": {"performances_sequence": ["a"]}})";
    EXPECT_TRUE(Read(Reader::LastVisit, withResults, "N")[0].measurements.isEmpty());
    EXPECT_TRUE(Read(Reader::LastVisit, withoutResults, "N")[0].measurements.isEmpty());
    // The status is compared exactly: lower-case "n" is not "N" and counts as performed.
    EXPECT_EQ(Read(Reader::LastVisit, withResults, "n")[0].measurements, QList<int>{5});
    EXPECT_TRUE(Read(Reader::Program, withResults, "F")[0].measurements.isEmpty());
    // An empty results object is enough for a performed activity; leaving the member out
    // altogether raises JsonError.
    EXPECT_TRUE(Read(Reader::LastVisit, R"({"settings": {"performances_sequence": ["a"]}, "results": {}})", "F")[0]
                    .measurements.isEmpty());
    EXPECT_THROW(Read(Reader::LastVisit, withoutResults, "F"), kiosk::JsonError);
    // Without a sequence there is nothing to measure, but the results must still be there.
    EXPECT_TRUE(Read(Reader::LastVisit, R"({"settings": {}, "results": {}})", "F").isEmpty());
    EXPECT_THROW(Read(Reader::LastVisit, R"({"settings": {}})", "F"), kiosk::JsonError);
}

TEST_F(Isometric, SettingsAreRequired)
{
    for (const Reader reader : {Reader::Program, Reader::LastVisit}) {
        auto activity = std::make_unique<webTrProgActivity>();
        const kiosk::JsonDocument json = readertest::Json(R"({"results": {}})");
        EXPECT_THROW(kiosk::ReadActivityByKind(reader, 12, json.root(), *activity), kiosk::JsonError);
    }
}

TEST_F(Isometric, SequenceWithDefaultsMatchedByName)
{
    // The default of "a" has an arm but no count, so both entries of "a" stay unset. "Press" finds
    // "press", the default of "b" goes unused, and the 7 given for "x" is no object, which leaves
    // its count at 0 without an error.
    const auto list = Read(Reader::Program, R"({"settings": {
        "performances_sequence": ["a", "Press", "a", "x"],
        "performances_defaults": {"b": {"number_of_measurements": 9}, "press": {"number_of_measurements": 3,
        "arm_position_m": 2}, "a": {"arm_position_m": 5.9}, "x": 7}}})");
    ASSERT_EQ(list.size(), 4);
    // The program takes the arm only from a default with a number of measurements.
    ExpectUndefaultedFirst(list);
    EXPECT_EQ(list[1].sequence_number, 2);
    EXPECT_EQ(list[1].number_of_measurements, 3);
    EXPECT_EQ(list[1].arm_position_name, "Arm 70 cm");
    EXPECT_EQ(list[2].arm_position_m, 0);
    EXPECT_EQ(list[3].number_of_measurements, 0);
}

}

/*
 * Checks how several readers turn the JSON of one activity into webTrprogSettings for kinds 1 and
 * 6. A test hands a reader, a kind and an element to ReadKind, sometimes with a status letter, and
 * looks at the fate and settings that come back. Planned sets are reached through GetSets and
 * performed ones through GetResults, so the two can be checked apart. Where readers differ, the
 * same element often goes through two of them, and a required key that is missing shows as a
 * JsonError.
 */
#include "ReaderTestSupport.h"

#include "platform/JsonNode.h"

// Strength exercises (kind 1) and the initial load test (6): where the readers
// part ways on their keys.

using kiosk::ActivityFate;
using kiosk::Reader;
using readertest::ReadKind;

namespace {

TEST(StrengthSettings, ProgramDefaultsForUnitsPrecAndRest)
{
    const auto read = ReadKind(Reader::Program, 1, R"({"settings": {"sets": [{"load": 40, "reps": 10, "HR": 0}]}})");
    ASSERT_EQ(read.fate, ActivityFate::Added);
    const webTrprogSettings &s = *read.settings();
    // The settings hold nothing but sets, so units, prec and rest come from the reader's
    // fallbacks: kg, 1 and 0.
    EXPECT_EQ(s.GetUnits(), "kg");
    EXPECT_EQ(s.GetPrec(), 1);
    EXPECT_EQ(s.GetRest(), 0);
    ASSERT_EQ(s.GetSets().size(), 1u);
    EXPECT_EQ(s.GetSets()[0]->GetLoad(), 40);
    EXPECT_EQ(s.GetSets()[0]->GetReps(), 10);
    EXPECT_EQ(s.GetSets()[0]->GetUpdate(), 0);
    EXPECT_TRUE(s.GetResults().empty());
}

TEST(StrengthSettings, SetValuesAreWholeGramsAndTheLoadStepIsOptional)
{
    const auto read = ReadKind(Reader::Program, 1, R"({"settings": {"units": "lb", "prec": 2, "rest": 90, "sets": [
        {"load": 52500.7, "reps": 8.9, "HR": 120, "update": 2500}, {"load": -1.5, "reps": 3, "HR": null}]}})");
    const webTrprogSettings &s = *read.settings();
    EXPECT_EQ(s.GetUnits(), "lb");
    EXPECT_EQ(s.GetPrec(), 2);
    EXPECT_EQ(s.GetRest(), 90);
    ASSERT_EQ(s.GetSets().size(), 2u);
    // Fractions are cut toward zero, not rounded: 52500.7 gives 52500 and 8.9 gives 8. The second
    // set's -1.5 gives -1, where rounding down would give -2, and a negative load is accepted.
    EXPECT_EQ(s.GetSets()[0]->GetLoad(), 52500);
    EXPECT_EQ(s.GetSets()[0]->GetReps(), 8);
    EXPECT_EQ(s.GetSets()[0]->GetHR(), 120);
    EXPECT_EQ(s.GetSets()[0]->GetUpdate(), 2500);
    EXPECT_EQ(s.GetSets()[1]->GetLoad(), -1);
    // HR is present but null, which reads as 0 instead of throwing.
    EXPECT_EQ(s.GetSets()[1]->GetHR(), 0);
}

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

TEST_P(PrecByReader, ZeroBecomesOneOnlyWhereTheReaderSaysSo)
{
    const PrecCase &c = GetParam();
    const auto read = ReadKind(c.reader, c.kind, c.element);
    ASSERT_NE(read.settings(), nullptr);
    EXPECT_EQ(read.settings()->GetPrec(), c.prec);
}

// For kind 1 the program and the last visit turn a prec of 0 into 1, while the card user visit and
// the template keep 0. The template still gives 1 when the key is missing, so a missing prec and a
// zero one must stay separate cases there. Kind 6 keeps 0 even in the program reader, so the rule
// depends on the kind as well as on the reader.
INSTANTIATE_TEST_SUITE_P(
    Readers, PrecByReader,
    ::testing::Values(
        PrecCase{Reader::Program, 1, R"({"settings": {"prec": 0, "sets": []}})", 1},
        PrecCase{Reader::LastVisit, 1, R"({"settings": {"prec": 0, "sets": []}})", 1},
        PrecCase{Reader::CardUserVisit, 1, R"({"settings": {"units": "kg", "prec": 0, "sets": []}})", 0},
        PrecCase{Reader::Template, 1, R"({"settings_template": {"units": "kg", "prec": 0, "rest": 0, "sets": []}})", 0},
        PrecCase{Reader::Template, 1, R"({"settings_template": {"units": "kg", "rest": 0, "sets": []}})", 1},
        PrecCase{Reader::Program, 6, R"({"settings": {"units": "kg", "prec": 0, "init_load": 5000}})", 0}));

TEST(StrengthSettings, CardUserRequiresUnitsWhereTheLastVisitGivesKg)
{
    const char *element = R"({"settings": {"sets": []}})";
    EXPECT_EQ(ReadKind(Reader::LastVisit, 1, element).settings()->GetUnits(), "kg");
    EXPECT_THROW(ReadKind(Reader::CardUserVisit, 1, element), kiosk::JsonError);
}

TEST(StrengthSettings, CardUserReadsTheRestLikeTheLastVisit)
{
    // The last visit throws for status F when results are missing, so the element carries an empty
    // results list to get as far as the rest check.
    const char *element = R"({"settings": {"units": "kg", "prec": 1, "rest": 75, "sets": []}, "results": {"sets": []}})";
    EXPECT_EQ(ReadKind(Reader::CardUserVisit, 1, element, "F").settings()->GetRest(), 75);
    EXPECT_EQ(ReadKind(Reader::LastVisit, 1, element, "F").settings()->GetRest(), 75);
}

TEST(StrengthSettings, TemplateReadsItsOwnObjectWithRequiredRestAndRepsCondition)
{
    const auto read = ReadKind(Reader::Template, 1, R"({"settings_template": {"units": "kg", "rest": 60,
        "sets": [{"load": 1000, "reps": 5, "HR": 0, "reps_cond": 2}]}})");
    ASSERT_EQ(read.fate, ActivityFate::Added);
    EXPECT_EQ(read.settings()->GetRest(), 60);
    EXPECT_EQ(read.settings()->GetSets()[0]->GetRepsCond(), 2);
    EXPECT_EQ(read.settings()->GetSets()[0]->GetUpdate(), 0);
    // Both rest and prec are missing, but this reader falls back to 1 for prec, so the throw comes
    // from rest. The program reader gives 0 for the same gap.
    EXPECT_THROW(ReadKind(Reader::Template, 1, R"({"settings_template": {"units": "kg", "sets": []}})"),
                 kiosk::JsonError);
}

TEST(StrengthResults, PerformedSetsAreReadOnlyForAPerformedActivity)
{
    // Planned and performed values differ (1000 against 1500, 10 against 9), so mixing up the two
    // lists would fail the test. A performed set takes its heart rate from max_hr, where a planned
    // one uses HR.
    const char *element = R"({"settings": {"sets": [{"load": 1000, "reps": 10, "HR": 0}]},
        "results": {"sets": [{"load": 1500, "reps": 9, "max_hr": 150, "update": 500}]}})";
    const auto performed = ReadKind(Reader::LastVisit, 1, element, "U");
    ASSERT_EQ(performed.settings()->GetResults().size(), 1u);
    const webTrprogSet &set = *performed.settings()->GetResults()[0];
    EXPECT_EQ(set.GetLoad(), 1500);
    EXPECT_EQ(set.GetReps(), 9);
    EXPECT_EQ(set.GetHR(), 150);
    EXPECT_EQ(set.GetUpdate(), 500);

    const auto notPerformed = ReadKind(Reader::LastVisit, 1, R"({"settings": {"sets": []}})", "N");
    EXPECT_EQ(notPerformed.fate, ActivityFate::Added);
    EXPECT_TRUE(notPerformed.settings()->GetResults().empty());
    // The element that was accepted with N throws with F, because a performed strength activity
    // must carry results.
    EXPECT_THROW(ReadKind(Reader::LastVisit, 1, R"({"settings": {"sets": []}})", "F"), kiosk::JsonError);
    // Only "N" is the not-performed status.
    EXPECT_THROW(ReadKind(Reader::LastVisit, 1, R"({"settings": {"sets": []}})", "n"), kiosk::JsonError);
}

TEST(StrengthResults, MaxHeartRateIsOptionalInTheLastVisitAndRequiredForTheCardUser)
{
    const char *element = R"({"settings": {"units": "kg", "prec": 1, "sets": []},
        "results": {"sets": [{"load": 1500, "reps": 9}]}})";
    EXPECT_EQ(ReadKind(Reader::LastVisit, 1, element, "F").settings()->GetResults()[0]->GetHR(), 0);
    // Units and prec are given, so max_hr is the key this reader misses.
    EXPECT_THROW(ReadKind(Reader::CardUserVisit, 1, element, "F"), kiosk::JsonError);
}

TEST(StrengthResults, TheProgramReaderReadsNoResults)
{
    // Status U makes the last visit read results, so the empty list below is due to the program
    // reader and not to the status.
    const auto read = ReadKind(Reader::Program, 1, R"({"settings": {"sets": []}, "results": {"sets": [
        {"load": 1, "reps": 1}]}})", "U");
    EXPECT_TRUE(read.settings()->GetResults().empty());
}

TEST(InitialLoadSettings, EveryKeyIsRequired)
{
    const auto read = ReadKind(Reader::Program, 6, R"({"settings": {"units": "kg", "prec": 2, "init_load": 20000}})");
    EXPECT_EQ(read.settings()->GetUnits(), "kg");
    EXPECT_EQ(read.settings()->GetInitLoad(), 20000);
    // Only init_load is left out, so the throw comes from that key.
    EXPECT_THROW(ReadKind(Reader::Program, 6, R"({"settings": {"units": "kg", "prec": 2}})"), kiosk::JsonError);
    // The last visit has no block for it: added without settings.
    EXPECT_EQ(ReadKind(Reader::LastVisit, 6, "{}").settings(), nullptr);
}

}

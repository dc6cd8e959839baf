/*
 * Feeds small JSON activity elements to the readers and checks either the outcome or one stored
 * number. Two parameterized tables carry most of the cases: a row of the first says whether
 * ReadKind returns an added activity or throws JsonError, and a row of the second names a getter
 * function and the value it must return. The rows share the JSON constants above their table, so a
 * change to one constant can touch several readers at once. The plain tests at the end check what
 * one number cannot show: the order of steps and samples, and the defaults of keys that may be
 * absent.
 */
#include "ReaderTestSupport.h"

#include "platform/JsonNode.h"
#include "common/NamedCase.h"

// The step programs of bikes, treadmills and climbers and the heart-rate zone
// exercise in every reader that meets them: where the readers part ways on a
// key, what each accepts and what it stores.

using kiosk::Reader;
using readertest::ReadKind;

namespace {

using S = webTrprogSettings;

// The treadmill increment test loops over this array, so a further list reader is covered there
// once it is added here. The array order test spells out its own list, because it also takes the
// two single-visit readers.
constexpr Reader kVisitLists[] = {Reader::ProgramVisits, Reader::AllVisits, Reader::VisitHistory};

// ---- What each reader accepts ----

struct AcceptCase : readertest::KindCase
{
    // A row is one flat brace list that fills the base's fields first, so this flag is its last
    // item. A row that leaves it out gets false and therefore expects a throw.
    bool accepted;
};

// The fixture holds no state. It ties the row type to the test, and its name must match the one
// given to the instantiation below.
class CardioAcceptance : public ::testing::TestWithParam<AcceptCase>
{
};

TEST_P(CardioAcceptance, ReadsOrRejectsTheActivity)
{
    // The row is passed on to ReadKind as the KindCase it derives from, so the flag decides the
    // expectation here and does not reach the reader.
    const AcceptCase &c = GetParam();
    if (c.accepted) {
        // An exception thrown here fails the row, so an accepted element must be read to its end
        // and not merely started.
        const auto read = ReadKind(c);
        EXPECT_EQ(read.fate, kiosk::ActivityFate::Added);
        // Checks that settings exist, not what they contain; the stored values are the concern of
        // CardioValues.
        EXPECT_NE(read.settings(), nullptr);
    } else {
        // Another exception type, or no exception, fails the row. A reader that skips a bad
        // element silently does not count as rejecting it.
        EXPECT_THROW(ReadKind(c), kiosk::JsonError);
    }
}

// The step is complete, which leaves the absent "results" as the one thing a reader can object to.
// The rows vary the status around it.
constexpr const char *kBikeNoResults = R"({"settings": {"units": "W", "pofm": 2, "steps": [
    {"rpm": 60, "res": 100, "time": 60, "HR": 120}]}})";
// Here "results" is present but has neither totals nor "poms", which separates readers that ask
// for the object from those that also ask for its keys.
constexpr const char *kBikeEmptyResults = R"({"settings": {"units": "W", "pofm": 2, "steps": []}, "results": {}})";
constexpr const char *kBikeNullResults = R"({"settings": {"units": "W", "pofm": 2, "steps": []}, "results": null})";
// The sample has its four keys, so a rejection can come only from the absent totals.
constexpr const char *kBikeNoTotals = R"({"settings": {"units": "W", "pofm": 2, "steps": []},
    "results": {"poms": [{"HR": 120, "res": 100, "rpm": 60, "time": 10}]}})";
// The step lacks nothing but "HR". As "results" is absent too, its rows use "N", so that a throw
// points to the step.
constexpr const char *kBikeStepWithoutHR = R"({"settings": {"units": "W", "pofm": 2, "steps": [
    {"rpm": 60, "res": 100, "time": 60}]}})";
// Both totals are given, so the sample without "time" is the sole cause of the throw. Optional
// samples may be absent as a whole, but one that is present must be complete.
constexpr const char *kBikeSampleWithoutTime = R"({"settings": {"units": "W", "pofm": 2, "steps": []},
    "results": {"total_calories": 1, "total_distance": 1, "poms": [{"HR": 120, "res": 100, "rpm": 60}]}})";
constexpr const char *kTreadmillNoResults = R"({"settings": {"units": "km/h", "pofm": 2, "steps": [
    {"speed": 8, "elevation": 1, "time": 60, "HR": 120}]}})";
constexpr const char *kTreadmillStepWithoutHR = R"({"settings": {"units": "km/h", "pofm": 2, "steps": [
    {"speed": 8, "elevation": 1, "time": 60}]}})";
constexpr const char *kTreadmillEmptyResults = R"({"settings": {"units": "km/h", "pofm": 2, "steps": []},
    "results": {}})";
// Climber steps use "rate" and "duration" where the bike uses "res" and "time"; the readers store
// them through the same step getters.
constexpr const char *kRateNoResults = R"({"settings": {"pofm": 2, "steps": [{"rate": 2.5, "duration": 60,
    "HR": 120}]}})";
// The empty "steps" array is valid, so the missing "poms" is what gets this element rejected.
constexpr const char *kRateNoPoms = R"({"settings": {"pofm": 2, "steps": []}, "results": {}})";
// Leaves out "pofm" and "steps" together, while "results" is complete, so the outcome depends on
// the settings alone.
constexpr const char *kRateEmptySettings = R"({"settings": {}, "results": {"poms": []}})";
// The step object exists but has no keys at all, which tests the keys of a step apart from those
// of the settings around it.
constexpr const char *kRateEmptyStep = R"({"settings": {"pofm": 1, "steps": [{}]}, "results": {"poms": []}})";
constexpr const char *kZoneNoResults = R"({"settings": {}})";
// A null "settings" still counts as a present key and is accepted for the zone, whereas the
// element without the key, kNoSettings, is rejected.
constexpr const char *kZoneNullResults = R"({"settings": null, "results": null})";
constexpr const char *kZoneNoPoms = R"({"settings": {}, "results": {"total_calories": 3}})";
// Carries the same defect as kBikeSampleWithoutTime, to show that optional "poms" do not make the
// keys of a sample optional.
constexpr const char *kZoneSampleWithoutTime = R"({"settings": {}, "results": {"poms": [
    {"HR": 120, "res": 100, "rpm": 60}]}})";
// Shared by zone and bike rows. The key "settings" itself is missing, and even the status "N" does
// not excuse that.
constexpr const char *kNoSettings = R"({"results": {"poms": []}})";

// The bike rows use 13, 15, 16 and 17, the treadmill rows 14, the climber rows 47 and the zone
// rows 59; the number has to fit the keys of the element. Status is compared by case: LastVisit
// accepts kBikeNoResults with "N" and throws with "n". GoogleTest needs a distinct name for each
// row of an instantiation.
INSTANTIATE_TEST_SUITE_P(
    Readers, CardioAcceptance,
    ::testing::Values(
        // A performed bike needs "results"; only "N" is not performed.
        AcceptCase{"BikeNotPerformedLastVisit", Reader::LastVisit, 13, kBikeNoResults, "N", true},
        AcceptCase{"BikeNotPerformedHistory", Reader::VisitHistory, 15, kBikeNoResults, "N", true},
        AcceptCase{"BikeLowerCaseNLastVisit", Reader::LastVisit, 16, kBikeNoResults, "n", false},
        AcceptCase{"BikeEmptyStatusAllVisits", Reader::AllVisits, 17, kBikeNoResults, "", false},
        AcceptCase{"BikeNoResultsProgram", Reader::Program, 13, kBikeNoResults, "F", true},
        AcceptCase{"BikeNoResultsCardUser", Reader::CardUserVisit, 13, kBikeNoResults, "F", false},
        AcceptCase{"BikeNoResultsProgramVisits", Reader::ProgramVisits, 13, kBikeNoResults, "F", false},
        AcceptCase{"BikeNoResultsHistory", Reader::VisitHistory, 13, kBikeNoResults, "F", false},
        // Only the history reads totals and samples when present.
        AcceptCase{"BikeEmptyResultsHistory", Reader::VisitHistory, 13, kBikeEmptyResults, "F", true},
        AcceptCase{"BikeEmptyResultsProgramVisits", Reader::ProgramVisits, 13, kBikeEmptyResults, "F", false},
        AcceptCase{"BikeEmptyResultsAllVisits", Reader::AllVisits, 13, kBikeEmptyResults, "F", false},
        AcceptCase{"BikeEmptyResultsLastVisit", Reader::LastVisit, 13, kBikeEmptyResults, "U", false},
        AcceptCase{"BikeNullResultsLastVisit", Reader::LastVisit, 13, kBikeNullResults, "F", false},
        // The single-visit readers read no totals; the strict lists require them.
        AcceptCase{"BikeNoTotalsLastVisit", Reader::LastVisit, 13, kBikeNoTotals, "F", true},
        AcceptCase{"BikeNoTotalsCardUser", Reader::CardUserVisit, 13, kBikeNoTotals, "F", true},
        AcceptCase{"BikeNoTotalsAllVisits", Reader::AllVisits, 13, kBikeNoTotals, "F", false},
        AcceptCase{"BikeNoTotalsHistory", Reader::VisitHistory, 13, kBikeNoTotals, "F", true},
        AcceptCase{"BikeSampleWithoutTimeHistory", Reader::VisitHistory, 13, kBikeSampleWithoutTime, "F", false},
        // A bike step may leave out its heart rate in the visit lists only.
        AcceptCase{"BikeStepWithoutHRHistory", Reader::VisitHistory, 13, kBikeStepWithoutHR, "N", true},
        AcceptCase{"BikeStepWithoutHRAllVisits", Reader::AllVisits, 13, kBikeStepWithoutHR, "N", true},
        AcceptCase{"BikeStepWithoutHRLastVisit", Reader::LastVisit, 13, kBikeStepWithoutHR, "N", false},
        AcceptCase{"BikeStepWithoutHRProgram", Reader::Program, 13, kBikeStepWithoutHR, "N", false},
        // A treadmill step needs its heart rate in every reader.
        AcceptCase{"TreadmillStepWithoutHRProgramVisits", Reader::ProgramVisits, 14, kTreadmillStepWithoutHR, "N",
                   false},
        AcceptCase{"TreadmillStepWithoutHRAllVisits", Reader::AllVisits, 14, kTreadmillStepWithoutHR, "N", false},
        AcceptCase{"TreadmillStepWithoutHRHistory", Reader::VisitHistory, 14, kTreadmillStepWithoutHR, "N", false},
        AcceptCase{"TreadmillStepWithoutHRCardUser", Reader::CardUserVisit, 14, kTreadmillStepWithoutHR, "N",
                   false},
        // The card user reads no treadmill results; every other visit reader needs them.
        AcceptCase{"TreadmillNoResultsCardUser", Reader::CardUserVisit, 14, kTreadmillNoResults, "F", true},
        AcceptCase{"TreadmillNoResultsLastVisit", Reader::LastVisit, 14, kTreadmillNoResults, "F", false},
        AcceptCase{"TreadmillNoResultsHistory", Reader::VisitHistory, 14, kTreadmillNoResults, "O", false},
        AcceptCase{"TreadmillEmptyResultsHistory", Reader::VisitHistory, 14, kTreadmillEmptyResults, "F", false},
        // A climber needs "results" with "poms" when performed, in every visit reader.
        AcceptCase{"RateNotPerformedLastVisit", Reader::LastVisit, 47, kRateNoResults, "N", true},
        AcceptCase{"RateNoResultsCardUser", Reader::CardUserVisit, 47, kRateNoResults, "U", false},
        AcceptCase{"RateNoPomsLastVisit", Reader::LastVisit, 47, kRateNoPoms, "F", false},
        AcceptCase{"RateNoPomsHistory", Reader::VisitHistory, 47, kRateNoPoms, "F", false},
        AcceptCase{"RateNoPomsAllVisits", Reader::AllVisits, 47, kRateNoPoms, "F", false},
        // ... and the history alone takes its settings keys as optional.
        AcceptCase{"RateEmptySettingsHistory", Reader::VisitHistory, 47, kRateEmptySettings, "F", true},
        AcceptCase{"RateEmptySettingsProgramVisits", Reader::ProgramVisits, 47, kRateEmptySettings, "F", false},
        AcceptCase{"RateEmptySettingsLastVisit", Reader::LastVisit, 47, kRateEmptySettings, "F", false},
        AcceptCase{"RateEmptyStepHistory", Reader::VisitHistory, 47, kRateEmptyStep, "F", true},
        AcceptCase{"RateEmptyStepAllVisits", Reader::AllVisits, 47, kRateEmptyStep, "F", false},
        // The heart-rate zone takes results and samples as optional everywhere.
        AcceptCase{"ZoneNoResultsLastVisit", Reader::LastVisit, 59, kZoneNoResults, "F", true},
        AcceptCase{"ZoneNoResultsCardUser", Reader::CardUserVisit, 59, kZoneNoResults, "F", true},
        AcceptCase{"ZoneNullResultsProgramVisits", Reader::ProgramVisits, 59, kZoneNullResults, "F", true},
        AcceptCase{"ZoneNoPomsAllVisits", Reader::AllVisits, 59, kZoneNoPoms, "O", true},
        AcceptCase{"ZoneSampleWithoutTimeHistory", Reader::VisitHistory, 59, kZoneSampleWithoutTime, "F", false},
        AcceptCase{"ZoneSampleWithoutTimeLastVisit", Reader::LastVisit, 59, kZoneSampleWithoutTime, "F", false},
        AcceptCase{"ZoneWithoutSettingsHistory", Reader::VisitHistory, 59, kNoSettings, "N", false},
        AcceptCase{"ZoneWithoutSettingsCardUser", Reader::CardUserVisit, 59, kNoSettings, "N", false},
        AcceptCase{"BikeWithoutSettingsCreatedProgram", Reader::CreatedProgram, 13, kNoSettings, "N", false}),
    kiosktest::CaseName{});

// ---- What each reader stores ----

double FirstStepRpm(const S &s) { return s.GetSets().at(0)->GetRpm(); }
// The step getters are shared between kinds: GetRes gives a bike's resistance, a treadmill's
// elevation or a climber's rate, and GetRpm gives a bike's cadence or a treadmill's speed. at(0)
// needs a first step, so a row using these helpers must have a non-empty "steps" array.
double FirstStepRes(const S &s) { return s.GetSets().at(0)->GetRes(); }
// These helpers share one signature returning double, so that a row can name any of them whatever
// type the getter itself returns.
double FirstStepHR(const S &s) { return s.GetSets().at(0)->GetHR(); }
// For a treadmill this slot holds "up_inc_speed", not a key named "update".
double FirstStepUpdate(const S &s) { return s.GetSets().at(0)->GetUpdate(); }
double FirstStepTime(const S &s) { return s.GetSets().at(0)->GetTime(); }
// Reads the performed list, so the row needs a status other than "N" and an element with at least
// one sample.
double FirstSampleRpm(const S &s) { return s.GetResults().at(0)->GetRpm(); }
double FirstSampleRes(const S &s) { return s.GetResults().at(0)->GetRes(); }
// Works on an empty list as well, which lets a row expect 0 samples where the at(0) helpers could
// not be used.
double Samples(const S &s) { return static_cast<double>(s.GetResults().size()); }
// Turns the flag into 1 or 0 so that it fits the numeric comparison of the table.
double HRAbort(const S &s) { return s.GetHRAbort() ? 1 : 0; }
double Pofm(const S &s) { return s.GetPofm(); }
double MeasureInterval(const S &s) { return s.GetMeasureInterval(); }
double TotalCalories(const S &s) { return s.GetTotalCalories(); }
double TotalDistance(const S &s) { return s.GetTotalDistance(); }

using readertest::ValueCase;

class CardioValues : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(CardioValues, StoresWhatTheReaderReads)
{
    // Reading and comparing both happen in the helper, so a new case needs a new row and no code
    // here.
    readertest::ExpectStored(GetParam());
}

// The fractions tell three treatments apart: 8.25 becomes 83 as rounded tenths, stays 8.25 when
// kept as read, and becomes 8 when cut. With no "results", the visit rows have to use "N".
constexpr const char *kTreadmillStep = R"({"settings": {"units": "km/h", "pofm": 2, "steps": [
    {"speed": 8.25, "elevation": 2.04, "time": 60, "HR": 120}]}})";
// The halves show cutting as opposed to rounding: a sample speed of 9.5 must give 9 and a sample
// elevation of 2.5 must give 2, while the same elevation in a step stays 2.5. The totals are there
// because the strict lists require them.
constexpr const char *kTreadmillListStep = R"({"settings": {"units": "km/h", "pofm": 2, "steps": [
    {"speed": 8.5, "elevation": 2.5, "time": 60, "HR": 120}]},
    "results": {"total_calories": 310, "total_distance": 5200, "poms": [
    {"HR": 140, "elevation": 2.5, "speed": 9.5, "time": 120}]}})";
// The step has no "HR", so this element suits the visit lists and would be rejected by the last
// visit. Its fractions are cut: 65.7 gives 65, 120.7 gives 120, 60.9 gives 60 and the distance
// 8100.6 gives 8100.
constexpr const char *kBikeStep = R"({"settings": {"units": "W", "pofm": 2, "HR_abort": true, "steps": [
    {"rpm": 65.7, "res": 120.7, "time": 60.9}]},
    "results": {"total_calories": 250, "total_distance": 8100.6, "poms": [
    {"HR": 131, "res": 40.9, "rpm": 88, "time": 60}, {"HR": 133, "res": 41, "rpm": 87, "time": 120}]}})";
// Has the "HR" that kBikeStep lacks, so that the single-visit readers and the created program can
// read the same cadence and abort flag.
constexpr const char *kBikeAbort = R"({"settings": {"units": "W", "pofm": 2, "HR_abort": true, "steps": [
    {"rpm": 65.7, "res": 100, "time": 60, "HR": 120}]}})";
constexpr const char *kTreadmillAbort = R"({"settings": {"units": "km/h", "pofm": 2, "HR_abort": true,
    "steps": []}})";
// The "update" of 7 is there to be ignored; the rows expect 0. The step's rate keeps its 2.5,
// while the sample's "res" of 120.7 is cut to 120.
constexpr const char *kRate = R"({"settings": {"pofm": 3, "steps": [{"rate": 2.5, "duration": 300, "HR": 120,
    "update": 7}]}, "results": {"poms": [{"HR": 131, "res": 120.7, "rpm": 60, "time": 60}]}})";
constexpr const char *kRateAbort = R"({"settings": {"pofm": 3, "HR_abort": true, "steps": []},
    "results": {"poms": []}})";
// Separates an absent "pofm" from the other settings; the history stores 0 for it.
constexpr const char *kRateNoPofm = R"({"settings": {"steps": []}, "results": {"poms": []}})";
// Leaves out "measure_interval" so that the default of 5 shows, and has two samples so that a
// count of 0 under "N" proves they were skipped.
constexpr const char *kZone = R"({"settings": {"time_in_zone": 600}, "results": {"poms": [
    {"HR": 150, "res": 150, "rpm": 70, "time": 5}, {"HR": 151, "res": 150, "rpm": 71, "time": 10}]}})";
// The key is present with the value 0, which must be stored as 0. A reader that took 0 for absent
// would store 5 and fail the two rows that use it.
constexpr const char *kZoneEveryFive = R"({"settings": {"measure_interval": 0}})";
// In tenths the speed is 64.7, which rounds up to 65, and the elevation is 20.4, which rounds down
// to 20. Cutting would give 64 for the speed.
constexpr const char *kTreadmill647 = R"({"settings": {"units": "km/h", "pofm": 1, "steps": [
    {"speed": 6.47, "elevation": 2.04, "time": 60, "HR": 0}]}})";
// The speed is exactly 82.5 tenths, a value binary floating point can hold, so the expected 83
// pins the direction of a half. Rounding to even would give 82.
constexpr const char *kTreadmill825 = R"({"settings": {"units": "km/h", "pofm": 1, "steps": [
    {"speed": 8.25, "elevation": 2, "time": 60, "HR": 0}]}})";
// The elevation of -3 would be -30 tenths; the program stores 0 instead.
constexpr const char *kTreadmillZero = R"({"settings": {"units": "km/h", "pofm": 1, "steps": [
    {"speed": 0, "elevation": -3, "time": 60, "HR": 0}]}})";
// Brackets the smallest step: 0.04 is 0.4 tenths and gives 0, while 0.05 is half a tenth and gives
// 1.
constexpr const char *kTreadmillTiny = R"({"settings": {"units": "km/h", "pofm": 1, "steps": [
    {"speed": 0.04, "elevation": 0.05, "time": 60, "HR": 0}]}})";
// Bike values are cut where treadmill tenths are rounded: 70.9 gives 70, not 71, and 120.5 gives
// 120.
constexpr const char *kBikeFractions = R"({"settings": {"units": "W", "pofm": 1, "steps": [
    {"rpm": 70.9, "res": 120.5, "time": 60, "HR": 0}]}})";
constexpr const char *kRateFraction = R"({"settings": {"pofm": 1, "steps": [{"rate": 12.75, "duration": 60,
    "HR": 0}]}})";

// The last two items of a row are the getter and the number it must return. Several rows expect 0
// although the element holds another value, which proves that the key was skipped: kBikeStep has
// 250 calories, yet the history stores 0 under "N", and the last visit stores 0 for the
// treadmill's 310 even under "O".
INSTANTIATE_TEST_SUITE_P(
    Readers, CardioValues,
    ::testing::Values(
        // Treadmill speed and elevation: tenths in the program, as read in the
        // last visit, speed cut to whole units for the card user and the lists.
        ValueCase{"TreadmillSpeedProgram", Reader::Program, 14, kTreadmillStep, "N", FirstStepRpm, 83},
        // The program's tenths are rounded half away from zero, and never below zero.
        ValueCase{"TreadmillSpeedProgramRounded", Reader::Program, 14, kTreadmill647, "N", FirstStepRpm, 65},
        ValueCase{"TreadmillElevationProgramRounded", Reader::Program, 14, kTreadmill647, "N", FirstStepRes, 20},
        ValueCase{"TreadmillSpeedProgramHalfUp", Reader::Program, 14, kTreadmill825, "N", FirstStepRpm, 83},
        ValueCase{"TreadmillElevationProgramWhole", Reader::Program, 14, kTreadmill825, "N", FirstStepRes, 20},
        ValueCase{"TreadmillSpeedProgramZero", Reader::Program, 14, kTreadmillZero, "N", FirstStepRpm, 0},
        ValueCase{"TreadmillElevationProgramBelowZero", Reader::Program, 14, kTreadmillZero, "N", FirstStepRes, 0},
        ValueCase{"TreadmillSpeedProgramUnderHalfATenth", Reader::Program, 14, kTreadmillTiny, "N", FirstStepRpm, 0},
        ValueCase{"TreadmillElevationProgramHalfATenth", Reader::Program, 14, kTreadmillTiny, "N", FirstStepRes, 1},
        // The program's bike cadence and resistance are whole numbers; rate steps keep the fraction.
        ValueCase{"BikeCadenceProgramWhole", Reader::Program, 13, kBikeFractions, "N", FirstStepRpm, 70},
        ValueCase{"BikeResistanceProgramWhole", Reader::Program, 16, kBikeFractions, "N", FirstStepRes, 120},
        ValueCase{"RateProgramFraction", Reader::Program, 47, kRateFraction, "N", FirstStepRes, 12.75},
        ValueCase{"TreadmillElevationProgram", Reader::Program, 14, kTreadmillStep, "N", FirstStepRes, 20},
        ValueCase{"TreadmillSpeedLastVisit", Reader::LastVisit, 14, kTreadmillStep, "N", FirstStepRpm, 8.25},
        ValueCase{"TreadmillElevationLastVisit", Reader::LastVisit, 14, kTreadmillStep, "N", FirstStepRes, 2.04},
        ValueCase{"TreadmillSpeedCardUser", Reader::CardUserVisit, 14, kTreadmillStep, "N", FirstStepRpm, 8},
        ValueCase{"TreadmillElevationCardUser", Reader::CardUserVisit, 14, kTreadmillStep, "N", FirstStepRes, 2.04},
        ValueCase{"TreadmillSpeedCreatedProgram", Reader::CreatedProgram, 14, kTreadmillStep, "N", FirstStepRpm, 8},
        ValueCase{"TreadmillSpeedHistory", Reader::VisitHistory, 14, kTreadmillListStep, "N", FirstStepRpm, 8},
        ValueCase{"TreadmillElevationHistory", Reader::VisitHistory, 14, kTreadmillListStep, "N", FirstStepRes, 2.5},
        // A sample's speed and elevation are whole.
        ValueCase{"TreadmillSampleElevationAllVisits", Reader::AllVisits, 14, kTreadmillListStep, "F",
                  FirstSampleRes, 2},
        ValueCase{"TreadmillSampleSpeedLastVisit", Reader::LastVisit, 14, kTreadmillListStep, "F", FirstSampleRpm,
                  9},
        ValueCase{"TreadmillTotalsProgramVisits", Reader::ProgramVisits, 14, kTreadmillListStep, "O",
                  TotalDistance, 5200},
        ValueCase{"TreadmillTotalsNotReadLastVisit", Reader::LastVisit, 14, kTreadmillListStep, "O", TotalCalories,
                  0},
        ValueCase{"TreadmillNoResultsCardUser", Reader::CardUserVisit, 14, kTreadmillListStep, "F", Samples, 0},
        // Bike steps and samples are whole numbers; a step's missing parts are 0.
        ValueCase{"BikeRpmLastVisit", Reader::LastVisit, 13, kBikeAbort, "N", FirstStepRpm, 65},
        ValueCase{"BikeRpmCardUser", Reader::CardUserVisit, 13, kBikeAbort, "N", FirstStepRpm, 65},
        ValueCase{"BikeResHistory", Reader::VisitHistory, 13, kBikeStep, "N", FirstStepRes, 120},
        ValueCase{"BikeRpmAllVisits", Reader::AllVisits, 13, kBikeStep, "N", FirstStepRpm, 65},
        ValueCase{"BikeTimeProgramVisits", Reader::ProgramVisits, 16, kBikeStep, "N", FirstStepTime, 60},
        ValueCase{"BikeStepHRHistory", Reader::VisitHistory, 13, kBikeStep, "N", FirstStepHR, 0},
        ValueCase{"BikeStepUpdateHistory", Reader::VisitHistory, 13, kBikeStep, "N", FirstStepUpdate, 0},
        ValueCase{"BikeSampleResHistory", Reader::VisitHistory, 13, kBikeStep, "F", FirstSampleRes, 40},
        ValueCase{"BikeSamplesAllVisits", Reader::AllVisits, 17, kBikeStep, "F", Samples, 2},
        ValueCase{"BikeTotalCaloriesAllVisits", Reader::AllVisits, 13, kBikeStep, "F", TotalCalories, 250},
        ValueCase{"BikeTotalDistanceHistory", Reader::VisitHistory, 13, kBikeStep, "F", TotalDistance, 8100},
        ValueCase{"BikeNotPerformedHistory", Reader::VisitHistory, 13, kBikeStep, "N", TotalCalories, 0},
        // The lists and the created program read no heart-rate abort of bikes;
        // the card user reads it like the last visit.
        ValueCase{"BikeAbortHistory", Reader::VisitHistory, 13, kBikeStep, "N", HRAbort, 0},
        ValueCase{"BikeAbortProgramVisits", Reader::ProgramVisits, 13, kBikeStep, "N", HRAbort, 0},
        ValueCase{"BikeAbortCardUser", Reader::CardUserVisit, 15, kBikeAbort, "N", HRAbort, 1},
        ValueCase{"BikeAbortLastVisit", Reader::LastVisit, 15, kBikeAbort, "N", HRAbort, 1},
        ValueCase{"BikeAbortCreatedProgram", Reader::CreatedProgram, 15, kBikeAbort, "N", HRAbort, 0},
        ValueCase{"TreadmillAbortCardUser", Reader::CardUserVisit, 14, kTreadmillAbort, "N", HRAbort, 1},
        ValueCase{"TreadmillAbortAllVisits", Reader::AllVisits, 14, kTreadmillAbort, "N", HRAbort, 0},
        // Climbers: the rate keeps its fraction, the update is always 0.
        ValueCase{"RateStepAllVisits", Reader::AllVisits, 47, kRate, "N", FirstStepRes, 2.5},
        ValueCase{"RateStepTimeHistory", Reader::VisitHistory, 47, kRate, "N", FirstStepTime, 300},
        ValueCase{"RateStepUpdateHistory", Reader::VisitHistory, 47, kRate, "N", FirstStepUpdate, 0},
        ValueCase{"RateStepUpdateLastVisit", Reader::LastVisit, 47, kRate, "N", FirstStepUpdate, 0},
        ValueCase{"RateSampleResProgramVisits", Reader::ProgramVisits, 47, kRate, "F", FirstSampleRes, 120},
        ValueCase{"RateSampleRpmCardUser", Reader::CardUserVisit, 47, kRate, "F", FirstSampleRpm, 60},
        ValueCase{"RateAbortAbsentHistory", Reader::VisitHistory, 47, kRate, "N", HRAbort, 0},
        ValueCase{"RateAbortAbsentLastVisit", Reader::LastVisit, 47, kRate, "N", HRAbort, 0},
        ValueCase{"RateAbortHistory", Reader::VisitHistory, 47, kRateAbort, "F", HRAbort, 1},
        ValueCase{"RateAbortCreatedProgram", Reader::CreatedProgram, 47, kRateAbort, "N", HRAbort, 1},
        ValueCase{"RatePofmAbsentHistory", Reader::VisitHistory, 47, kRateNoPofm, "F", Pofm, 0},
        // Heart-rate zone: 5 only for an absent interval; "N" reads no samples.
        ValueCase{"ZoneIntervalAbsentHistory", Reader::VisitHistory, 59, kZone, "F", MeasureInterval, 5},
        ValueCase{"ZoneIntervalAbsentCardUser", Reader::CardUserVisit, 59, kZone, "F", MeasureInterval, 5},
        ValueCase{"ZoneIntervalZeroAllVisits", Reader::AllVisits, 59, kZoneEveryFive, "F", MeasureInterval, 0},
        ValueCase{"ZoneIntervalZeroLastVisit", Reader::LastVisit, 59, kZoneEveryFive, "F", MeasureInterval, 0},
        ValueCase{"ZoneNullSettingsLastVisit", Reader::LastVisit, 59, kZoneNullResults, "F", MeasureInterval, 5},
        ValueCase{"ZoneSamplesProgramVisits", Reader::ProgramVisits, 59, kZone, "F", Samples, 2},
        ValueCase{"ZoneSampleResLastVisit", Reader::LastVisit, 59, kZone, "F", FirstSampleRes, 150},
        ValueCase{"ZoneNotPerformedHistory", Reader::VisitHistory, 59, kZone, "N", Samples, 0},
        ValueCase{"ZoneNotPerformedCardUser", Reader::CardUserVisit, 59, kZone, "N", Samples, 0}),
    kiosktest::CaseName{});

// Steps go to the planned list and samples to the performed list, each in
// the order of its array, in every visit reader.
TEST(CardioVisits, StepsAndSamplesStayApartInArrayOrder)
{
    // Meets the strictest of the five readers: each step has its "HR" for the single-visit
    // readers, and both totals are present for the strict lists. Two steps against three samples
    // make a mix-up of the lists show in their sizes.
    const char *element = R"({"settings": {"units": "W", "pofm": 2, "steps": [
        {"rpm": 60, "res": 100, "time": 60, "HR": 110}, {"rpm": 70, "res": 110, "time": 120, "HR": 120}]},
        "results": {"total_calories": 1, "total_distance": 2, "poms": [
        {"HR": 131, "res": 40, "rpm": 88, "time": 60}, {"HR": 132, "res": 41, "rpm": 89, "time": 120},
        {"HR": 133, "res": 42, "rpm": 90, "time": 180}]}})";
    for (const Reader reader : {Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits, Reader::AllVisits,
                                Reader::VisitHistory}) {
        // The status "U" counts as performed, so the samples are read; with "N" the performed list
        // would stay empty.
        const auto read = ReadKind(reader, 15, element, "U");
        const S &s = *read.settings();
        // The size checks are assertions because the lines below index into both lists. A wrong
        // size ends the test before an access past the end.
        ASSERT_EQ(s.GetSets().size(), 2u);
        ASSERT_EQ(s.GetResults().size(), 3u);
        EXPECT_EQ(s.GetSets()[1]->GetTime(), 120);
        EXPECT_EQ(s.GetResults()[0]->GetHR(), 131);
        EXPECT_DOUBLE_EQ(s.GetResults()[1]->GetRes(), 41);
        EXPECT_DOUBLE_EQ(s.GetResults()[2]->GetRpm(), 90);
        EXPECT_EQ(s.GetResults()[2]->GetTime(), 180);
        // The element has no load for its samples, so the stored value must be 0.
        EXPECT_EQ(s.GetResults()[2]->GetLoad(), 0);
        // The JSON array "poms" ends up in GetResults; the member behind GetPoms is a different
        // one and stays empty.
        EXPECT_TRUE(s.GetPoms().isEmpty());
    }
}

TEST(CardioVisits, TreadmillIncrementsAreOptionalInEveryList)
{
    // The first step has both increments and the second has neither, so one element covers the
    // read value and the default.
    const char *element = R"({"settings": {"units": "km/h", "pofm": 1, "steps": [
        {"speed": 5, "elevation": 1, "time": 60, "HR": 0, "up_inc_speed": 1, "up_inc_elevation": 0.5},
        {"speed": 5, "elevation": 1, "time": 60, "HR": 0}]}})";
    for (const Reader reader : kVisitLists) {
        // No status is passed, so ReadKind's default applies. It has to be one that counts as not
        // performed, since this treadmill element has no "results" and would otherwise be
        // rejected.
        const auto read = ReadKind(reader, 14, element);
        const auto &steps = read.settings()->GetSets();
        ASSERT_EQ(steps.size(), 2u);
        // The speed increment is stored as the step's update, while the elevation increment has a
        // field of its own that keeps fractions.
        EXPECT_EQ(steps[0]->GetUpdate(), 1);
        EXPECT_DOUBLE_EQ(steps[0]->GetUpIncElevation(), 0.5);
        // The second step falls back to 0 and does not inherit the 1 and 0.5 of the step before
        // it.
        EXPECT_EQ(steps[1]->GetUpdate(), 0);
        EXPECT_DOUBLE_EQ(steps[1]->GetUpIncElevation(), 0.0);
    }
}

// ---- What the program reader requires ----

TEST(CardioSettings, OptionalKeysAndTheirDefaults)
{
    // The second step's "HR" of 0 is a valid value: the program reader requires the key, not a
    // positive rate. Just one step has "update", to show both its value and its default.
    const auto bike = ReadKind(Reader::Program, 15, R"({"settings": {"units": "W", "pofm": 3, "steps": [
        {"rpm": 60, "res": 100, "time": 120, "HR": 130}, {"rpm": 70, "res": 110, "time": 60, "HR": 0, "update": 2}]}})");
    const webTrprogSettings &s = *bike.settings();
    EXPECT_EQ(s.GetUnits(), "W");
    EXPECT_EQ(s.GetPofm(), 3);
    // "HR_abort" is absent from this element and reads as false; the treadmill below sets it to
    // true.
    EXPECT_FALSE(s.GetHRAbort());
    ASSERT_EQ(s.GetSets().size(), 2u);
    EXPECT_EQ(s.GetSets()[0]->GetTime(), 120);
    EXPECT_EQ(s.GetSets()[0]->GetHR(), 130);
    EXPECT_EQ(s.GetSets()[0]->GetUpdate(), 0);
    // For bikes the program reader does keep "update", unlike for the climber below, where a given
    // 9 is dropped.
    EXPECT_EQ(s.GetSets()[1]->GetUpdate(), 2);

    const auto treadmill = ReadKind(Reader::Program, 14, R"({"settings": {"units": "km/h", "pofm": 1,
        "HR_abort": true, "steps": [{"speed": 5, "elevation": 1, "time": 60, "HR": 0, "up_inc_speed": 1,
        "up_inc_elevation": 0.5}, {"speed": 5, "elevation": 1, "time": 60, "HR": 0}]}})");
    EXPECT_TRUE(treadmill.settings()->GetHRAbort());
    EXPECT_EQ(treadmill.settings()->GetSets()[0]->GetUpdate(), 1);
    EXPECT_DOUBLE_EQ(treadmill.settings()->GetSets()[0]->GetUpIncElevation(), 0.5);
    EXPECT_DOUBLE_EQ(treadmill.settings()->GetSets()[1]->GetUpIncElevation(), 0.0);

    const auto rate = ReadKind(Reader::Program, 47, R"({"settings": {"pofm": 2, "steps": [
        {"rate": 12.5, "duration": 300, "HR": 120, "update": 9}]}})");
    EXPECT_EQ(rate.settings()->GetUnits(), "");
    // The climber's "duration" is stored as the step's time, in the same unit as written: 300
    // stays 300.
    EXPECT_EQ(rate.settings()->GetSets()[0]->GetTime(), 300);
    EXPECT_EQ(rate.settings()->GetSets()[0]->GetUpdate(), 0);

    // Lacks "pofm" alone. The empty "steps" array is no reason to throw, as other elements here
    // are accepted with one.
    EXPECT_THROW(ReadKind(Reader::Program, 13, R"({"settings": {"units": "W", "steps": []}})"), kiosk::JsonError);
    // Lacks "elevation" alone, so the throw shows that this key is required in a treadmill step,
    // in contrast to the optional increments.
    EXPECT_THROW(ReadKind(Reader::Program, 14, R"({"settings": {"units": "km/h", "pofm": 1, "steps": [
        {"speed": 5, "time": 60, "HR": 0}]}})"),
                 kiosk::JsonError);
}

TEST(CardioSettings, HeartRateZoneReadsNullSettingsAsEmpty)
{
    // Both spellings must give the same defaults, so they run through the same checks.
    for (const char *element : {R"({"settings": {}})", R"({"settings": null})"}) {
        const auto read = ReadKind(Reader::Program, 59, element);
        // Stops before the pointer is used below, and prints the element to tell which of the two
        // spellings failed.
        ASSERT_NE(read.settings(), nullptr) << element;
        EXPECT_EQ(read.settings()->GetMeasureInterval(), 5);
        EXPECT_EQ(read.settings()->GetTargetHR(), 0);
    }
    // Gives values that differ from the defaults seen above, such as 10 against 5 and 140 against
    // 0, so a key that went unread would be noticed.
    const auto full = ReadKind(Reader::Program, 59, R"({"settings": {"measure_interval": 10, "time_in_zone": 600,
        "starting_watt": 50, "target_hr": 140}})");
    EXPECT_EQ(full.settings()->GetMeasureInterval(), 10);
    EXPECT_EQ(full.settings()->GetTimeInZone(), 600);
    EXPECT_EQ(full.settings()->GetStartingWatt(), 50);
    EXPECT_EQ(full.settings()->GetTargetHR(), 140);
    // Null stands in for empty settings, but leaving the key out altogether is still an error.
    EXPECT_THROW(ReadKind(Reader::Program, 59, "{}"), kiosk::JsonError);
}

}

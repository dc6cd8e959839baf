/*
 * Describes the card's areas as constant tables: which bytes a field takes, how its text is scaled
 * and checked, how long an area is and how its records repeat. Field offsets count from the start
 * of the area or, for record fields, from the start of the record. The kAreas table joins these
 * parts under an element name. FindAreaSpec hands out a row, from which the encoder reserves the
 * area and places its fields, and IsRecordElement tells it which end tags finish a record.
 */
#include "CardAreaLayout.h"

#include <algorithm>
#include <array>

namespace kiosk {

namespace {

using FC = FieldConversion;

// Gives no refusal text, which makes EncodeFields skip the range check.
constexpr FieldRule Field(std::string_view name, int byte, int width, FC conversion = FC::Integer)
{
    return {name, byte, width, conversion};
}

// Both bounds are inclusive and apply to the converted value, so a field in tenths needs its
// limits in tenths. The refusal comes before the bounds in FieldRule, unlike in the parameters
// here.
constexpr FieldRule Checked(std::string_view name, int byte, int width, long long min, long long max,
                            const char *refusal, FC conversion = FC::Integer)
{
    return {name, byte, width, conversion, refusal, min, max};
}

// Parameters areas.
constexpr FieldRule kVekParameters[] = {
    Checked("Units", 0, 1, 0, 6, "Units element should be 0,1,2,3,4,5,6!"),
    Checked("TimeBetweenSets", 1, 1, 0, 255, "TimeBetweenSets element should be not bigger than 255sec!"),
};
constexpr FieldRule kMaximalHR = Checked("MaximalHRControl", 0, 1, 0, 255, "MaximalHRControl element should be less then 255!");
// Same byte and range as kMaximalHR; the two differ in the refusal text alone.
constexpr FieldRule kCosmosMaximalHR = Checked("MaximalHRControl", 0, 1, 0, 255, "MaximalHR element should be less then 255!");
// PlannedPoints reads these two bytes back from the image at the same offset to size the results
// area, so the position must stay the same in each parameters area that has points.
constexpr FieldRule kPoints = Checked("PointsOfMeasurement", 1, 2, 0, 65535, "PointsOfMeasurement element should be not bigger than 65535!");
// One byte and two bytes fill the 3-byte area that PlannedPoints needs as a minimum.
constexpr FieldRule kBasicParameters[] = {kMaximalHR, kPoints};
constexpr FieldRule kCosmosParameters[] = {kCosmosMaximalHR, kPoints};
// The unit goes behind the points into a fourth byte, so the points keep their place.
constexpr FieldRule kLandiceParameters[] = {
    kCosmosMaximalHR, kPoints, Checked("SpeedUnit", 3, 1, 0, 1, "speed_unit element should 0 or 1")};
constexpr FieldRule kLandiceElliParameters[] = {
    kCosmosMaximalHR, kPoints, Checked("WorkloadUnit", 3, 1, 0, 1, "speed_unit element should 0 or 1")};
// A single byte without points, so PlannedPoints gives 0 here; the Astrand results area has a
// fixed length instead.
constexpr FieldRule kAstrandParameters[] = {kMaximalHR};
constexpr FieldRule kEmotionParameters[] = {
    Checked("MaximalHRControl", 0, 1, 0, 255, "MaximalHRControl element should be less than 255!")};
constexpr FieldRule kPivoraParameters[] = {Field("Reserved", 0, 1)};
// The writer puts a Reserved value into the SCIFIT parameters area; the area is
// empty on the card, so the value lands nowhere.
constexpr FieldRule kScifitParameters[] = {Field("Reserved", 0, 1)};

// Set records.
constexpr FieldRule kVekSet[] = {Field("Load", 0, 2), Field("Repetitions", 2, 1), Field("TargetHR", 3, 1)};
// The offsets of a set record run on without gaps, and the widths add up to the size given in
// kAreas: 2 + 1 + 1 + 1 = 5.
constexpr FieldRule kVekStretchSet[] = {Field("Load", 0, 2), Field("Repetitions", 2, 1), Field("RepetitionTime", 3, 1),
                                        Field("TimeBetweenRepetitions", 4, 1)};
// Byte 2 starts the time here, not a repetition count, so PlannedRepetitions must not be applied
// to these sets.
constexpr FieldRule kVekTimeSet[] = {Field("Load", 0, 2), Field("Time", 2, 1), Field("TargetReps", 4, 1)};
// Shared by the MonarkBasic, MonarkVerve and EFXBasic sets; a change here changes the layout of
// all three.
constexpr FieldRule kResistanceSet[] = {Field("Time", 0, 2), Field("Resistance", 2, 2), Field("RPM", 4, 1),
                                        Field("TargetHR", 5, 1)};
// An Elevation of "12.5" is stored as 125, and "24.1" becomes 241 and is refused. Both limits stay
// below 256, so the scaled values fit their one byte.
constexpr FieldRule kCosmosSet[] = {
    Field("Time", 0, 2),
    Checked("Elevation", 2, 1, 0, 240, "Elevation element should be not bigger than 24.0%!", FC::Tenths),
    Checked("Speed", 3, 1, 0, 220, "Speed element should be not bigger than 22.0 km/h!", FC::Tenths),
    Field("TargetHR", 4, 1)};
// Workload takes one byte here but two in the LandiceElli sets, so the fields behind it differ in
// position.
constexpr FieldRule kNustepSet[] = {Field("Time", 0, 2), Field("Workload", 2, 1), Field("StepsPerMinute", 3, 1),
                                    Field("TargetHR", 4, 1)};
// Speed is in thousandths, so "11.0" becomes 11000 and needs two bytes where the HPCosmos speed in
// tenths needs one. That moves TargetHR to byte 5.
constexpr FieldRule kLandiceSet[] = {
    Field("Time", 0, 2),
    Checked("Elevation", 2, 1, 0, 150, "Elevation element should be not bigger than 15.0%!", FC::Tenths),
    Checked("Speed", 3, 2, 0, 18000, "Speed element should be not bigger than 17.7 km/h or 11.0mph!", FC::Thousandths),
    Field("TargetHR", 5, 1)};
// The limit of 1023 does not fit one byte, hence the width of 2.
constexpr FieldRule kLandiceElliSet[] = {
    Field("Time", 0, 2), Checked("Workload", 2, 2, 0, 1023, "Workload element should be not bigger than 1023!"),
    Field("RPM", 4, 1), Field("TargetHR", 5, 1)};
constexpr FieldRule kAstrandSet[] = {Field("StartResistance", 0, 2), Field("RPM", 2, 1), Field("Age", 3, 1)};
constexpr FieldRule kEmotionSet[] = {Field("Age", 0, 1), Field("TrainingStatus", 1, 1),
                                     Checked("RestingHR", 2, 1, 0, 255, "RestingHR element should be less than 255!")};
// Two single bytes, then four two-byte values, 10 bytes in all. The parameters are stored unscaled
// and unchecked.
constexpr FieldRule kScifitSet[] = {Field("HillSpeedAndGradeProgramID", 0, 1), Field("ReversibleMotion", 1, 1),
                                    Field("Parameter1", 2, 2), Field("Parameter2", 4, 2), Field("Parameter3", 6, 2),
                                    Field("Time", 8, 2)};
constexpr FieldRule kMazeSet[] = {Checked("MazeSize", 0, 1, 0, 2, "MazeSize can not be larger than 1!"),
                                  Field("MazeID", 1, 2)};
// Speed is a whole number from 0 to 2 here, not a scaled decimal: "1.9" is read up to the point
// and stored as 1.
constexpr FieldRule kChaseSet[] = {Checked("TargetSize", 0, 1, 0, 2, "TargetSize can not be larger than 2!"),
                                   Field("Duration", 1, 2),
                                   Checked("Speed", 3, 1, 0, 2, "Speed can not be larger than 2!"),
                                   Checked("Course", 4, 1, 0, 4, "Course can not be larger than 4!")};
// Duration comes first here, while the chase set has TargetSize before it.
constexpr FieldRule kPatternSet[] = {Field("Duration", 0, 2),
                                     Checked("Pattern", 2, 1, 0, 3, "Pattern can not be larger than 3!")};
constexpr FieldRule kTennisSet[] = {Checked("PlatformSize", 0, 1, 0, 1, "PlatformSize can not be larger than 1!"),
                                    Checked("Speed", 1, 1, 0, 1, "Speed can not be larger than 1!")};
// Serves both the weight and the stepper sets, whose records are this one byte.
constexpr FieldRule kReservedSet[] = {Field("Reserved", 0, 1)};

// Result records.
constexpr FieldRule kVekResultSet[] = {Field("PerformedLoad", 0, 2), Field("PerformedReps", 2, 1),
                                       Field("HRMax", 3, 1),         Field("HRMin", 4, 1),
                                       Field("HRAvr", 5, 1),         Field("SetTime", 6, 2)};
// Mirrors kResistanceSet byte for byte, with the measured HR in the place of TargetHR. MonarkBasic
// and EFXBasic points share it.
constexpr FieldRule kResistancePoint[] = {Field("Time", 0, 2), Field("Resistance", 2, 2), Field("RPM", 4, 1),
                                          Field("HR", 5, 1)};
// The same six bytes as kResistancePoint plus RPE, so the record size is 7 here and in the area's
// length rule.
constexpr FieldRule kVervePoint[] = {Field("Time", 0, 2), Field("Resistance", 2, 2), Field("RPM", 4, 1),
                                     Field("HR", 5, 1), Field("RPE", 6, 1)};
// Scaled like the set fields but not checked, so a measured value above the planning limits does
// not refuse the document.
constexpr FieldRule kCosmosPoint[] = {Field("Time", 0, 2), Field("Elevation", 2, 1, FC::Tenths),
                                      Field("Speed", 3, 1, FC::Tenths), Field("HR", 4, 1)};
// Steps takes two bytes, which puts StepsPerMinute at byte 5 instead of byte 3 as in the set
// record.
constexpr FieldRule kNustepPoint[] = {Field("Time", 0, 2), Field("Workload", 2, 1), Field("Steps", 3, 2),
                                      Field("StepsPerMinute", 5, 1), Field("HR", 6, 1)};
// Uses the same scales as kLandiceSet, so planned and measured speed can be compared directly, but
// has no range check.
constexpr FieldRule kLandicePoint[] = {Field("Time", 0, 2), Field("Elevation", 2, 1, FC::Tenths),
                                       Field("Speed", 3, 2, FC::Thousandths), Field("HR", 5, 1)};
constexpr FieldRule kLandiceElliPoint[] = {Field("Time", 0, 2), Field("Workload", 2, 2), Field("RPM", 4, 1),
                                           Field("HR", 5, 1)};
// Planned and performed resistance stand side by side in each step; the area has room for five
// steps.
constexpr FieldRule kAstrandStep[] = {Field("TargetResistance", 0, 2), Field("PerfResistance", 2, 2),
                                      Field("RPM", 4, 1), Field("HR", 5, 1)};
// Watts starts at an odd offset, since records are packed without alignment.
constexpr FieldRule kEmotionPoint[] = {Field("Time", 0, 2), Field("HR", 2, 1), Field("Watts", 3, 2)};
// One entry of 28 bytes for each planned set. The two distances take 4 bytes each, at 16 and 20,
// and Calories ends the record at byte 27.
constexpr FieldRule kScifitEntry[] = {
    Field("ActualTime", 0, 2),      Field("MaxRPMSpeedFPM", 2, 2),   Field("AverageRPMSpeedFPM", 4, 2),
    Field("MaxGrade", 6, 2),        Field("AverageGrade", 8, 2),     Field("MaxHeartRate", 10, 1),
    Field("AverageHeartRate", 11, 1), Field("MaxWatts", 12, 2),      Field("AverageWatts", 14, 2),
    Field("DistanceLinear", 16, 4), Field("DistanceVertical", 20, 4), Field("MaxLevel", 24, 1),
    Field("AverageLevel", 25, 1),   Field("Calories", 26, 2)};
// VekPower result sets and repetitions are placed by the encoder itself.
constexpr FieldRule kVekPowerResultSet[] = {Field("Duration", 0, 2), Field("PerformedReps", 2, 1)};

// Fields directly inside a results area.
constexpr FieldRule kVekTimes[] = {{"StartTime", 0, 4, FC::Integer, nullptr, 0, 0, 8},
                                   {"EndTime", 4, 4, FC::Integer, nullptr, 0, 0, 8}};
// These times stand at the front of the area, unlike kVekTimes, which follow the set records.
// Their 8 bytes are the 8 that the encoder adds before the first result set.
constexpr FieldRule kVekPowerTimes[] = {Field("StartTime", 0, 4), Field("EndTime", 4, 4)};
// Takes 2 + 1 + 2 + 2 = 7 bytes, the base at which Points starts the records. A longer header
// would run into the first point unless Points and PerPoint change with it.
constexpr FieldRule kDistanceHeader[] = {Field("RegisteredPofM", 0, 2), Field("ResultStatus", 2, 1),
                                         Field("Calories", 3, 2), Field("Distance", 5, 2)};
// The same 7 bytes as kDistanceHeader, with the exercise time in the last two.
constexpr FieldRule kNustepHeader[] = {Field("RegisteredPofM", 0, 2), Field("ResultStatus", 2, 1),
                                       Field("Calories", 3, 2), Field("TotalExerciseTime", 5, 2)};
// Also 7 bytes; the last two hold the steps instead of a distance.
constexpr FieldRule kLandiceElliHeader[] = {Field("RegisteredPofM", 0, 2), Field("ResultStatus", 2, 1),
                                            Field("Calories", 3, 2), Field("Steps", 5, 2)};
// The step count takes one byte, so this header is 6 bytes long. Five steps of 6 bytes follow it:
// 6 + 5 * 6 = 36, the fixed length of the area.
constexpr FieldRule kAstrandHeader[] = {Field("RegisteredSteps", 0, 1), Field("ResultStatus", 1, 1),
                                        Field("Calories", 2, 2), Field("Distance", 4, 2)};
// VO2 and WattKg are stored in hundredths, so "3.45" becomes 345. No rule writes bytes 10 to 15
// and 26 to 31, which keep what the image holds there. Calories ends at byte 33, so the points
// start at 34, and five of 5 bytes give the area's length of 59.
constexpr FieldRule kEmotionHeader[] = {
    Field("RegisteredSteps", 0, 1), Field("ResultStatus", 1, 1),  Field("TotalTime", 2, 2),
    Field("VO2", 4, 2, FC::Hundredths), Field("WattKg", 6, 2, FC::Hundredths),
    // The second IPN byte is filled from the bike's value too; no element of its own exists.
    Field("BikeIPN", 8, 1),         Field("BikeIPN", 9, 1),       Field("UpperBodyIPN", 16, 1),
    Field("RecumbentIPN", 17, 1),   Field("IPN", 18, 1),          Field("AverageRPM", 19, 1),
    Field("EndWatt", 20, 2),        Field("TargetHR", 22, 1),     Field("StartingHR", 23, 1),
    Field("AverageHR", 24, 1),      Field("MaxHR", 25, 1),        Field("Calories", 32, 2)};
constexpr FieldRule kPivoraResults[] = {Field("Result", 0, 4)};

using A = CardArea;
using L = RecordLimit;

// Records start at the first byte of the area. The VekPower results pass through here too, but the
// encoder works out their start itself and does not use this base.
constexpr RecordSpec Sets(std::string_view element, int size, std::span<const FieldRule> fields)
{
    return {element, 0, size, L::PlannedSets, fields};
}

// The base of 7 is the length of the results header in front of the points, and the number of
// records is limited by the points in the parameters area.
constexpr RecordSpec Points(std::string_view element, int size, std::span<const FieldRule> fields)
{
    return {element, 7, size, L::PlannedPoints, fields};
}

// Leaves the other parts of the length out, so sets and points do not change it.
constexpr AreaLength Fixed(int bytes)
{
    return {bytes};
}

// The arguments are in the opposite order to AreaLength, which has the fixed part first. PerSet(8,
// 8) with 3 planned sets gives 8 + 8 * 3 = 32 bytes.
constexpr AreaLength PerSet(int bytes, int fixed = 0)
{
    return {fixed, bytes};
}

// Includes the 7 header bytes: 20 points of 6 bytes take 7 + 6 * 20 = 127.
constexpr AreaLength PerPoint(int bytes)
{
    return {7, 0, bytes};
}

// A row holds element, kind, length rule, direct fields and record. The record size must agree
// with the bytes per set or point in the length rule: a larger size makes the encoder refuse the
// last record, a smaller one leaves bytes unused. Element names must stay unique, because the
// search stops at the first match. Rows with an empty record take no record fields.
constexpr AreaSpec kAreas[] = {
    {"VekParametersArea", A::Parameters, Fixed(2), kVekParameters, {}},
    {"VekSetsArea", A::Sets, PerSet(4), {}, Sets("VekSet", 4, kVekSet)},
    {"VekResultsArea", A::Results, PerSet(8, 8), kVekTimes, Sets("VekResultSet", 8, kVekResultSet)},
    {"VekStretchParametersArea", A::Parameters, Fixed(2), kVekParameters, {}},
    {"VekStretchSetsArea", A::Sets, PerSet(5), {}, Sets("VekStretchSet", 5, kVekStretchSet)},
    {"VekStretchResultsArea", A::Results, PerSet(8), {}, Sets("VekStretchResultSet", 8, kVekResultSet)},
    {"VekTimeParametersArea", A::Parameters, Fixed(2), kVekParameters, {}},
    {"VekTimeSetsArea", A::Sets, PerSet(5), {}, Sets("VekTimeSet", 5, kVekTimeSet)},
    {"VekTimeResultsArea", A::Results, PerSet(8), {}, Sets("VekTimeResultSet", 8, kVekResultSet)},
    {"VekPowerParametersArea", A::Parameters, Fixed(2), kVekParameters, {}},
    {"VekPowerSetsArea", A::Sets, PerSet(4), {}, Sets("VekPowerSet", 4, kVekSet)},
    {"VekPowerResultsArea", A::Results, {8, 3, 0, true}, kVekPowerTimes, Sets("VekPowerResultSet", 3, kVekPowerResultSet)},
    {"MonarkBasicParametersArea", A::Parameters, Fixed(3), kBasicParameters, {}},
    {"MonarkBasicSetsArea", A::Sets, PerSet(6), {}, Sets("MonarkBasicSet", 6, kResistanceSet)},
    {"MonarkBasicResultsArea", A::Results, PerPoint(6), kDistanceHeader, Points("MonarkBasicPofM", 6, kResistancePoint)},
    {"MonarkVerveParametersArea", A::Parameters, Fixed(3), kBasicParameters, {}},
    {"MonarkVerveSetsArea", A::Sets, PerSet(6), {}, Sets("MonarkVerveSet", 6, kResistanceSet)},
    {"MonarkVerveResultsArea", A::Results, PerPoint(7), kDistanceHeader, Points("MonarkVervePofM", 7, kVervePoint)},
    {"HPCosmosBasicParametersArea", A::Parameters, Fixed(3), kCosmosParameters, {}},
    {"HPCosmosBasicSetsArea", A::Sets, PerSet(5), {}, Sets("HPCosmosBasicSet", 5, kCosmosSet)},
    {"HPCosmosBasicResultsArea", A::Results, PerPoint(5), kDistanceHeader, Points("HPCosmosBasicPofM", 5, kCosmosPoint)},
    {"NustepBasicParametersArea", A::Parameters, Fixed(3), kBasicParameters, {}},
    {"NustepBasicSetsArea", A::Sets, PerSet(5), {}, Sets("NustepBasicSet", 5, kNustepSet)},
    {"NustepBasicResultsArea", A::Results, PerPoint(7), kNustepHeader, Points("NustepBasicPofM", 7, kNustepPoint)},
    {"EFXBasicParametersArea", A::Parameters, Fixed(3), kBasicParameters, {}},
    {"EFXBasicSetsArea", A::Sets, PerSet(6), {}, Sets("EFXBasicSet", 6, kResistanceSet)},
    {"EFXBasicResultsArea", A::Results, PerPoint(6), kDistanceHeader, Points("EFXBasicPofM", 6, kResistancePoint)},
    {"LandiceBasicParametersArea", A::Parameters, Fixed(4), kLandiceParameters, {}},
    {"LandiceBasicSetsArea", A::Sets, PerSet(6), {}, Sets("LandiceBasicSet", 6, kLandiceSet)},
    {"LandiceBasicResultsArea", A::Results, PerPoint(6), kDistanceHeader, Points("LandiceBasicPofM", 6, kLandicePoint)},
    {"LandiceElliBasicParametersArea", A::Parameters, Fixed(4), kLandiceElliParameters, {}},
    {"LandiceElliBasicSetsArea", A::Sets, PerSet(6), {}, Sets("LandiceElliBasicSet", 6, kLandiceElliSet)},
    {"LandiceElliBasicResultsArea", A::Results, PerPoint(6), kLandiceElliHeader,
     Points("LandiceElliBasicPofM", 6, kLandiceElliPoint)},
    {"MonarkAstrandParametersArea", A::Parameters, Fixed(1), kAstrandParameters, {}},
    {"MonarkAstrandSetsArea", A::Sets, PerSet(4), {}, Sets("MonarkAstrandSet", 4, kAstrandSet)},
    {"MonarkAstrandResultsArea", A::Results, Fixed(36), kAstrandHeader,
     {"MonarkAstrandResultStep", 6, 6, L::FiveSteps, kAstrandStep}},
    {"EmotionIPNParametersArea", A::Parameters, Fixed(1), kEmotionParameters, {}},
    {"EmotionIPNSetsArea", A::Sets, PerSet(3), {}, Sets("EmotionIPNSet", 3, kEmotionSet)},
    {"EmotionIPNResultsArea", A::Results, Fixed(59), kEmotionHeader, {"EmotionIPNPofM", 34, 5, L::FiveSteps, kEmotionPoint}},
    {"SCIFITParametersArea", A::Parameters, Fixed(0), kScifitParameters, {}},
    {"SCIFITSetsArea", A::Sets, PerSet(10), {}, Sets("SCIFITSet", 10, kScifitSet)},
    {"SCIFITResultsArea", A::Results, PerSet(28), {}, Sets("SCIFITResultsEntry", 28, kScifitEntry)},
    {"PivoraParametersArea", A::Parameters, Fixed(1), kPivoraParameters, {}},
    {"PivoraMazeSetsArea", A::Sets, PerSet(3), {}, Sets("PivoraMazeSet", 3, kMazeSet)},
    {"PivoraChaseSetsArea", A::Sets, PerSet(5), {}, Sets("PivoraChaseSet", 5, kChaseSet)},
    {"PivoraStaticPatternSetsArea", A::Sets, PerSet(3), {}, Sets("PivoraStaticPatternSet", 3, kPatternSet)},
    {"PivoraTennisSetsArea", A::Sets, PerSet(2), {}, Sets("PivoraTennisSet", 2, kTennisSet)},
    {"PivoraWeightSetsArea", A::Sets, PerSet(1), {}, Sets("PivoraWeightSet", 1, kReservedSet)},
    {"PivoraStepperSetsArea", A::Sets, PerSet(1), {}, Sets("PivoraStepperSet", 1, kReservedSet)},
    {"PivoraSimpleResultsArea", A::Results, Fixed(4), kPivoraResults, {}},
    // Its length is the instruction text's, set when the text arrives.
    {"InstructionsArea", A::Instructions, Fixed(0), {}, {}},
};

}

// Compares the exact name, case included. The result points into the constant table, so the
// encoder can keep it while the area is open; null means that the element is no area.
const AreaSpec *FindAreaSpec(std::string_view element)
{
    const auto found = std::find_if(std::begin(kAreas), std::end(kAreas),
                                    [&](const AreaSpec &area) { return area.element == element; });
    return found == std::end(kAreas) ? nullptr : found;
}

bool IsRecordElement(std::string_view element)
{
    // Rows without records have an empty record name, which an empty element would match; the
    // first test rules that out. The search covers the records of every area, not just the open
    // one.
    return !element.empty() && std::any_of(std::begin(kAreas), std::end(kAreas), [&](const AreaSpec &area) {
        return area.record.element == element;
    });
}

}

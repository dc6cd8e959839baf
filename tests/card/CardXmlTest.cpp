/*
 * Builds small card XML documents as strings, runs them through the card XML parser and checks the
 * resulting card image at hand-computed offsets, or the exact refusal text. Document, Exercise,
 * Area and Element put the text together; Parse and ParseOne hand it over and gather return code,
 * error and image in a Parsed. The parser reports through getters without arguments, so an image
 * is read before the next document is parsed. The offsets count header bytes 0 to 60, then 74
 * bytes for each exercise, then the areas packed in document order.
 */
#include "CardXmlText.h"

#include "card/CardXmlParser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace kiosk;
using cardtest::Element;
using cardtest::kParseErrorAtLine1;

namespace {

// What one parse left behind. The error is a copy, but the image is a reference to what
// ParsedCardImage() returns, so look at it before calling Parse again; after a second parse it may
// show the other document.
struct Parsed
{
    int result;
    std::string error;
    const CardImage &image;

    // Numbers wider than a byte are read with the low byte first: the card ID bytes 'A' 'B' 'C'
    // 'D' come back as 0x44434241.
    std::uint32_t at(int offset, int width = 1) const { return image.Get(offset, width); }
    // Offset and length of an area of the exercise entry at `entry`.
    std::pair<int, int> area(int entry, CardArea kind) const
    {
        // A descriptor is two 16-bit numbers side by side: the offset, counted from the start of
        // the card, and then the length. Both are 0 for an area the document does not have.
        return {int(at(entry + AreaDescriptor(kind), 2)), int(at(entry + AreaDescriptor(kind) + 2, 2))};
    }
};

Parsed Parse(const std::string &xml)
{
    // The getters below take no arguments and speak of the latest parse, so this call must come
    // first.
    const int result = ParseCardXmlBuffer(xml.data(), std::uint32_t(xml.size()));
    return {result, GetCardXmlError(), ParsedCardImage()};
}

std::string Document(const std::string &header, const std::string &exercises, const std::string &areas,
                     const std::string &root = "<VekSmartCard ver='1.17'>")
{
    return "<?xml version='1.0'?>" + root + "<CardHeader>" + header + "</CardHeader><ExercisesFAT>" + exercises
        + "</ExercisesFAT><OtherSections>" + areas + "</OtherSections></VekSmartCard>";
}

std::string Exercise(const std::string &name, int sets, const std::string &more = {})
{
    return "<Exercise Name='" + name + "'><NumberOfSets>" + std::to_string(sets) + "</NumberOfSets>" + more
        + "</Exercise>";
}

// An area element without content still reserves its bytes, for example 4 for each planned set of
// a VekSetsArea.
std::string Area(const std::string &element, const std::string &exercise, const std::string &content = {})
{
    return "<" + element + " ExerciseName='" + exercise + "'>" + content + "</" + element + ">";
}

// A card of one exercise "E" with `sets` sets and the given areas.
Parsed ParseOne(int sets, const std::string &areas, const std::string &header = {})
{
    // With one exercise the table ends at 61 + 74 = 135, so unless `header` brings a LAU the first
    // area starts at 135.
    return Parse(Document(header + "<NumberOfExercises>1</NumberOfExercises>", Exercise("E", sets), areas));
}

std::string Repeat(const std::string &text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// The capacity messages come without the line number that kParseErrorAtLine1 starts with, so they
// are compared whole.
const std::string kTooMuch = "Error parsing xml: Too much data to store on the card.\n"
                             "Size of the data exceeds card capacity of 16384 bytes.";

}

// Four areas behind one table entry, each starting where the one before ends. Parameters take 2
// bytes from 135, three sets 3 * 4 = 12 from 137, results 3 * 8 + 8 = 32 from 149 and the
// instruction its 18 characters from 181, so the card ends at 199.
TEST(CardXmlLayout, OneVekExerciseWithInstruction)
{
    const Parsed p = ParseOne(3, Area("VekParametersArea", "E") + Area("VekSetsArea", "E")
                                     + Area("VekResultsArea", "E")
                                     + Area("InstructionsArea", "E", Element("Instruction", "Keep the back flat")));
    ASSERT_EQ(p.result, 0) << p.error;
    EXPECT_EQ(p.area(61, CardArea::Parameters), std::make_pair(135, 2));
    EXPECT_EQ(p.area(61, CardArea::Sets), std::make_pair(137, 12));
    EXPECT_EQ(p.area(61, CardArea::Results), std::make_pair(149, 32));
    EXPECT_EQ(p.area(61, CardArea::Instructions), std::make_pair(181, 18));
    EXPECT_EQ(p.image.UsedLength(), 199);
    // The text lies in its area with no length byte and no closing zero; how long it is stands in
    // the descriptor.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p.image.bytes.data()) + 181, 18), "Keep the back flat");
    EXPECT_EQ(p.image.exercises, std::vector<int>{61});
    // The root's version 1.17 is stored as two separate bytes, 1 and 17.
    EXPECT_EQ(p.at(0), 1u);
    EXPECT_EQ(p.at(1), 17u);
}

// The second entry moves the start of the areas to 61 + 2 * 74 = 209. Press fills 209 to 254 and
// Bike goes on at 255 without a gap: 3 bytes of parameters, 4 * 6 = 24 for the sets and 7 + 6 * 10
// = 67 for the results.
TEST(CardXmlLayout, TwoFamiliesPackedInDocumentOrder)
{
    const std::string exercises = Exercise("Press", 3) + Exercise("Bike", 4);
    // PointsOfMeasurement stands before the Bike results area, whose length follows from it and
    // not from the four sets.
    const std::string areas = Area("VekParametersArea", "Press") + Area("VekSetsArea", "Press")
        + Area("VekResultsArea", "Press")
        + Area("MonarkBasicParametersArea", "Bike", Element("PointsOfMeasurement", "10"))
        + Area("MonarkBasicSetsArea", "Bike") + Area("MonarkBasicResultsArea", "Bike");
    const Parsed p = Parse(Document("<NumberOfExercises>2</NumberOfExercises>", exercises, areas));
    ASSERT_EQ(p.result, 0) << p.error;
    EXPECT_EQ(p.image.exercises, (std::vector<int>{61, 135}));
    EXPECT_EQ(p.area(61, CardArea::Parameters), std::make_pair(209, 2));
    EXPECT_EQ(p.area(61, CardArea::Sets), std::make_pair(211, 12));
    EXPECT_EQ(p.area(61, CardArea::Results), std::make_pair(223, 32));
    EXPECT_EQ(p.area(135, CardArea::Parameters), std::make_pair(255, 3));
    EXPECT_EQ(p.area(135, CardArea::Sets), std::make_pair(258, 24));
    EXPECT_EQ(p.area(135, CardArea::Results), std::make_pair(282, 67));
    // Offset 0 can stand for "no area" because the card header is there, so an area never starts
    // at 0.
    EXPECT_EQ(p.area(135, CardArea::Instructions), std::make_pair(0, 0));
    EXPECT_EQ(p.image.UsedLength(), 349);
}

// The table alone may grow to 61 + 220 * 74 = 16341 bytes; one entry more would make 16415, past
// 16384, and has a message of its own. Areas are counted from LAU when it is given, and there the
// used length must stay below 16384.
TEST(CardXmlLayout, CardCapacity)
{
    const Parsed full = Parse(Document("<NumberOfExercises>220</NumberOfExercises>", {}, {}));
    EXPECT_EQ(full.result, 0) << full.error;
    EXPECT_EQ(full.image.UsedLength(), 16341);

    const Parsed tooMany = Parse(Document("<NumberOfExercises>221</NumberOfExercises>", {}, {}));
    EXPECT_EQ(tooMany.result, -1);
    EXPECT_EQ(tooMany.error, "Error parsing xml: Too many exercises to store on the card.\n"
                             "Size of the data exceeds card capacity of 16384 bytes.");

    const std::string count = "<NumberOfExercises>1</NumberOfExercises>";
    // Neither document has an area, so LAU by itself sets the used length: 16383 passes and 16384
    // is already too much.
    EXPECT_EQ(Parse(Document(count + "<LAU>16383</LAU>", Exercise("E", 1), {})).result, 0);
    const Parsed over = Parse(Document(count + "<LAU>16384</LAU>", Exercise("E", 1), {}));
    EXPECT_EQ(over.result, -1);
    EXPECT_EQ(over.error, kTooMuch);

    const Parsed instruction = Parse(Document(count + "<LAU>16300</LAU>", Exercise("E", 1),
                                              Area("InstructionsArea", "E", Element("Instruction", std::string(84, 'x')))));
    EXPECT_EQ(instruction.result, -1);
    EXPECT_EQ(instruction.error, kTooMuch);
    EXPECT_EQ(Parse(Document(count + "<LAU>16300</LAU>", Exercise("E", 1),
                             Area("InstructionsArea", "E", Element("Instruction", std::string(83, 'x')))))
                  .result,
              0);

    // An area that would pass the card's end is refused before anything of it is stored.
    const Parsed area = Parse(Document(count + "<LAU>16380</LAU>", Exercise("E", 3), Area("VekSetsArea", "E")));
    // Three sets need 12 bytes, and 16380 + 12 = 16392 is past the end.
    EXPECT_EQ(area.error, kTooMuch);
}

// Each row stores or refuses one field, often with a partner row on the other side of the limit.
// The only area starts at 135, so offset 137 is its byte 2. A refused field must also leave zeros
// at its place, which is checked along with the message.
TEST(CardXmlEncoders, FieldsAndTheirLimits)
{
    struct Case
    {
        const char *what;
        std::string areas; // the card's areas; the one exercise "E" has 1 set
        std::string header;
        int offset;
        int width;
        std::uint32_t stored;
        std::string refusal; // empty when accepted
    };
    auto set = [](const char *area, const char *record, const char *field, const char *value) {
        return Area(area, "E", Element(record, Element(field, value)));
    };
    auto parameters = [](const char *area, const char *field, const char *value) {
        return Area(area, "E", Element(field, value));
    };
    auto header = [](const char *field, const char *value) { return Element(field, value); };
    const std::string elevation = "Elevation element should be not bigger than 24.0%!";
    // Elevation is kept in tenths in one byte: 24.04 still becomes 240, while 24.06 is past the
    // limit. The Landice speed is kept in thousandths in two bytes, 5.25 as 5250. Weight is
    // divided by 100, so 7000 becomes 70. The numbers of 40 digits must be refused and not wrap
    // round to a value from 0 to 6. The ID U42 becomes the letter, 0x55, followed by 42 as a
    // binary number, 0x2A.
    const Case cases[] = {
        {"elevation 24.0", set("HPCosmosBasicSetsArea", "HPCosmosBasicSet", "Elevation", "24.0"), {}, 137, 1, 240, {}},
        {"elevation 24.04", set("HPCosmosBasicSetsArea", "HPCosmosBasicSet", "Elevation", "24.04"), {}, 137, 1, 240, {}},
        {"elevation 24.06", set("HPCosmosBasicSetsArea", "HPCosmosBasicSet", "Elevation", "24.06"), {}, 137, 1, 0, elevation},
        {"elevation 30.0", set("HPCosmosBasicSetsArea", "HPCosmosBasicSet", "Elevation", "30.0"), {}, 137, 1, 0, elevation},
        {"treadmill speed", set("LandiceBasicSetsArea", "LandiceBasicSet", "Speed", "5.25"), {}, 138, 2, 5250, {}},
        {"units 6", parameters("VekParametersArea", "Units", "6"), {}, 135, 1, 6, {}},
        {"units 7", parameters("VekParametersArea", "Units", "7"), {}, 135, 1, 0, "Units element should be 0,1,2,3,4,5,6!"},
        {"units -1", parameters("VekParametersArea", "Units", "-1"), {}, 135, 1, 0, "Units element should be 0,1,2,3,4,5,6!"},
        {"units of 40 digits", parameters("VekParametersArea", "Units", std::string(40, '9').c_str()), {}, 135, 1, 0,
         "Units element should be 0,1,2,3,4,5,6!"},
        {"units of minus 40 digits",
         parameters("VekParametersArea", "Units", std::string("-").append(40, '7').c_str()), {}, 135, 1, 0,
         "Units element should be 0,1,2,3,4,5,6!"},
        {"time between sets 255", parameters("VekParametersArea", "TimeBetweenSets", "255"), {}, 136, 1, 255, {}},
        {"time between sets 256", parameters("VekParametersArea", "TimeBetweenSets", "256"), {}, 136, 1, 0,
         "TimeBetweenSets element should be not bigger than 255sec!"},
        {"maximal HR 255", parameters("MonarkBasicParametersArea", "MaximalHRControl", "255"), {}, 135, 1, 255, {}},
        {"maximal HR 256", parameters("MonarkBasicParametersArea", "MaximalHRControl", "256"), {}, 135, 1, 0,
         "MaximalHRControl element should be less then 255!"},
        {"resting HR 255", set("EmotionIPNSetsArea", "EmotionIPNSet", "RestingHR", "255"), {}, 137, 1, 255, {}},
        {"resting HR 256", set("EmotionIPNSetsArea", "EmotionIPNSet", "RestingHR", "256"), {}, 137, 1, 0,
         "RestingHR element should be less than 255!"},
        {"day 0", {}, header("DateOfBirthDay", "0"), 39, 1, 0, "wrong DateOfBirthDay element!"},
        {"day 32", {}, header("DateOfBirthDay", "32"), 39, 1, 0, "wrong DateOfBirthDay element!"},
        {"month 12", {}, header("DateOfBirthMonth", "12"), 40, 1, 12, {}},
        {"weight 7000", {}, header("Weight", "7000"), 43, 2, 70, {}},
        {"weight 999", {}, header("Weight", "999"), 43, 2, 0, "wrong weight element!"},
        {"height 256 stores 0", {}, header("Height", "256"), 45, 1, 0, "wrong Height element!"},
        {"card id U42", {}, header("CardID", "U42"), 2, 4, 0x00002A55, {}},
        {"card id of 5 bytes", {}, header("CardID", "ABCDE"), 2, 4, 0x44434241, {}},
        {"card id of 3 bytes", {}, header("CardID", "ABC"), 2, 1, 0, "unrecognized data in CardID!"},
        {"card id U and a letter", {}, header("CardID", "UA"), 2, 1, 0, "invalid UserID in CardID!"},
        {"31-byte member name", {}, header("MemberName", std::string(31, 'n').c_str()), 8, 1, 0,
         "MemberName element size should be less then 15 characters!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = ParseOne(1, c.areas, c.header);
        if (c.refusal.empty()) {
            ASSERT_EQ(p.result, 0) << p.error;
            EXPECT_EQ(p.at(c.offset, c.width), c.stored);
        } else {
            EXPECT_EQ(p.result, -1);
            EXPECT_EQ(p.error, kParseErrorAtLine1 + c.refusal);
            EXPECT_EQ(p.at(c.offset, c.width), 0u) << "nothing stored";
        }
    }
    // The number behind the U takes four bytes, 3 to 6. The row above reads up to byte 5, so the
    // last one is checked here.
    EXPECT_EQ(ParseOne(1, {}, "<CardID>U42</CardID>").at(6), 0u);
}

// The length of a power results area depends on the repetitions planned in the sets area, which
// stands before it. It is 8 bytes, then for each set 3 bytes plus 4 for each planned repetition:
// with 3, 5 and 2 that makes 8 + 15 + 23 + 11 = 57.
TEST(CardXmlEncoders, VekPowerResultsFollowThePlannedRepetitions)
{
    auto sets = [](std::initializer_list<int> repetitions) {
        std::string all;
        for (int r : repetitions)
            all += Element("VekPowerSet", Element("Repetitions", std::to_string(r)));
        return Area("VekPowerSetsArea", "E", all);
    };
    auto resultSet = [](int duration, const std::string &reps = {}) {
        return Element("VekPowerResultSet", Element("Duration", std::to_string(duration)) + reps);
    };
    const Parsed three = ParseOne(3, sets({3, 5, 2}) + Area("VekPowerResultsArea", "E",
                                                            resultSet(101) + resultSet(102) + resultSet(103)));
    ASSERT_EQ(three.result, 0) << three.error;
    const auto [offset, length] = three.area(61, CardArea::Results);
    EXPECT_EQ(length, 57);
    // Duration opens a result set, so these are the starts of the sets: 8, 8 + 15 = 23 and 23 + 23
    // = 46.
    EXPECT_EQ(three.at(offset + 8, 2), 101u);
    EXPECT_EQ(three.at(offset + 23, 2), 102u);
    EXPECT_EQ(three.at(offset + 46, 2), 103u);

    EXPECT_EQ(ParseOne(3, sets({5, 6, 7}) + Area("VekPowerResultsArea", "E")).area(61, CardArea::Results).second, 89);

    const std::string rep = Element("VekPowerResultRep", Element("PerformedLoad", "77"));
    const Parsed reps = ParseOne(2, sets({3, 5}) + Area("VekPowerResultsArea", "E", resultSet(1) + resultSet(2, rep)));
    ASSERT_EQ(reps.result, 0) << reps.error;
    // The second set begins at 8 + 15 = 23, and its first repetition follows the set's own 3
    // bytes, at 26.
    EXPECT_EQ(reps.at(reps.area(61, CardArea::Results).first + 26, 2), 77u);

    // Two planned repetitions end the area at 8 + 3 + 2 * 4 = 19. The third record would begin
    // right there, outside the area.
    const Parsed beyond = ParseOne(1, sets({2}) + Area("VekPowerResultsArea", "E", resultSet(1, rep + rep + rep)));
    EXPECT_EQ(beyond.error, kParseErrorAtLine1 + "VekPowerResultRep record does not fit its area!");
}

// The area takes 7 + 6 * points bytes, 67 for 10 points and 127 for 20; the 4 sets play no part.
// With no content its bytes stay zero.
TEST(CardXmlEncoders, ResultsAreasAreReservedEmpty)
{
    for (const auto &[points, length] : {std::pair{10, 67}, std::pair{20, 127}}) {
        const Parsed p = ParseOne(4, Area("MonarkBasicParametersArea", "E", Element("PointsOfMeasurement", std::to_string(points)))
                                         + Area("MonarkBasicResultsArea", "E"));
        ASSERT_EQ(p.result, 0) << p.error;
        const auto [offset, size] = p.area(61, CardArea::Results);
        EXPECT_EQ(size, length);
        for (int i = offset; i < offset + size; ++i)
            ASSERT_EQ(p.at(i), 0u) << i;
    }
}

// The first text is the longer one, so appending, or keeping the old length, would show. The card
// ends at 135 + 5 = 140, which means the space taken by the first text is given back.
TEST(CardXmlEncoders, SecondInstructionReplacesTheFirst)
{
    const Parsed p = ParseOne(1, Area("InstructionsArea", "E", Element("Instruction", "A longer first text")
                                                                   + Element("Instruction", "Short")));
    ASSERT_EQ(p.result, 0) << p.error;
    EXPECT_EQ(p.area(61, CardArea::Instructions), std::make_pair(135, 5));
    EXPECT_EQ(p.image.UsedLength(), 140);
}

// One field of one record of every family, at its byte of the area: the
// second record where the area holds more than one.
TEST(CardXmlEncoders, EveryFamilysRecordsLandInPlace)
{
    struct Case
    {
        const char *area;
        const char *record; // empty: the field is directly in the area
        const char *field;
        // Written as leading bytes, plus one record, plus the place in the second record: 7 + 6 +
        // 5 is 7 bytes in front, one point of 6 bytes and then byte 5.
        int byte; // within the area
        int width;
        const char *parameters = nullptr; // a parameters area giving 2 points
    };
    // Rows with an empty record name a field outside the records. In VekResultsArea it lies behind
    // the two 8-byte records, at 16 + 4; in the Monark, Nustep, Landice and EmotionIPN results it
    // lies in the leading bytes.
    const Case cases[] = {
        {"VekParametersArea", "", "TimeBetweenSets", 1, 1},
        {"VekSetsArea", "VekSet", "TargetHR", 4 + 3, 1},
        {"VekResultsArea", "VekResultSet", "SetTime", 8 + 6, 2},
        {"VekResultsArea", "", "EndTime", 16 + 4, 4},
        {"VekStretchSetsArea", "VekStretchSet", "TimeBetweenRepetitions", 5 + 4, 1},
        {"VekStretchResultsArea", "VekStretchResultSet", "HRAvr", 8 + 5, 1},
        {"VekTimeSetsArea", "VekTimeSet", "TargetReps", 5 + 4, 1},
        {"VekTimeResultsArea", "VekTimeResultSet", "HRMin", 8 + 4, 1},
        {"VekPowerParametersArea", "", "Units", 0, 1},
        {"MonarkBasicSetsArea", "MonarkBasicSet", "Resistance", 6 + 2, 2},
        {"MonarkBasicResultsArea", "MonarkBasicPofM", "HR", 7 + 6 + 5, 1, "MonarkBasicParametersArea"},
        {"MonarkBasicResultsArea", "", "Distance", 5, 2, "MonarkBasicParametersArea"},
        {"MonarkVerveSetsArea", "MonarkVerveSet", "TargetHR", 6 + 5, 1},
        {"MonarkVerveResultsArea", "MonarkVervePofM", "RPE", 7 + 7 + 6, 1, "MonarkVerveParametersArea"},
        {"HPCosmosBasicSetsArea", "HPCosmosBasicSet", "TargetHR", 5 + 4, 1},
        {"HPCosmosBasicResultsArea", "HPCosmosBasicPofM", "HR", 7 + 5 + 4, 1, "HPCosmosBasicParametersArea"},
        {"NustepBasicSetsArea", "NustepBasicSet", "StepsPerMinute", 5 + 3, 1},
        {"NustepBasicResultsArea", "NustepBasicPofM", "Steps", 7 + 7 + 3, 2, "NustepBasicParametersArea"},
        {"NustepBasicResultsArea", "", "TotalExerciseTime", 5, 2, "NustepBasicParametersArea"},
        {"EFXBasicSetsArea", "EFXBasicSet", "RPM", 6 + 4, 1},
        {"EFXBasicResultsArea", "EFXBasicPofM", "Resistance", 7 + 6 + 2, 2, "EFXBasicParametersArea"},
        {"LandiceBasicParametersArea", "", "SpeedUnit", 3, 1},
        {"LandiceBasicSetsArea", "LandiceBasicSet", "TargetHR", 6 + 5, 1},
        {"LandiceBasicResultsArea", "LandiceBasicPofM", "HR", 7 + 6 + 5, 1, "LandiceBasicParametersArea"},
        {"LandiceElliBasicParametersArea", "", "WorkloadUnit", 3, 1},
        {"LandiceElliBasicSetsArea", "LandiceElliBasicSet", "Workload", 6 + 2, 2},
        {"LandiceElliBasicResultsArea", "LandiceElliBasicPofM", "RPM", 7 + 6 + 4, 1, "LandiceElliBasicParametersArea"},
        {"LandiceElliBasicResultsArea", "", "Steps", 5, 2, "LandiceElliBasicParametersArea"},
        {"MonarkAstrandParametersArea", "", "MaximalHRControl", 0, 1},
        {"MonarkAstrandSetsArea", "MonarkAstrandSet", "Age", 4 + 3, 1},
        {"MonarkAstrandResultsArea", "MonarkAstrandResultStep", "PerfResistance", 6 + 6 + 2, 2},
        {"MonarkAstrandResultsArea", "", "Distance", 4, 2},
        {"EmotionIPNSetsArea", "EmotionIPNSet", "TrainingStatus", 3 + 1, 1},
        {"EmotionIPNResultsArea", "EmotionIPNPofM", "Watts", 34 + 5 + 3, 2},
        {"EmotionIPNResultsArea", "", "MaxHR", 25, 1},
        {"EmotionIPNResultsArea", "", "Calories", 32, 2},
        {"SCIFITSetsArea", "SCIFITSet", "Time", 10 + 8, 2},
        {"SCIFITResultsArea", "SCIFITResultsEntry", "DistanceVertical", 28 + 20, 4},
        {"PivoraParametersArea", "", "Reserved", 0, 1},
        {"PivoraMazeSetsArea", "PivoraMazeSet", "MazeID", 3 + 1, 2},
        {"PivoraChaseSetsArea", "PivoraChaseSet", "Duration", 5 + 1, 2},
        {"PivoraStaticPatternSetsArea", "PivoraStaticPatternSet", "Duration", 3, 2},
        {"PivoraTennisSetsArea", "PivoraTennisSet", "Speed", 2 + 1, 1},
        {"PivoraWeightSetsArea", "PivoraWeightSet", "Reserved", 1, 1},
        {"PivoraStepperSetsArea", "PivoraStepperSet", "Reserved", 1, 1},
        {"PivoraSimpleResultsArea", "", "Result", 0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.field);
        const std::string value = "1";
        std::string content;
        // The empty first record still takes its place, which pushes the second one along.
        if (*c.record)
            content = Element(c.record, {}) + Element(c.record, Element(c.field, value));
        else
            content = Element(c.field, value);
        std::string areas = Area(c.area, "E", content);
        // The parameters must stand in front: the results area gets its room for a second point
        // from them.
        if (c.parameters)
            areas = Area(c.parameters, "E", Element("PointsOfMeasurement", "2")) + areas;
        const Parsed p = ParseOne(2, areas);
        ASSERT_EQ(p.result, 0) << p.error;
        const int entry = 61;
        const CardArea kind = std::string(c.area).find("Parameters") != std::string::npos ? CardArea::Parameters
            : std::string(c.area).find("Results") != std::string::npos                       ? CardArea::Results
                                                                                              : CardArea::Sets;
        const int offset = p.area(entry, kind).first;
        EXPECT_EQ(p.at(offset + c.byte, c.width), 1u);
    }
}

// Refusals that concern the document as a whole. A wrong root is reported without a line, a bad
// version or name with one, and Expat's own errors have the line but not the words "Error parsing
// xml".
TEST(CardXmlDocument, RootVersionNamesAndExpatErrors)
{
    const Parsed wrongRoot = Parse("<CardHeader><CardType>1</CardType></CardHeader>");
    EXPECT_EQ(wrongRoot.error, "Error parsing xml: Root element should be VekSmartCard!");
    for (auto byte : wrongRoot.image.bytes)
        ASSERT_EQ(byte, 0);

    const std::string versionError = kParseErrorAtLine1 + "ver attribute is not valid!\nParsing only version 1.17.";
    // Both numbers must match, and a bare 1 is refused for lack of the second. A third part, as in
    // 1.17.2 below, is ignored.
    for (const char *ver : {"1.16", "2.17", "1"})
        EXPECT_EQ(Parse(Document({}, {}, {}, std::string("<VekSmartCard ver='") + ver + "'>")).error, versionError) << ver;
    EXPECT_EQ(Parse(Document({}, {}, {}, "<VekSmartCard ver='1.17.2'>")).result, 0);
    // Without a ver attribute the document is accepted and the two version bytes stay 0.
    const Parsed noVersion = Parse(Document({}, {}, {}, "<VekSmartCard>"));
    EXPECT_EQ(noVersion.result, 0);
    EXPECT_EQ(noVersion.at(0, 2), 0u);

    const std::string count = "<NumberOfExercises>1</NumberOfExercises>";
    EXPECT_EQ(Parse(Document(count, Exercise(std::string(50, 'n'), 1), {})).result, 0);
    EXPECT_EQ(Parse(Document(count, Exercise(std::string(51, 'n'), 1), {})).error, kParseErrorAtLine1 + "Name attribute is too long!");
    // This name matches no exercise either, so the message also shows that the length is checked
    // before the name is looked up.
    EXPECT_EQ(ParseOne(1, Area("VekSetsArea", std::string(51, 'n'))).error, kParseErrorAtLine1 + "Name attribute is too long!");

    EXPECT_EQ(Parse("").error, "Parse error at line 1:\nno element found");
    EXPECT_EQ(Parse("<VekSmartCard>\n<CardHeader>").error, "Parse error at line 2:\nno element found");
}

TEST(CardXmlDocument, ChunksAndTheFirstFailureWins)
{
    // Documents of one and two chunks, and one whose field crosses the chunk boundary.
    for (int size : {511, 512, 513, 1024, 1025}) {
        std::string xml = Document("<NumberOfExercises>1</NumberOfExercises>", Exercise("E", 1), {});
        // Brings the document to exactly `size` bytes; the 7 are the comment's own marks. The
        // subtraction is unsigned, so `size` must be at least 7 more than the plain document. That
        // has 246 bytes here, so 511 gets 258 spaces.
        const std::string padding = "<!--" + std::string(std::size_t(size) - xml.size() - 7, ' ') + "-->";
        xml.insert(xml.find("<ExercisesFAT>"), padding);
        ASSERT_EQ(xml.size(), std::size_t(size));
        const Parsed p = Parse(xml);
        EXPECT_EQ(p.result, 0) << size << p.error;
        EXPECT_EQ(p.at(61 + ExerciseEntry::kNumberOfSets), 1u) << size;
    }

    // A field refused early in a chunk that is malformed later reports the field.
    const Parsed refused = Parse("<VekSmartCard><CardHeader><Sex>MF</Sex></CardHeader><broken></VekSmartCard>");
    EXPECT_EQ(refused.error, kParseErrorAtLine1 + "wrong Sex element!");

    // An empty field stores 0, whatever text came before it.
    const Parsed empty = ParseOne(1, Area("VekSetsArea", "E", Element("VekSet", "junk<Load>7</Load><Load/>")));
    ASSERT_EQ(empty.result, 0) << empty.error;
    // Load is stored twice, first 7 and then 0 from the empty element, which has to overwrite the
    // 7.
    EXPECT_EQ(empty.at(135, 2), 0u);
}

TEST(CardXmlDocument, FileInput)
{
    QTemporaryDir folder;
    // fopen takes the path in the encoding of the file system, and the array has to outlive the
    // uses of its pointer.
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("card.xml")));
    const std::string xml = Document("<NumberOfExercises>1</NumberOfExercises>", Exercise("E", 2), Area("VekSetsArea", "E"));
    FILE *file = std::fopen(path.constData(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(xml.data(), 1, xml.size(), file);
    // Closing writes out what is still buffered; parsing earlier could meet a cut-off file.
    std::fclose(file);
    ASSERT_EQ(ParseCardXmlFile(path.constData()), 0) << GetCardXmlError();
    EXPECT_EQ(ParsedCardImage().UsedLength(), 143);

    EXPECT_EQ(ParseCardXmlFile("/nonexistent/card.xml"), -1);
    EXPECT_STREQ(GetCardXmlError(), "Cannot open input file: /nonexistent/card.xml.");
}

// Areas of the same kind and name go to the exercises in table order: the first, with 1 set, takes
// 4 bytes at 209 and the second, with 2 sets, takes 8 at 213. A lookup that stopped at the first
// matching name would leave the second entry without its sets.
TEST(CardXmlMends, SameNameExercisesKeepTheirOwnAreas)
{
    const Parsed p = Parse(Document("<NumberOfExercises>2</NumberOfExercises>", Exercise("Row", 1) + Exercise("Row", 2),
                                    Area("VekSetsArea", "Row") + Area("VekSetsArea", "Row")));
    ASSERT_EQ(p.result, 0) << p.error;
    EXPECT_EQ(p.area(61, CardArea::Sets), std::make_pair(209, 4));
    EXPECT_EQ(p.area(135, CardArea::Sets), std::make_pair(213, 8));
}

// An area with an unknown name is no error and takes no space, so the sets still start at 135. The
// Instruction inside such an area must not end up in the exercise's instructions either.
TEST(CardXmlMends, UnknownAreasMoveNothing)
{
    const Parsed p = ParseOne(1, Area("VekStretchInstructionsArea", "E", Element("Instruction", "ignored"))
                                     + Area("SomethingElse", "E") + Area("VekSetsArea", "E"));
    ASSERT_EQ(p.result, 0) << p.error;
    EXPECT_EQ(p.area(61, CardArea::Sets), std::make_pair(135, 4));
    EXPECT_EQ(p.area(61, CardArea::Instructions), std::make_pair(0, 0));
    EXPECT_EQ(p.image.UsedLength(), 139);
}

TEST(CardXmlMends, DocumentsOutsideTheFormatAreRefused)
{
    struct Case
    {
        const char *what;
        std::string xml;
        std::string message;
    };
    const std::string one = "<NumberOfExercises>1</NumberOfExercises>";
    // The elements nest inside the root, so 7 of them make 8 levels, one more than allowed.
    auto deep = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<a>";
            close = "</a>" + close;
        }
        return "<VekSmartCard>" + open + close + "</VekSmartCard>";
    };
    // The Vek result row is the least obvious: with 1 set the area has 8 bytes for the result and
    // 8 behind it, so a second record would fit into the 16 bytes but land on closing fields such
    // as EndTime. Astrand steps and EmotionIPN points are refused at the sixth although no
    // parameters area sets a number. LAU 100 lies inside the table, which ends at 135 for one
    // exercise.
    const Case cases[] = {
        {"surplus exercise", Document(one, Exercise("A", 1) + Exercise("B", 1), {}),
         "more Exercise elements than NumberOfExercises!"},
        {"exercise before the count", Document({}, Exercise("A", 1), {}), "Exercise element before NumberOfExercises!"},
        {"exercise without name", Document(one, "<Exercise><NumberOfSets>1</NumberOfSets></Exercise>", {}),
         "Exercise element without Name attribute!"},
        {"long element name", "<VekSmartCard><" + std::string(50, 'x') + "/></VekSmartCard>",
         "element name is longer than 49 bytes!"},
        {"nesting", deep(7), "elements are nested deeper than 7 levels!"},
        {"set beyond the planned sets", Document(one, Exercise("E", 1), Area("VekSetsArea", "E", Repeat(Element("VekSet", Element("Load", "1")), 2))),
         "VekSet record does not fit its area!"},
        {"vek result in the times' place", Document(one, Exercise("E", 1), Area("VekResultsArea", "E", Repeat(Element("VekResultSet", Element("HRMax", "1")), 2))),
         "VekResultSet record does not fit its area!"},
        {"point beyond the planned points", Document(one, Exercise("E", 1), Area("MonarkBasicParametersArea", "E", Element("PointsOfMeasurement", "1")) + Area("MonarkBasicResultsArea", "E", Repeat(Element("MonarkBasicPofM", Element("HR", "1")), 2))),
         "MonarkBasicPofM record does not fit its area!"},
        {"sixth step", Document(one, Exercise("E", 1), Area("MonarkAstrandResultsArea", "E", Repeat(Element("MonarkAstrandResultStep", Element("HR", "1")), 6))),
         "MonarkAstrandResultStep record does not fit its area!"},
        {"sixth point", Document(one, Exercise("E", 1), Area("EmotionIPNResultsArea", "E", Repeat(Element("EmotionIPNPofM", Element("HR", "1")), 6))),
         "EmotionIPNPofM record does not fit its area!"},
        {"exercise name naming nothing", Document(one, Exercise("E", 1), Area("VekSetsArea", "F")), "ExerciseName names no exercise!"},
        {"LAU inside the table", Document(one + "<LAU>100</LAU>", Exercise("E", 1), {}),
         "LAU element would put areas inside the card header or exercise table!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = Parse(c.xml);
        EXPECT_EQ(p.result, -1);
        EXPECT_EQ(p.error, kParseErrorAtLine1 + c.message);
    }
    // Status stands directly in ExercisesFAT, so there is no entry it could be written to; it is
    // passed over.
    const Parsed early = Parse("<VekSmartCard><ExercisesFAT><Status>1</Status></ExercisesFAT></VekSmartCard>");
    EXPECT_EQ(early.result, 0) << "a field outside an Exercise is no entry field";
}

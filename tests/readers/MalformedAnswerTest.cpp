/*
 * Feeds wrong types, missing keys, extreme numbers and deep nesting to the program, visit and
 * ergometer readers. The text is parsed to a JsonDocument first, and its root goes to the reader
 * with a fresh webPerson or webTrprogSettings. The two tables check the return value and what was
 * stored separately, because a reader can return true and still store nothing. The last test
 * covers text that already fails in the JSON parser, so no reader is called.
 */
#include "ReaderTestSupport.h"

#include "model/webPerson.h"
#include "readers/LodeReader.h"
#include "readers/TrainingProgramReader.h"
#include "readers/VisitReader.h"
#include "common/NamedCase.h"

// Answers a broken or hostile server could send: each reader must survive
// them, leak nothing (run under ASan) and give the result its rules give.

namespace {

// Nested(3) gives "[[[]]]". At 20000 levels, code that recurses once per level to parse, walk or
// free the value could run out of stack.
std::string Nested(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The same struct serves programs and visits, and result is just the reader's return value. The
// two disagree on some answers: a null root is false for programs but true for a visit, with
// nothing stored in either case.
struct MalformedCase : kiosktest::NamedCase
{
    std::string answer;
    bool result;
    size_t stored; // programs stored, or 1 when a last visit is stored
};

// CatalogueFixture already brings in the test base class, so the parameter is added with
// WithParamInterface; TestWithParam would bring in that base a second time.
class MalformedPrograms : public readertest::CatalogueFixture, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedPrograms, EndsTheReadingWithTheProgramsBefore)
{
    const MalformedCase &c = GetParam();
    webPerson member;
    const kiosk::JsonDocument json = readertest::Json(c.answer.c_str());
    EXPECT_EQ(ParseTrainingPrograms(json.root(), member, false), c.result);
    EXPECT_EQ(member.GetTrainingPrograms().size(), c.stored);
}

// An active program with the keys the reader asks for, used as the good element that must survive
// next to a broken one or under an object key.
const std::string kProgram = R"({"active": true, "id": 1, "name": "P", "training_category": 1, "current": false,
    "facility": 1, "fast_mode": false, "activities": []})";

// The result is false when the root is a scalar, null or an empty object. Once there are elements
// it is true, even if a bad one stores nothing: a good program followed by one without a name
// gives true and 1. Null for a key that is present is accepted, while settings given as an array
// lose the whole program. An object in place of an array is read through its values, so {"a":
// program} stores one.
INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedPrograms,
    ::testing::Values(
        MalformedCase{"null", "null", false, 0}, MalformedCase{"number", "5", false, 0},
        MalformedCase{"text", R"("programs")", false, 0}, MalformedCase{"empty_object", "{}", false, 0},
        MalformedCase{"null_element", "[null]", true, 0},
        MalformedCase{"scalar_elements", R"([1, "x", true])", true, 0},
        MalformedCase{"object_for_array", R"({"a": )" + kProgram + "}", true, 1},
        MalformedCase{"deep_nesting", Nested(20000), true, 0},
        MalformedCase{"text_flag", R"([{"active": "yes"}])", true, 0},
        MalformedCase{"missing_name_after_a_good_one", "[" + kProgram + R"(, {"active": true, "id": 2}])", true, 1},
        MalformedCase{"null_activities", R"([{"active": true, "id": 1, "name": null, "training_category": null,
            "current": null, "facility": null, "fast_mode": null, "activities": null}])", true, 1},
        MalformedCase{"activities_of_wrong_types", R"([{"active": 1, "id": "7", "name": 5, "training_category": [],
            "current": {}, "facility": true, "fast_mode": "1", "activities": [null, 3, "x", []]}])", true, 0},
        MalformedCase{"huge_numbers", R"([{"active": 1e308, "id": 18446744073709551616, "name": "P",
            "training_category": -1e308, "current": false, "facility": 99999999999, "fast_mode": false,
            "activities": [{"active": true, "activity_name": "A", "activity": 1e300, "id": -1e300}]}])", true, 1},
        MalformedCase{"settings_of_wrong_type", R"([{"active": true, "id": 1, "name": "P", "training_category": 1,
            "current": false, "facility": 1, "fast_mode": false, "activities": [{"active": true,
            "activity_name": "A", "activity": 14, "settings": [1, 2]}]}])", true, 0},
        MalformedCase{"steps_of_wrong_type", R"([{"active": true, "id": 1, "name": "P", "training_category": 1,
            "current": false, "facility": 1, "fast_mode": false, "activities": [{"active": true,
            "activity_name": "A", "activity": 45, "settings": {"steps": [null, 1, {"level": "x"}]}},
            {"active": true, "activity_name": "B", "activity": 1, "settings": {"sets": {"a": {"load": 1,
            "reps": 1, "HR": 1}}}}]}])", true, 1}),
    kiosktest::CaseName{});

class MalformedVisits : public readertest::CatalogueFixture, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedVisits, FailWithoutStoringAVisit)
{
    const MalformedCase &c = GetParam();
    const kiosk::JsonDocument json = readertest::Json(c.answer.c_str());
    // The readers share a signature, which lets auto deduce one function pointer type. The member
    // is created anew in each pass, so a visit stored by the first reader can't satisfy the check
    // on the second.
    for (const auto read : {kiosk::ParseLastVisit, kiosk::ParseCardUserVisit}) {
        webPerson member;
        EXPECT_EQ(read(json.root(), member), c.result);
        // Comparing two booleans checks both directions: a visit must be there when stored is 1
        // and must be absent when it is 0.
        EXPECT_EQ(member.GetLastVisit() != nullptr, c.stored == 1);
    }
}

// The object is left open on purpose, and each row that uses it adds its own ending. Closing it at
// once leaves activities as the one missing key.
const std::string kVisitHeader = R"({"id": 1, "visit_type": 1, "facility": 1, "user": 1, "login": "null",
    "logout": "", "training_program": 1, "comments": "")";

// Null activities still store a visit, but a null inside the array fails it, as does text in place
// of results for status F. The huge_numbers row expects a stored visit: converting a double that
// is out of range for an int is undefined behaviour in C++, so values such as 1e300 must be
// handled before any such cast.
INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedVisits,
    ::testing::Values(
        MalformedCase{"null", "null", true, 0}, MalformedCase{"empty_object", "{}", true, 0},
        MalformedCase{"null_element", "[null]", false, 0}, MalformedCase{"deep_nesting", Nested(20000), false, 0},
        MalformedCase{"missing_activities", "[" + kVisitHeader + "}]", false, 0},
        MalformedCase{"null_activities", "[" + kVisitHeader + R"(, "activities": null}])", true, 1},
        MalformedCase{"scalar_activities", "[" + kVisitHeader + R"(, "activities": [null]}])", false, 0},
        MalformedCase{"logout_not_a_date", R"([{"id": 1, "visit_type": 1, "facility": 1, "user": 1,
            "login": [], "logout": "Monday", "training_program": 1, "comments": "", "activities": []}])", false, 0},
        MalformedCase{"huge_numbers", R"([{"id": 1e308, "visit_type": -1e308, "facility": 18446744073709551616,
            "user": 1, "login": "", "logout": "", "training_program": 1e20, "comments": 1e300,
            "activities": [{"activity_name": "A", "status": "F", "id": 1e300, "activity": 1,
            "settings": {"units": "kg", "prec": 1e300, "sets": [{"load": 1e300, "reps": -1e300, "HR": 1}]},
            "results": {"sets": [{"load": 1e300, "reps": 1, "max_hr": 1e300}]}}]}])", true, 1},
        MalformedCase{"results_of_wrong_type", "[" + kVisitHeader + R"(, "activities": [{"activity_name": "A",
            "status": "F", "id": 1, "activity": 1, "settings": {"units": "kg", "prec": 1, "sets": []},
            "results": "none"}]}])", false, 0}),
    kiosktest::CaseName{});

TEST(MalformedErgometer, StepsAndResultsOfWrongTypes)
{
    // The return values are ignored here, since the point is that both parsers come through these
    // shapes without crashing.
    for (const char *text : {"[]", "5", R"({"steps": {"a": 1}})", R"({"steps": "x"})", R"({"steps": [[]]})"}) {
        webTrprogSettings settings;
        const kiosk::JsonDocument json = readertest::Json(text);
        ParseLodeSteps(settings, 50, json.root());
        ParseLodeResult(settings, 57, json.root());
    }
    webTrprogSettings settings;
    // A null step counts as a step without its required keys, so it fails, whereas null in place
    // of the whole array is accepted as no steps.
    EXPECT_FALSE(ParseLodeSteps(settings, 49, readertest::Json(R"({"steps": [null]})").root()));
    EXPECT_FALSE(ParseLodeResult(settings, 49, readertest::Json(R"({"poms": []})").root()));
}

TEST(MalformedText, BadUtf8AndOverflowingNumbersNeverReachAReader)
{
    for (const char *text : {"[\"\xff\xfe\"]", "[\"\\ud800\"]", "[1e400]", "[{\"id\": -1e999}]", "[", "[1,]"})
        EXPECT_THROW(readertest::Json(text), kiosk::JsonError) << text;
}

}

/*
 * Feeds small JSON elements, one activity at a time, to each kind's rules and checks three
 * outcomes: a filled settings record, an activity added without a record, or a JsonError. The same
 * element usually goes through several readers, because they differ in which missing keys they
 * forgive. Tables of AcceptCase rows cover acceptance through ExpectAcceptedBy, and the other
 * tests check the values that were read. Status matters throughout: "N" means not performed, and
 * then results are not read.
 */
#include "ReaderTestSupport.h"

#include "readers/KeyRules.h"

#include <array>

using kiosk::Reader;
using readertest::NameOf;
using readertest::ReadKind;

namespace {

// The loops below run over this list, so a new visit reader is tested only once it is added here.
// Reader::Program is left out because it follows other rules, checked separately.
constexpr std::array kVisitReaders{Reader::LastVisit, Reader::CardUserVisit, Reader::ProgramVisits,
                                   Reader::AllVisits, Reader::VisitHistory};

TEST(BalanceSettings, KeysByKindAndARequiredSettingsMember)
{
    const auto game = ReadKind(Reader::Program, 19, R"({"settings": {"duration": 60, "ball_size": 2, "speed": 3,
        "course": 4}})");
    EXPECT_EQ(game.settings()->GetDuration(), 60);
    EXPECT_EQ(game.settings()->GetBallSize(), 2);
    EXPECT_EQ(game.settings()->GetSpeed(), 3);
    EXPECT_EQ(game.settings()->GetCourse(), 4);
    EXPECT_EQ(ReadKind(Reader::Program, 18, R"({"settings": {"maze_size": 3}})").settings()->GetMazeSize(), 3);
    // An empty or null "settings" still makes a record for kinds 22 and 24, which have no planned
    // values to read. The member itself must be there, as the "{}" case below shows, and kind 18
    // fails on null because it needs its maze size.
    EXPECT_NE(ReadKind(Reader::Program, 22, R"({"settings": {}})").settings(), nullptr);
    EXPECT_NE(ReadKind(Reader::Program, 24, R"({"settings": null})").settings(), nullptr);
    EXPECT_THROW(ReadKind(Reader::Program, 22, "{}"), kiosk::JsonError);
    EXPECT_THROW(ReadKind(Reader::Program, 18, R"({"settings": null})"), kiosk::JsonError);
}

// One activity element and the visit readers that accept it; the others must
// fail the whole reading.
struct AcceptCase
{
    const char *what;
    int kind;
    const char *element;
    const char *status;
    // Readers in this set must read the element without an exception. The remaining ones in
    // kVisitReaders must throw JsonError, and an exception of another type counts as a failure.
    kiosk::ReaderSet acceptedBy;
};

// Checks acceptance only and drops the value read. The trace names the row and the reader, without
// which a failure inside the loop could not be told apart from the others.
void ExpectAcceptedBy(const AcceptCase &c)
{
    for (const Reader reader : kVisitReaders) {
        SCOPED_TRACE(std::string(c.what) + ", " + NameOf(reader));
        if (c.acceptedBy.contains(reader)) {
            EXPECT_NO_THROW(ReadKind(reader, c.kind, c.element, c.status));
        } else {
            EXPECT_THROW(ReadKind(reader, c.kind, c.element, c.status), kiosk::JsonError);
        }
    }
}

// An empty set: each visit reader has to throw.
constexpr kiosk::ReaderSet kNone{};
constexpr kiosk::ReaderSet kAll = kiosk::kResultReaders;

TEST(BalanceInVisits, WhichReadersAcceptWhichAnswers)
{
    // Two rules explain most rows. Missing keys in a game's settings are forgiven by the last
    // visit and the history, but missing result keys only by the history, and a missing pattern by
    // no reader. A "settings" without members ends the reading early, so {"settings": {},
    // "results": 5} passes everywhere, while [1] has a member, is read as settings and fails.
    const AcceptCase cases[] = {
        {"game with partial settings", 19, R"({"settings": {"duration": 60}})", "N",
         {Reader::LastVisit, Reader::VisitHistory}},
        {"game results without course", 19, R"({"settings": {"duration": 60, "ball_size": 1, "speed": 2,
            "course": 3}, "results": {"duration": 55, "ball_size": 1, "speed": 2, "result": 30}})",
         "F", {Reader::VisitHistory}},
        {"body measure without height", 22, R"({"settings": {"any": 1}, "results": {"result": 70}})", "F",
         {Reader::VisitHistory}},
        {"pattern game results without pattern", 20, R"({"settings": {"duration": 60, "direction": 1,
            "pattern": 2}, "results": {"result": 4, "duration": 60}})",
         "F", kNone},
        {"no settings member", 18, R"({"results": {"result": 1, "size": 2}})", "F", kNone},
        {"performed without results", 23, R"({"settings": {"duration": 60}})", "U", kNone},
        {"lower-case n is performed", 23, R"({"settings": {"duration": 60}})", "n", kNone},
        {"not performed without results", 20, R"({"settings": {"duration": 60, "direction": 1, "pattern": 2}})",
         "N", kAll},
        {"empty settings hides broken results", 21, R"({"settings": {}, "results": 5})", "F", kAll},
        {"null settings without results", 18, R"({"settings": null})", "F", kAll},
        {"settings array with members", 18, R"({"settings": [1]})", "N", kNone},
    };
    for (const AcceptCase &c : cases)
        ExpectAcceptedBy(c);
}

TEST(BalanceInVisits, EmptySettingsGiveNoSettingsRecord)
{
    for (const Reader reader : kVisitReaders) {
        SCOPED_TRACE(NameOf(reader));
        // An object without members, null and a plain number all count as empty settings. The
        // first element carries complete results to show that these are not read either.
        for (const char *element : {R"({"settings": {}, "results": {"result": 1, "platform": 2, "speed": 3}})",
                                    R"({"settings": null})", R"({"settings": 7})"}) {
            const auto read = ReadKind(reader, 21, element, "F");
            // The activity is still added to the visit; only its record is missing, so callers
            // have to expect a null settings pointer.
            EXPECT_EQ(read.fate, kiosk::ActivityFate::Added);
            EXPECT_EQ(read.settings(), nullptr);
        }
    }
    // The program reader makes a record for a game without planned values.
    EXPECT_NE(ReadKind(Reader::Program, 22, R"({"settings": null})").settings(), nullptr);
}

TEST(BalanceInVisits, SettingsAndResultsGoToTheirOwnFields)
{
    for (const Reader reader : kVisitReaders) {
        SCOPED_TRACE(NameOf(reader));
        const auto maze = ReadKind(reader, 18, R"({"settings": {"maze_size": 4},
            "results": {"result": 12.75, "size": 3.9}})", "F");
        EXPECT_EQ(maze.settings()->GetMazeSize(), 4);
        EXPECT_DOUBLE_EQ(maze.settings()->GetResult(), 12.75);
        // Whole-number fields drop the fraction: 3.9 becomes 3, not 4. The direction 2.9 below
        // becomes 2 in the same way.
        EXPECT_EQ(maze.settings()->GetResultSize(), 3);

        const auto game = ReadKind(reader, 19, R"({"settings": {"duration": 60, "ball_size": 1, "speed": 2,
            "course": 3}, "results": {"duration": 55, "course": 4, "ball_size": 5, "speed": 6, "result": 0.1}})",
                                   "F");
        const webTrprogSettings &g = *game.settings();
        EXPECT_EQ(std::tuple(g.GetDuration(), g.GetBallSize(), g.GetSpeed(), g.GetCourse()), std::tuple(60, 1, 2, 3));
        // Plan and result share key names but hold different numbers in this element (60, 1, 2, 3
        // against 55, 5, 6, 4 for duration, ball size, speed and course), so a value stored on the
        // wrong side would show.
        EXPECT_EQ(std::tuple(g.GetResultDuration(), g.GetResultCourse(), g.GetResultBallSize(), g.GetResultSpeed()),
                  std::tuple(55, 4, 5, 6));
        // The result passes through single precision before it is kept as a double. 0.1 becomes
        // about 0.1000000015, which is not equal to the double 0.1.
        EXPECT_EQ(g.GetResult(), static_cast<double>(0.1f));

        const auto pattern = ReadKind(reader, 20, R"({"settings": {"duration": 60, "direction": 2.9, "pattern": 3},
            "results": {"pattern": 4, "result": 80, "duration": 58}})", "F");
        EXPECT_EQ(pattern.settings()->GetDirection(), 2);
        EXPECT_EQ(pattern.settings()->GetResultPattern(), 4);
        EXPECT_EQ(pattern.settings()->GetResultDuration(), 58);

        const auto platform = ReadKind(reader, 21, R"({"settings": {"platform": 1, "speed": 2},
            "results": {"platform": 5, "speed": 3, "result": 9}})", "F");
        EXPECT_EQ(platform.settings()->GetSpeed(), 2);
        EXPECT_EQ(platform.settings()->GetResultSpeed(), 3);
        EXPECT_EQ(platform.settings()->GetResultPlatform(), 5);

        // The member "x" means nothing to the reader. It is there to make "settings" non-empty,
        // since an empty one would leave no record and the height and result would go unread.
        const auto body = ReadKind(reader, 22, R"({"settings": {"x": 0}, "results": {"height": 181,
            "result": 78.5}})", "F");
        EXPECT_EQ(body.settings()->GetResultHeight(), 181);
        EXPECT_DOUBLE_EQ(body.settings()->GetResult(), 78.5);

        const auto timed = ReadKind(reader, 23, R"({"settings": {"duration": 30},
            "results": {"duration": 31, "result": null}})", "F");
        EXPECT_EQ(timed.settings()->GetResultDuration(), 31);
        // A null number reads as 0.0 and does not fail, unlike a missing key in the stricter
        // readers.
        EXPECT_EQ(timed.settings()->GetResult(), 0.0);
    }
}

TEST(BalanceInVisits, PartialGameSettingsInTheLastVisitAndTheHistory)
{
    for (const Reader reader : {Reader::LastVisit, Reader::VisitHistory}) {
        const auto game = ReadKind(reader, 19, R"({"settings": {"duration": 60}})");
        EXPECT_EQ(game.settings()->GetDuration(), 60);
        // Keys that were forgiven leave their fields at 0, so a missing value cannot be told from
        // a real zero afterwards.
        EXPECT_EQ(game.settings()->GetBallSize(), 0);
        EXPECT_EQ(game.settings()->GetCourse(), 0);
    }
    // Both halves are partial here, which only the history accepts: the course is read and the
    // missing duration stays 0.
    const auto history = ReadKind(Reader::VisitHistory, 19, R"({"settings": {"speed": 2},
        "results": {"course": 4}})", "F");
    EXPECT_EQ(history.settings()->GetResultCourse(), 4);
    EXPECT_EQ(history.settings()->GetResultDuration(), 0);
}

// --- Posture (24, 44) and direction (25) tests

constexpr const char *kTwoPostures = R"({"results": {"performances": [
    {"execute_number": 0, "name": "Eyes open", "c95": {"value": 1.5}, "trace_length": {"value": 2.5},
     "std_velocity": {"value": 3.5}, "romberg": {"value": 1.25}, "std_dev_x": {"value": 4.5},
     "std_dev_y": {"value": 0.1}},
    {"execute_number": 1.9, "name": null, "romberg": {"value": 7, "unit": "x"}}]}})";

// Holds the expected reading of kTwoPostures for each reader that takes performances without a
// "skipped" key. The first posture has every measure; the second has only romberg, with an extra
// "unit" that is ignored.
void ExpectTwoPostures(const webTrprogSettings &settings)
{
    const QList<Performances> &list = settings.GetPerformanceList();
    // A failed assertion leaves only this helper, which is enough to keep the indexing below
    // within the list; the calling test goes on.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].execute_number, 0);
    EXPECT_EQ(list[0].name, "Eyes open");
    EXPECT_EQ(std::tuple(list[0].c95, list[0].trace_length, list[0].std_velocity, list[0].romberg,
                         list[0].std_dev_x, list[0].std_dev_y),
              std::tuple(1.5f, 2.5f, 3.5f, 1.25f, 4.5f, 0.1f));
    EXPECT_EQ(list[0].result, 0.0f);
    EXPECT_EQ(list[1].execute_number, 1);
    // A null name turns into the text "null". A name that is absent stays empty, as the direction
    // test shows.
    EXPECT_EQ(list[1].name, "null");
    EXPECT_EQ(list[1].romberg, 7.0f);
    EXPECT_EQ(list[1].c95, 0.0f);
}

TEST(PlatformTestsInVisits, PostureMeasuresInTheLastVisitAndForTheCardUser)
{
    for (const Reader reader : {Reader::LastVisit, Reader::CardUserVisit}) {
        SCOPED_TRACE(NameOf(reader));
        // The temporary returned by ReadKind lives until the end of the full statement, so the
        // settings reference can be used during the call but must not be kept after it.
        ExpectTwoPostures(*ReadKind(reader, 24, kTwoPostures, "F").settings());
    }
    // The last visit reads 44 like 24; the card user and the visit lists give it no settings.
    ExpectTwoPostures(*ReadKind(Reader::LastVisit, 44, kTwoPostures, "F").settings());
    for (const Reader reader : {Reader::CardUserVisit, Reader::ProgramVisits, Reader::VisitHistory, Reader::Program}) {
        const auto read = ReadKind(reader, 44, kTwoPostures, "F");
        // Kind 44 is no error for these readers: the activity is added, and its performances are
        // ignored.
        EXPECT_EQ(read.fate, kiosk::ActivityFate::Added);
        EXPECT_EQ(read.settings(), nullptr);
    }
}

TEST(PlatformTestsInVisits, VisitListsPassOverSkippedPostures)
{
    // The second entry has nothing but its "skipped" flag, so a reader must check the flag before
    // it asks for other keys. The third shows that the number 0 counts as not skipped.
    constexpr const char *element = R"({"results": {"performances": [
        {"skipped": false, "execute_number": 2.9, "name": "a", "c95": {"value": 1}},
        {"skipped": true},
        {"skipped": 0, "execute_number": 3, "name": "b"}]}})";
    for (const Reader reader : {Reader::ProgramVisits, Reader::AllVisits, Reader::VisitHistory}) {
        SCOPED_TRACE(NameOf(reader));
        const auto read = ReadKind(reader, 24, element, "F");
        const QList<Performances> &list = read.settings()->GetPerformanceList();
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0].execute_number, 2);
        EXPECT_EQ(list[0].c95, 1.0f);
        // The kept postures move up: "b" is the third entry of the answer but the second of the
        // list, so a list position is not an answer position.
        EXPECT_EQ(list[1].name, "b");
    }
    // The last visit knows no skipping: the element must be a whole performance.
    EXPECT_THROW(ReadKind(Reader::LastVisit, 24, element, "F"), kiosk::JsonError);
}

TEST(PlatformTestsInVisits, DirectionResultsWithEmptyNames)
{
    // Number 1 occurs twice and 2 is absent on purpose. The entries are kept in answer order,
    // neither merged nor sorted, and a negative result is valid.
    constexpr const char *element = R"({"results": {"performances": [{"execute_number": 0, "result": 12.5},
        {"execute_number": 1, "result": 13}, {"execute_number": 1, "result": 0.1}, {"execute_number": 3,
        "result": -4}]}})";
    for (const Reader reader : kVisitReaders) {
        SCOPED_TRACE(NameOf(reader));
        const auto read = ReadKind(reader, 25, element, "F");
        const QList<Performances> &list = read.settings()->GetPerformanceList();
        ASSERT_EQ(list.size(), 4);
        EXPECT_EQ(list[0].result, 12.5f);
        EXPECT_EQ(list[2].execute_number, 1);
        EXPECT_EQ(list[2].result, 0.1f);
        EXPECT_EQ(list[3].result, -4.0f);
        EXPECT_TRUE(list[0].name.isEmpty());
        EXPECT_EQ(list[0].c95, 0.0f);
    }
}

TEST(PlatformTestsInVisits, WhichReadersAcceptWhichAnswers)
{
    // A measure may be left out, but one that is present needs its "value", so "romberg": {} fails
    // everywhere. The visit lists demand "skipped" on each posture, which the other two readers do
    // without, yet they forgive a missing "performances" list.
    const AcceptCase cases[] = {
        {"not performed, anything else", 24, R"({"settings": 1, "results": 2})", "N", kAll},
        {"performed without results", 25, R"({"settings": {}})", "F", kNone},
        {"without performances", 25, R"({"results": {}})", "F", kiosk::kVisitListReaders},
        {"empty performances", 24, R"({"results": {"performances": []}})", "", kAll},
        {"measure without value", 24, R"({"results": {"performances": [{"skipped": false, "execute_number": 1,
            "name": "a", "romberg": {}}]}})",
         "F", kNone},
        {"posture without skipped", 24, R"({"results": {"performances": [{"execute_number": 1, "name": "a"}]}})",
         "F", {Reader::LastVisit, Reader::CardUserVisit}},
        {"direction without result", 25, R"({"results": {"performances": [{"execute_number": 1}]}})", "F", kNone},
    };
    for (const AcceptCase &c : cases)
        ExpectAcceptedBy(c);
    for (const Reader reader : kVisitReaders) {
        // The same element gives no record with "N" and an empty list with "n". The status is
        // compared by case, and "no performances" is not the same as "not performed".
        EXPECT_EQ(ReadKind(reader, 24, R"({"results": {"performances": []}})", "N").settings(), nullptr);
        EXPECT_TRUE(ReadKind(reader, 24, R"({"results": {"performances": []}})", "n")
                        .settings()
                        ->GetPerformanceList()
                        .isEmpty());
    }
}

// --- Body composition (38)

TEST(BodyComposition, EveryValueWithItsConversion)
{
    // There is no "settings" member here: this kind takes its record from "results" alone, while a
    // game without "settings" is refused.
    constexpr const char *element = R"({"results": {"fat_percent": 23.4, "bmi": 22, "bmr": 7000,
        "weight_in_test": 80.5, "height_in_test": 181.5, "fat_mass": 18.8, "fat_free_mass": 61.7, "tbw": 45.1,
        "tbw_percent": 56.0, "visceral_score": null, "metabolic_age": 35, "muscle_mass": 58.2, "bone_mass": 3.1,
        "age_in_test": 41.9, "gender": null}})";
    for (const Reader reader : kVisitReaders) {
        SCOPED_TRACE(NameOf(reader));
        const auto read = ReadKind(reader, 38, element, "F");
        const webTrprogSettings &s = *read.settings();
        EXPECT_DOUBLE_EQ(s.GetFatPercent(), 23.4);
        EXPECT_DOUBLE_EQ(s.GetBmi(), 22.0);
        // The metabolic rate is divided by 4.184 and rounded to single precision: 7000 / 4.184
        // gives about 1673.04016.
        EXPECT_EQ(s.GetBmr(), static_cast<double>(1673.04016f));
        EXPECT_DOUBLE_EQ(s.GetWeightInTest(), 80.5);
        EXPECT_DOUBLE_EQ(s.GetHeightInTest(), 181.5);
        EXPECT_DOUBLE_EQ(s.GetFatMass(), 18.8);
        EXPECT_DOUBLE_EQ(s.GetFatFreeMass(), 61.7);
        EXPECT_DOUBLE_EQ(s.GetTbw(), 45.1);
        EXPECT_DOUBLE_EQ(s.GetTbwPercent(), 56.0);
        EXPECT_EQ(s.GetVisceralScore(), 0.0);
        EXPECT_DOUBLE_EQ(s.GetMetabolicAge(), 35.0);
        EXPECT_DOUBLE_EQ(s.GetMuscleMass(), 58.2);
        EXPECT_DOUBLE_EQ(s.GetBoneMass(), 3.1);
        EXPECT_EQ(s.GetAgeInTest(), 41);
        EXPECT_EQ(s.GetGender(), "null");
    }
}

TEST(BodyComposition, MetabolicRateInKilocalories)
{
    // 4184 / 4.184 is 1000 and 6276 / 4.184 is 1500. The value 1e300 would still fit a double
    // after the division, but it exceeds the single-precision range of about 3.4e38, so infinity
    // is expected and no exception.
    const std::pair<const char *, double> cases[] = {
        {R"({"results": {"bmr": 4184}})", 1000.0},
        {R"({"results": {"bmr": 6276}})", 1500.0},
        {R"({"results": {"bmr": 0}})", 0.0},
        {R"({"results": {"bmr": 1e300}})", std::numeric_limits<double>::infinity()},
    };
    for (const auto &[element, bmr] : cases)
        EXPECT_EQ(ReadKind(Reader::AllVisits, 38, element, "F").settings()->GetBmr(), bmr) << element;
}

TEST(BodyComposition, OnlyTheKeysPresentChangeTheRecord)
{
    const auto fat = ReadKind(Reader::CardUserVisit, 38, R"({"results": {"fat_mass": 12.5, "age_in_test": -0.5}})",
                              "F");
    EXPECT_DOUBLE_EQ(fat.settings()->GetFatMass(), 12.5);
    // Fractions are cut toward zero, so -0.5 gives 0; rounding down would give -1.
    EXPECT_EQ(fat.settings()->GetAgeInTest(), 0);
    EXPECT_EQ(fat.settings()->GetFatPercent(), 0.0);
    EXPECT_TRUE(fat.settings()->GetGender().isEmpty());
    // Results that are null, a number or an array still create a record, with every value left at
    // its default. The array [1] is no error here, unlike the same array given as a game's
    // settings.
    for (const char *notAnObject : {R"({"results": null})", R"({"results": 5})", R"({"results": [1]})"})
        EXPECT_EQ(ReadKind(Reader::LastVisit, 38, notAnObject, "F").settings()->GetBmi(), 0.0) << notAnObject;
}

TEST(BodyComposition, NoRecordWithoutAMeasurement)
{
    // Complete results, so a missing record below comes from the status or the reader and not from
    // the data. The odd "settings": 1 does no harm, since this kind does not need that member.
    constexpr const char *full = R"({"settings": 1, "results": {"bmi": 20}})";
    for (const Reader reader : kVisitReaders) {
        SCOPED_TRACE(NameOf(reader));
        EXPECT_EQ(ReadKind(reader, 38, full, "N").settings(), nullptr);
        // Leaving "results" out gives no record, while "results": null in the test above gives an
        // empty one: presence of the key decides, not its value.
        EXPECT_EQ(ReadKind(reader, 38, R"({"settings": {}})", "F").settings(), nullptr);
        EXPECT_EQ(ReadKind(reader, 38, R"({})", "F").fate, kiosk::ActivityFate::Added);
    }
    // A program plans no measurement.
    EXPECT_EQ(ReadKind(Reader::Program, 38, full).settings(), nullptr);
}

}

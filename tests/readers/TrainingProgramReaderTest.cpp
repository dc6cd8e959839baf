/*
 * Checks how ParseTrainingPrograms fills a webPerson with programs, in its ordinary mode and in
 * the mode for today's programs. ProgramJson and Answer build the text, and Read parses it and
 * adds to the fixture's member, so several reads in one test accumulate. Besides the program list
 * the reader sets the member's current program id, and the two can move apart. The activity
 * catalogue comes from CatalogueFixture, where the id of most activities equals their kind. The
 * result of a read tells whether the answer held anything, not whether it was read to the end.
 */
#include "ReaderTestSupport.h"

#include "model/webPerson.h"
#include "readers/TrainingProgramReader.h"

using readertest::Json;

namespace {

class TrainingPrograms : public readertest::CatalogueFixture
{
protected:
    // The member is not reset between calls.
    bool Read(const char *answer, bool forToday = false)
    {
        return ParseTrainingPrograms(Json(answer).root(), member, forToday);
    }
    const webTrProg &Program(size_t i) const { return *member.GetTrainingPrograms().at(i); }
    const webTrProgActivity &Activity(size_t program, size_t i) const
    {
        return *Program(program).GetActivities().at(i);
    }

    // GoogleTest builds a new fixture object for each test, so the member starts without programs.
    webPerson member;
};

// A program object with the given id, flags and activities.
std::string ProgramJson(int id, bool active, bool current, const char *activities = "[]")
{
    // The activities are inserted raw and must be a JSON array. TodaysPrograms cuts the
    // "fast_mode" member out of this text by searching for its exact spelling, so the spacing here
    // matters to it.
    return "{\"active\": " + std::string(active ? "true" : "false") + ", \"id\": " + std::to_string(id)
           + ", \"name\": \"P" + std::to_string(id) + "\", \"training_category\": 2, \"current\": "
           + (current ? "true" : "false") + ", \"facility\": 7, \"fast_mode\": false, \"activities\": "
           + activities + "}";
}

std::string Answer(std::initializer_list<std::string> programs)
{
    // The text is longer than the opening bracket once a program has been added, which puts a
    // comma before all but the first.
    std::string text = "[";
    for (const std::string &p : programs)
        text += (text.size() > 1 ? "," : "") + p;
    return text + "]";
}

TEST_F(TrainingPrograms, AnEmptyAnswerIsFalse)
{
    EXPECT_FALSE(Read("[]"));
    // An object without members counts as an empty answer too.
    EXPECT_FALSE(Read("{}"));
    EXPECT_TRUE(member.GetTrainingPrograms().empty());
}

TEST_F(TrainingPrograms, ProgramKeysAndTheCurrentProgram)
{
    // 99 stands for an earlier current program. Program 1 is inactive and skipped; 2 and then 4
    // are marked current, so the member's id ends at 4. Programs 2 and 4 both keep their own flag,
    // since a later current program does not clear an earlier one.
    member.SetCurrentProgramId(99);
    ASSERT_TRUE(Read(Answer({ProgramJson(1, false, true), ProgramJson(2, true, true), ProgramJson(3, true, false),
                             ProgramJson(4, true, true)})
                         .c_str()));
    ASSERT_EQ(member.GetTrainingPrograms().size(), 3u);
    EXPECT_EQ(Program(0).GetId(), 2);
    EXPECT_EQ(Program(0).GetName(), "P2");
    EXPECT_EQ(Program(0).GetTrainingCategory(), 2);
    EXPECT_EQ(Program(0).GetFacility(), 7);
    EXPECT_TRUE(Program(0).IsCurrent());
    EXPECT_FALSE(Program(0).GetForToday());
    EXPECT_TRUE(Program(2).IsCurrent());
    EXPECT_EQ(member.GetCurrentProgramId(), 4);
}

TEST_F(TrainingPrograms, AllInactiveIsTrueWithNoProgram)
{
    member.SetCurrentProgramId(99);
    // True here means that the answer had elements, even though none was kept. The "current" of an
    // inactive program is ignored, which leaves 99 in place.
    EXPECT_TRUE(Read(Answer({ProgramJson(1, false, true), ProgramJson(2, false, false)}).c_str()));
    EXPECT_TRUE(member.GetTrainingPrograms().empty());
    EXPECT_EQ(member.GetCurrentProgramId(), 99);
}

TEST_F(TrainingPrograms, AMalformedProgramEndsTheReadingButKeepsTheOnesBefore)
{
    // This program lacks "fast_mode". Program 3 after it is not read, and the result is still
    // true.
    const std::string second = R"({"active": true, "id": 2, "name": "x", "training_category": 1, "current": true,
        "facility": 1, "activities": []})";
    EXPECT_TRUE(Read(Answer({ProgramJson(1, true, false), second, ProgramJson(3, true, false)}).c_str()));
    ASSERT_EQ(member.GetTrainingPrograms().size(), 1u);
    EXPECT_EQ(Program(0).GetId(), 1);
    // "current" was read before the failure.
    EXPECT_EQ(member.GetCurrentProgramId(), 2);
}

TEST_F(TrainingPrograms, ActivityKeysAndCatalogueData)
{
    // Three of the five elements stay. The inactive one needs no further keys, and the one of kind
    // 10 is dropped. Activity 5000 is unknown to the catalogue but kept, and its "settings" of 1,
    // which is no object, does no harm because it is not read.
    const char *activities = R"([
        {"active": true, "activity_name": "Press", "activity": 1001, "instruction": "Slowly", "comments": "null",
         "id": 55, "settings": {"sets": []}},
        {"active": false, "activity_name": "Off", "activity": 1},
        {"active": true, "activity_name": "Unknown", "activity": 5000, "instruction": null, "settings": 1},
        {"active": true, "activity_name": "Dropped", "activity": 10},
        {"active": true, "activity_name": "Plain", "activity": 3}])";
    ASSERT_TRUE(Read(Answer({ProgramJson(1, true, false, activities)}).c_str()));
    ASSERT_EQ(Program(0).GetActivities().size(), 3u);

    const webTrProgActivity &press = Activity(0, 0);
    EXPECT_EQ(press.GetActivityName(), "Press");
    EXPECT_EQ(press.GetActivity(), 1001);
    EXPECT_EQ(press.GetInstruction(), "Slowly");
    // The text "null" is read as an empty comment; a JSON null does the same for the instruction
    // further down.
    EXPECT_EQ(press.GetComments(), "");
    // The element's "id" is stored as the training activity, while "activity" holds the catalogue
    // id.
    EXPECT_EQ(press.GetTrainingActivity(), 55);
    EXPECT_EQ(press.GetExerciseType(), 1);
    // The catalogue entry of 1001 refers to machine 77, and the equipment list turns that into
    // machine id 20 and manufacturer 5.
    EXPECT_EQ(press.GetMachineId(), 20);
    EXPECT_EQ(press.GetExerciseTypeId(), 3);
    EXPECT_EQ(press.GetManufacturerId(), 5);
    ASSERT_NE(press.GetSettings(), nullptr);

    const webTrProgActivity &unknown = Activity(0, 1);
    EXPECT_EQ(unknown.GetExerciseType(), 0);
    EXPECT_EQ(unknown.GetMachineId(), 0);
    EXPECT_EQ(unknown.GetExerciseTypeId(), 0);
    EXPECT_EQ(unknown.GetManufacturerId(), 0);
    EXPECT_EQ(unknown.GetInstruction(), "");
    EXPECT_EQ(unknown.GetSettings(), nullptr);

    EXPECT_EQ(Activity(0, 2).GetActivityName(), "Plain");
    // An active, known activity may come without settings; it is kept with a null pointer, which
    // users of the activity have to expect.
    EXPECT_EQ(Activity(0, 2).GetSettings(), nullptr);
}

TEST_F(TrainingPrograms, AMalformedActivityDropsItsProgram)
{
    // The name is missing, and that costs the whole of program 2, not just the activity.
    const char *activities = R"([{"active": true, "activity": 3}])";
    EXPECT_TRUE(Read(Answer({ProgramJson(1, true, false), ProgramJson(2, true, false, activities)}).c_str()));
    ASSERT_EQ(member.GetTrainingPrograms().size(), 1u);

    const char *badSettings = R"([{"active": true, "activity_name": "A", "activity": 6, "settings": {"units": "kg",
        "prec": 1}}])";
    // The unreadable settings fail program 3, and program 4 is not reached, so the count stays at
    // the one program of the first read.
    EXPECT_TRUE(Read(Answer({ProgramJson(3, true, false, badSettings), ProgramJson(4, true, false)}).c_str()));
    EXPECT_EQ(member.GetTrainingPrograms().size(), 1u);
}

TEST_F(TrainingPrograms, AnErgometerWithUnreadableStepsIsLeftOutAndTheNextActivityRead)
{
    // The first activity's step has no "duration". Ergometer steps that cannot be read cost the
    // activity alone, in contrast to the malformed activities above, which take their program with
    // them.
    const char *activities = R"([
        {"active": true, "activity_name": "Bad", "activity": 50, "settings": {"steps": [{"speed": 1, "grade": 1}]}},
        {"active": true, "activity_name": "Good", "activity": 50, "settings": {"steps": [{"speed": 1, "grade": 1,
         "duration": 60}]}}])";
    ASSERT_TRUE(Read(Answer({ProgramJson(1, true, false, activities)}).c_str()));
    ASSERT_EQ(Program(0).GetActivities().size(), 1u);
    EXPECT_EQ(Activity(0, 0).GetActivityName(), "Good");
}

TEST_F(TrainingPrograms, TodaysProgramsAddOnlyNewIdsMarkedForToday)
{
    ASSERT_TRUE(Read(Answer({ProgramJson(1, true, false)}).c_str()));
    // Program 1 is already held, so its new element changes nothing, not even its current flag.
    // The inactive program 2 is taken, because "active" does not filter in this mode, and the
    // later element with id 2 then counts as known.
    ASSERT_TRUE(Read(Answer({ProgramJson(1, true, true), ProgramJson(2, false, false), ProgramJson(2, true, true),
                             ProgramJson(3, true, true)})
                         .c_str(),
                     true));
    ASSERT_EQ(member.GetTrainingPrograms().size(), 3u);
    EXPECT_FALSE(Program(0).GetForToday());
    EXPECT_FALSE(Program(0).IsCurrent());
    EXPECT_EQ(Program(1).GetId(), 2);
    EXPECT_TRUE(Program(1).GetForToday());
    EXPECT_FALSE(Program(1).IsCurrent()); // the first element with id 2 was taken
    EXPECT_EQ(Program(2).GetId(), 3);
    EXPECT_EQ(member.GetCurrentProgramId(), 3);
}

}

namespace {

// Reads in the mode for today's programs, with the same member and helpers.
class TodaysPrograms : public TrainingPrograms
{
protected:
    bool ReadToday(const std::string &answer) { return Read(answer.c_str(), true); }
};

TEST_F(TodaysPrograms, AnEmptyAnswerIsFalseAndChangesNothing)
{
    ASSERT_TRUE(Read(Answer({ProgramJson(1, true, true)}).c_str()));
    // The program from the ordinary read survives an empty answer.
    EXPECT_FALSE(ReadToday("[]"));
    EXPECT_EQ(member.GetTrainingPrograms().size(), 1u);
}

TEST_F(TodaysPrograms, AMalformedSecondProgramKeepsTheFirst)
{
    std::string second = ProgramJson(3, true, false);
    // If the text were not found, find would return npos and erase would throw std::out_of_range,
    // so a change of ProgramJson shows up here at once.
    second.erase(second.find("\"fast_mode\": false, "), std::string("\"fast_mode\": false, ").size());
    // Program 4 is not read after the failure of 3, as in the ordinary mode.
    EXPECT_TRUE(ReadToday(Answer({ProgramJson(2, true, false), second, ProgramJson(4, true, false)})));
    ASSERT_EQ(member.GetTrainingPrograms().size(), 1u);
    EXPECT_EQ(Program(0).GetId(), 2);
    EXPECT_TRUE(Program(0).GetForToday());
}

TEST_F(TodaysPrograms, TheLaterOfTwoCurrentNewProgramsIsCurrent)
{
    // Program 6 is inactive and still becomes the current one, where the ordinary mode would have
    // skipped it.
    ASSERT_TRUE(ReadToday(Answer({ProgramJson(5, true, true), ProgramJson(6, false, true)})));
    EXPECT_EQ(member.GetCurrentProgramId(), 6);
    ASSERT_EQ(member.GetTrainingPrograms().size(), 2u);
    EXPECT_TRUE(Program(1).GetForToday());
}

}

/*
 * Checks how the answer to creating a training program is turned into a program on the member. A
 * test builds the answer's JSON as text from small helpers, Read parses it into the shared member,
 * and Only hands back the single stored program for inspection. The reader looks activities up in
 * the global catalogues, so these are filled before a test and cleared after it. The cases cover
 * the fields copied, the activities kept, the values left unscaled, and a failed read that must
 * not change the member.
 */
#include "readers/CreatedProgramReader.h"

#include "model/webPerson.h"
#include "platform/JsonDocument.h"
#include "catalogue/Catalogues.h"

#include <gtest/gtest.h>

namespace {

// The catalogue knows one activity of each kind named below, with the
// activity id equal to its kind; activity 1 runs on machine 5.
class CreatedProgramReader : public ::testing::Test
{
protected:
    // Activity 1 names machine 5, and the equipment entry for machine 5 supplies machine id 50 and
    // manufacturer 3, which the strength test expects on the activity. Program id 77 is a marker:
    // a test can tell from it whether a read replaced the current program.
    void SetUp() override
    {
        for (const int kind : {1, 2, 6, 7, 10, 12, 13, 14, 26, 45, 49}) {
            gAvailableActivities[kind].SetId(kind);
            gAvailableActivities[kind].SetActivityType(kind);
        }
        gAvailableActivities[1].SetMachine(5);
        gAvailableActivities[1].SetExerciseTypeId(4);
        WebMachine machine;
        machine.SetMachine(5);
        machine.SetMachineId(50);
        machine.SetManufacturerId(3);
        gEquipment.push_back(machine);
        member.SetCurrentProgramId(77);
    }
    void TearDown() override { ClearCatalogues(); }

    // The temporary document lives until the end of the full expression, so the root node stays
    // valid while the parser runs.
    void Read(const QString &json) { kiosk::ParseCreatedProgram(kiosk::JsonDocument::parse(json).root(), member); }

    // The two-argument arg() fills both places in one pass, so a percent sign inside the
    // activities is not taken for a place marker. A head that is not empty must end in a comma.
    static QString Program(const char *head, const QString &activities)
    {
        return QStringLiteral(R"({"id": 12, "name": "New", "training_category": 2, "active": true, "current": true,
            "facility": 1, "fast_mode": 0, %1 "activities": [%2]})")
            .arg(QLatin1String(head), activities);
    }
    // The id is 100 plus the kind, so kind 1 gives 101 and the two cannot be confused in a check.
    // The active text goes in as raw JSON, which lets a test pass null; without settings the key
    // is absent altogether.
    static QString Activity(int kind, const char *settings = nullptr, const char *active = "true")
    {
        QString text = QStringLiteral(R"({"id": %1, "active": %2, "activity_name": "K%3", "activity": %3)")
                           .arg(100 + kind)
                           .arg(QLatin1String(active))
                           .arg(kind);
        if (settings)
            text += QStringLiteral(R"(, "settings": %1)").arg(QLatin1String(settings));
        return text + "}";
    }
    const webTrProg &Only() const
    {
        EXPECT_EQ(member.GetTrainingPrograms().size(), 1U);
        return *member.GetTrainingPrograms().at(0);
    }

    webPerson member;
};

TEST_F(CreatedProgramReader, ProgramAndStrengthActivity)
{
    // The zero precision must survive, and the second set's update of 1 shows that the first set's
    // 0 comes from the missing key.
    Read(Program("", Activity(1, R"({"units": "kg", "prec": 0, "rest": 90,
        "sets": [{"load": 40000, "reps": 10, "HR": 0, "reps_cond": 3}, {"load": 42000, "reps": 8, "HR": 0, "update": 1}]})")));
    const webTrProg &program = Only();
    EXPECT_EQ(program.GetId(), 12);
    EXPECT_EQ(program.GetName(), "New");
    EXPECT_EQ(program.GetTrainingCategory(), 2);
    EXPECT_EQ(program.GetFacility(), 1);
    EXPECT_TRUE(program.IsCurrent());
    EXPECT_EQ(member.GetCurrentProgramId(), 12);
    ASSERT_EQ(program.GetActivities().size(), 1U);
    const webTrProgActivity &a = *program.GetActivities()[0];
    EXPECT_EQ(a.GetTrainingActivity(), 101);
    EXPECT_EQ(a.GetMachineId(), 50);
    EXPECT_EQ(a.GetExerciseTypeId(), 4);
    EXPECT_EQ(a.GetManufacturerId(), 3);
    EXPECT_EQ(a.GetExerciseType(), 1);
    const webTrprogSettings &s = *a.GetSettings();
    EXPECT_EQ(s.GetPrec(), 0);
    EXPECT_EQ(s.GetRest(), 0); // not read here
    ASSERT_EQ(s.GetSets().size(), 2U);
    EXPECT_EQ(s.GetSets()[0]->GetRepsCond(), 3);
    EXPECT_EQ(s.GetSets()[0]->GetUpdate(), 0);
    EXPECT_EQ(s.GetSets()[1]->GetUpdate(), 1);
}

TEST_F(CreatedProgramReader, InactiveAnswerAddsNothing)
{
    // The answer holds no id, name or activities, so an inactive one has to be accepted without
    // them.
    for (const char *active : {"false", "0", "null"}) {
        Read(QStringLiteral(R"({"active": %1})").arg(QLatin1String(active)));
        EXPECT_TRUE(member.GetTrainingPrograms().empty()) << active;
    }
}

TEST_F(CreatedProgramReader, FastModeIsTheNumberTwo)
{
    for (const auto &[value, fast] : {std::pair{"2", true}, {"1", false}, {"true", false}, {"0", false}}) {
        // Only() expects exactly one program, so the one from the previous round has to go first.
        member.GetTrainingPrograms().clear();
        Read(QStringLiteral(R"({"id": 1, "name": "n", "training_category": 0, "active": true, "current": false,
            "facility": 1, "fast_mode": %1, "activities": []})").arg(QLatin1String(value)));
        EXPECT_EQ(Only().GetFastMode(), fast) << value;
    }
    EXPECT_EQ(member.GetCurrentProgramId(), 77);
}

// Kinds that carry settings elsewhere are appended bare here; kind 10 and
// inactive activities are left out.
TEST_F(CreatedProgramReader, WhichActivitiesAndSettings)
{
    Read(Program("", Activity(1, R"({"units": "kg", "prec": 1, "sets": []})", "false") + ","
                         + Activity(1, R"({"units": "kg", "prec": 1, "sets": []})", "null") + "," + Activity(7) + ","
                         + Activity(12) + "," + Activity(49) + "," + Activity(10, "{}") + "," + Activity(2) + ","
                         + Activity(14, R"({"units": "km/h", "pofm": 1, "steps": [{"speed": 6.7, "elevation": 2.25, "time": 60, "HR": 0}]})")
                         + "," + Activity(26, R"({"duration": 600, "level": 7})") + ","
                         + Activity(45, R"({"steps": [{"duration": 60, "level": 5}]})")));
    const auto &activities = Only().GetActivities();
    std::vector<int> kinds;
    for (const auto &a : activities)
        kinds.push_back(a->GetExerciseType());
    EXPECT_EQ(kinds, (std::vector<int>{7, 12, 49, 2, 14, 26, 45}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(activities[i]->GetSettings(), nullptr) << kinds[i];
    // Values are not scaled to tenths here: speed 6.7 becomes 6, elevation 2.25 keeps its
    // fraction, and levels 7 and 5 stay 7 and 5. The units of kind 26 come from a default, as its
    // settings name none.
    const webTrprogSettings &treadmill = *activities[4]->GetSettings();
    EXPECT_FALSE(treadmill.GetHRAbort());
    EXPECT_DOUBLE_EQ(treadmill.GetSets().at(0)->GetRpm(), 6.0);
    EXPECT_DOUBLE_EQ(treadmill.GetSets().at(0)->GetRes(), 2.25);
    EXPECT_EQ(activities[5]->GetSettings()->GetLevel(), 7);
    EXPECT_EQ(activities[5]->GetSettings()->GetUnits(), "km/h");
    EXPECT_EQ(activities[6]->GetSettings()->GetSets().at(0)->GetLoad(), 5);
}

// A strength activity without "units" or "prec" is malformed: nothing of the
// program is stored, the current program stays.
TEST_F(CreatedProgramReader, MalformedProgramLeavesTheMemberUnchanged)
{
    // The answer says it is current, yet 77 must remain: the id may change only once the
    // activities have been read without an error.
    for (const char *settings : {R"({"prec": 1, "sets": []})", R"({"units": "kg", "sets": []})"}) {
        EXPECT_THROW(Read(Program("", Activity(1, settings))), kiosk::JsonError) << settings;
        EXPECT_TRUE(member.GetTrainingPrograms().empty());
        EXPECT_EQ(member.GetCurrentProgramId(), 77);
    }
    Read(Program("", Activity(1, R"({"units": "kg", "prec": 1, "sets": []})")));
    EXPECT_EQ(Only().GetActivities().at(0)->GetSettings()->GetRest(), 0);
}

}

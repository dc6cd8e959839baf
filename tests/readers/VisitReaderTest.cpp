/*
 * Feeds hand-built JSON answers to the two visit parsers and checks what they leave in a member's
 * last visit. Visit() writes one visit object, Answer() joins such objects into an array, and the
 * fixture parses the text into its member. That member lasts for a whole test, so a later reading
 * can be checked against what an earlier one stored.
 */
#include "ReaderTestSupport.h"
#include "common/ScopedTimeZone.h"

#include "model/webPerson.h"
#include "readers/VisitReader.h"

using readertest::Json;

namespace {

class LastVisit : public readertest::CatalogueFixture
{
protected:
    bool ReadLast(const std::string &answer) { return kiosk::ParseLastVisit(Json(answer.c_str()).root(), member); }
    bool ReadCardUser(const std::string &answer)
    {
        return kiosk::ParseCardUserVisit(Json(answer.c_str()).root(), member);
    }
    // Follows the last visit without a null check, so a reading must have stored one first.
    const webTrProgActivity &Activity(size_t i) const { return *member.GetLastVisit()->GetActivities().at(i); }

    webPerson member;
};

// A visit object with the given id and activities.
std::string Visit(int id, const std::string &activities = "[]", const char *login = "\"2021-03-04 10:20:30\"")
{
    std::string text = "{\"id\": ";
    text += std::to_string(id);
    text += R"(, "visit_type": 2, "facility": 3, "user": 4, "login": )";
    // The login goes in as raw JSON, so the caller supplies the quotes as part of the text.
    text += login;
    text += R"(, "logout": "null", "training_program": null, "comments": null, "training_program_name": "Legs",
               "activities": )";
    text += activities;
    text += "}";
    return text;
}

std::string Answer(std::initializer_list<std::string> visits)
{
    std::string text = "[";
    for (const std::string &visit : visits) {
        // Anything longer than the opening bracket means a visit is already written, so the comma
        // falls between visits and an empty list gives "[]".
        if (text.size() > 1)
            text += ",";
        text += visit;
    }
    text += "]";
    return text;
}

// The planned HR of 0 and the performed max_hr of 140 differ, so a heart rate taken from the wrong
// list would show.
constexpr const char *kStrength = R"([{"activity_name": "Press", "status": "U", "id": 71, "activity": 1001,
    "training_activity": 9, "settings": {"units": "kg", "prec": 1, "sets": [{"load": 1000, "reps": 10, "HR": 0}]},
    "results": {"sets": [{"load": 1000, "reps": 8, "max_hr": 140}]}}])";

TEST_F(LastVisit, ReadsTheFirstVisitOnly)
{
    // The expected hour is local time: 10:20:30 in the answer becomes 12:20:30. Without a fixed
    // zone it would depend on the machine.
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    ASSERT_TRUE(ReadLast(Answer({Visit(1, kStrength), R"({"id": 2})"})));
    const webVisit &visit = *member.GetLastVisit();
    EXPECT_EQ(visit.GetId(), 1);
    EXPECT_EQ(visit.GetVisitType(), 2);
    EXPECT_EQ(visit.GetFacility(), 3);
    EXPECT_EQ(visit.GetUser(), 4);
    const kiosk::DateTime::Fields login = visit.GetLogin().Decode(); // UTC+2 in Helsinki
    EXPECT_EQ(std::tie(login.year, login.month, login.day, login.hour, login.minute, login.second),
              std::make_tuple(2021, 3, 4, 12, 20, 30));
    EXPECT_TRUE(visit.GetLogout().IsNone());
    EXPECT_EQ(visit.GetTrainingProgram(), 0);
    // A JSON null comes back as the text "null" here, while the null training program above
    // becomes 0.
    EXPECT_EQ(visit.GetComments(), "null");
    EXPECT_EQ(visit.GetTrainingProgramName(), "Legs");
    ASSERT_EQ(visit.GetActivities().size(), 1u);
    const webTrProgActivity &press = Activity(0);
    EXPECT_EQ(press.GetStatus(), "U");
    EXPECT_EQ(press.GetId(), 71);
    EXPECT_EQ(press.GetTrainingActivity(), 9);
    EXPECT_EQ(press.GetManufacturerId(), 5);
    EXPECT_EQ(press.GetSettings()->GetResults().at(0)->GetHR(), 140);
}

TEST_F(LastVisit, AnEmptyAnswerKeepsTheLastVisit)
{
    EXPECT_TRUE(ReadLast("[]"));
    EXPECT_EQ(member.GetLastVisit(), nullptr);
}

TEST_F(LastVisit, AFailedReadingKeepsThePreviousLastVisit)
{
    ASSERT_TRUE(ReadLast(Answer({Visit(1)})));
    // The login is no date, so the reading fails and visit 1 must survive it.
    EXPECT_FALSE(ReadLast(Answer({Visit(2, "[]", "\"yesterday\"")})));
    EXPECT_EQ(member.GetLastVisit()->GetId(), 1);
    const char *performedWithoutResults = R"([{"activity_name": "Press", "status": "U", "id": 1, "activity": 1,
        "settings": {"sets": []}}])";
    EXPECT_FALSE(ReadLast(Answer({Visit(3, performedWithoutResults)})));
    EXPECT_EQ(member.GetLastVisit()->GetId(), 1);
}

TEST_F(LastVisit, NotPerformedActivitiesNeedNoResults)
{
    const char *activities = R"([{"activity_name": "Press", "status": "N", "id": 1, "activity": 1,
        "settings": {"sets": []}}, {"activity_name": "Gone", "status": "F", "id": 2, "activity": 10},
        {"activity_name": "Six", "status": "F", "id": 3, "activity": 6}])";
    ASSERT_TRUE(ReadLast(Answer({Visit(1, activities)})));
    // Neither "Gone" nor "Six" has settings, yet activity 10 is dropped and activity 6 is kept.
    ASSERT_EQ(member.GetLastVisit()->GetActivities().size(), 2u);
    EXPECT_TRUE(Activity(0).GetSettings()->GetResults().empty());
    EXPECT_EQ(Activity(1).GetActivityName(), "Six");
    EXPECT_EQ(Activity(1).GetSettings(), nullptr);
}

TEST_F(LastVisit, CardUserVisitUsesItsOwnCatalogueAndStricterKeys)
{
    ASSERT_TRUE(ReadCardUser(Answer({Visit(1, kStrength)})));
    // The same answer gave "Legs" and manufacturer 5 through ReadLast.
    EXPECT_EQ(member.GetLastVisit()->GetTrainingProgramName(), "");
    EXPECT_EQ(Activity(0).GetMachineId(), 22);
    EXPECT_EQ(Activity(0).GetManufacturerId(), 6);

    // The performed set lacks max_hr, which ReadLast accepts and ReadCardUser refuses, so visit 2
    // stays.
    const char *noMaxHr = R"([{"activity_name": "Press", "status": "U", "id": 71, "activity": 1,
        "settings": {"units": "kg", "prec": 1, "sets": []}, "results": {"sets": [{"load": 1, "reps": 1}]}}])";
    EXPECT_TRUE(ReadLast(Answer({Visit(2, noMaxHr)})));
    EXPECT_FALSE(ReadCardUser(Answer({Visit(3, noMaxHr)})));
    EXPECT_EQ(member.GetLastVisit()->GetId(), 2);
}

}

/*
 * Exercises the person model: its list of training programs, the walk that hands out program ids
 * for saving, the request bodies, the cards and the first and last visit. The walk carries the
 * most state. Choosing a program sets the flags and rewinds the walk, each call for the next id
 * moves it on, and abandoning the save goes back to the program confirmed before and lists what
 * must be put back on the server. The bodies depend on the fixed clock and zone as well as on the
 * person's data.
 */
#include "common/ModelBuilders.h"
#include "common/ScopedFixedNow.h"
#include "common/ScopedTimeZone.h"
#include "model/webPerson.h"
#include "platform/KioskError.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using kiosk::DateTime;
using kiosktest::LocalAt;

namespace {

// Appends a program with facility 3 and training category 2, numbers that return in the expected
// bodies below. The person owns the program from here on. The current flag set here does not
// record the current program's id with the person, so the tests of the walk also call
// SetCurrentProgramId.
void AddProgram(webPerson &person, int id, bool current, const QString &name = {},
                bool fastMode = false)
{
    auto program = std::make_unique<webTrProg>();
    program->SetId(id);
    program->SetCurrent(current);
    program->SetName(name);
    program->SetFacility(3);
    program->SetTrainingCategory(2);
    program->SetFastMode(fastMode);
    person.GetTrainingPrograms().push_back(std::move(program));
}

// Gives the flags in list order, so one comparison covers the whole list and a second current
// program left behind would show.
std::vector<bool> CurrentFlags(const webPerson &person)
{
    std::vector<bool> flags;
    for (const auto &program : person.GetTrainingPrograms())
        flags.push_back(program->IsCurrent());
    return flags;
}

// Runs the walk to its end, which an id of 0 marks, and returns the ids in the order they were
// handed out. This changes the person: the walk is used up, and the current program id is the new
// one afterwards.
std::vector<int> Walk(webPerson &person)
{
    std::vector<int> ids;
    for (int id = person.NextProgramId(); id != 0; id = person.NextProgramId())
        ids.push_back(id);
    return ids;
}

TEST(webPerson, StartsEmpty)
{
    const webPerson person;
    EXPECT_EQ(person.GetId(), 0);
    EXPECT_FALSE(person.IsActive());
    EXPECT_TRUE(person.GetEndDate().IsNone());
    EXPECT_FALSE(person.HasStartTime());
    EXPECT_EQ(person.GetVisitsLeft(), 0);
    EXPECT_EQ(person.GetLastVisit(), nullptr);
    EXPECT_EQ(person.GetFirstVisit(), nullptr);
    EXPECT_EQ(person.GetCurrentProgramIndex(), -1);
    EXPECT_EQ(person.GetLoginCard(), nullptr);
    EXPECT_EQ(person.GetLastVisitSkipState(), 0);
}

TEST(webPerson, MembershipDatesAndTimes)
{
    webPerson person;
    person.SetEndDate(QStringLiteral("2020-12-31"));
    EXPECT_EQ(person.GetEndDate(), LocalAt(2020, 12, 31));
    person.SetStartTime(QStringLiteral("07:30:00"));
    EXPECT_TRUE(person.HasStartTime());
    // A time of day is stored as a fraction of a day, so 07:30 is 7.5 of 24 hours.
    EXPECT_DOUBLE_EQ(person.GetStartTime().Days(), 7.5 / 24);
    person.SetStartTime(QStringLiteral("null"));
    EXPECT_FALSE(person.HasStartTime());
    EXPECT_TRUE(person.GetStartTime().IsNone());
    person.SetEndTime(QStringLiteral("21:00:00"));
    EXPECT_TRUE(person.HasEndTime());
    EXPECT_THROW(person.SetEndTime(QStringLiteral("21:00:00.000")), kiosk::KioskError);
    EXPECT_THROW(person.SetEndDate(QStringLiteral("someday")), kiosk::KioskError);
    // The refused text above must not have touched the date set at the start.
    EXPECT_EQ(person.GetEndDate(), LocalAt(2020, 12, 31));
}

TEST(webPerson, ChangingTheCurrentProgramRestartsTheWalk)
{
    webPerson person;
    AddProgram(person, 10, true);
    AddProgram(person, 20, false);
    AddProgram(person, 30, false);
    person.SetCurrentProgramId(10);

    // Choosing a program moves the flag at once, but the recorded id stays 10 until the walk hands
    // out programs to save.
    person.SetCurrentProgram(20);
    EXPECT_TRUE(person.IsCurrentProgramChanged());
    EXPECT_EQ(CurrentFlags(person), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(person.GetCurrentProgramIndex(), 1);
    EXPECT_EQ(person.GetCurrentProgramId(), 10); // the walk records it
    // After the chosen program the others follow in list order: 20 is taken out of the middle,
    // leaving 10 and then 30.
    EXPECT_EQ(Walk(person), (std::vector<int>{20, 10, 30})) << "the new current program first";
    EXPECT_EQ(person.GetCurrentProgramId(), 20);
    EXPECT_EQ(person.NextProgramId(), 0); // stays at the end

    // The same program again: no change, the walk stays where it is.
    person.SetCurrentProgram(20);
    EXPECT_FALSE(person.IsCurrentProgramChanged());
    EXPECT_EQ(person.NextProgramId(), 0);

    // Back to the first: the walk starts over.
    person.SetCurrentProgram(10);
    EXPECT_TRUE(person.IsCurrentProgramChanged());
    EXPECT_EQ(person.NextProgramId(), 10);

    // An unknown id clears every flag and leaves the rest.
    person.SetCurrentProgram(99);
    EXPECT_EQ(CurrentFlags(person), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(person.IsCurrentProgramChanged());
    // The walk had handed out 10 before the unknown id came, so it goes on with 20. Had it been
    // rewound, 10 would come again.
    EXPECT_EQ(person.NextProgramId(), 20);

    webPerson nobody;
    EXPECT_EQ(nobody.NextProgramId(), 0);
}

TEST(webPerson, AnAbandonedSaveRestoresTheConfirmedProgramAndWalksAgainFromTheStart)
{
    webPerson person;
    AddProgram(person, 10, false);
    AddProgram(person, 20, true);
    AddProgram(person, 30, false);
    person.SetCurrentProgramId(20);

    person.SetCurrentProgram(30);
    // The walk's last save fails.
    EXPECT_EQ(Walk(person), (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(person.GetCurrentProgramId(), 30);
    // To put back: both programs whose flag the walk changed, the old current one first.
    EXPECT_EQ(person.AbandonProgramSave(), (std::vector<int>{20, 30}));
    EXPECT_EQ(person.GetCurrentProgramId(), 20);
    // Two bodies exist for the same program after an abandoned save. The stored one carries the
    // confirmed state, where 20 is current, and BuildProgramJSON carries the choice still to be
    // saved, where 30 is.
    EXPECT_TRUE(person.BuildStoredProgramJSON(20).contains("\"current\":true"));
    EXPECT_TRUE(person.BuildStoredProgramJSON(30).contains("\"current\":false"));
    EXPECT_TRUE(person.BuildProgramJSON(30).contains("\"current\":true"));
    EXPECT_TRUE(person.IsCurrentProgramChanged()) << "the change is still to be saved";
    EXPECT_EQ(CurrentFlags(person), (std::vector<bool>{false, false, true}));

    // The retry walks every program again and then holds.
    EXPECT_EQ(Walk(person), (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(person.GetCurrentProgramId(), 30);

    // Abandoned at the walk's first save, the new current program's.
    person.SetCurrentProgram(10);
    EXPECT_EQ(person.NextProgramId(), 10);
    // The walk stopped before it reached 30, so the server still has 30 as current and needs no
    // correction for it.
    EXPECT_EQ(person.AbandonProgramSave(), std::vector<int>{10}) << "only what was sent";
    EXPECT_EQ(person.GetCurrentProgramId(), 30);
    // The walk starts over with 10, although 10 was already handed out before the save was
    // abandoned.
    EXPECT_EQ(Walk(person), (std::vector<int>{10, 20, 30}));
}

// A walk cut short anywhere (the kiosk's end, a lost connection, a failed
// save) leaves the server a current program, wherever the old and the new
// current program stand in the list.
TEST(webPerson, AWalkCutShortAnywhereLeavesTheServerACurrentProgram)
{
    const int ids[] = {10, 20, 30};
    for (const int before : ids) {
        for (const int chosen : ids) {
            if (chosen == before)
                continue;
            SCOPED_TRACE(testing::Message() << before << " current, " << chosen << " chosen");
            webPerson person;
            // Stands in for the server's flags. It starts equal to the person's list and changes
            // one program at a time, as the saves of a walk would.
            std::map<int, bool> server;
            for (const int id : ids) {
                AddProgram(person, id, id == before);
                server[id] = id == before;
            }
            person.SetCurrentProgramId(before);
            person.SetCurrentProgram(chosen);
            // After each save at least one program must be current. Going from 10 to 30, the walk
            // saves 30 first, so both are current until 10 is saved as false. Saving 10 first
            // would leave the server with none if the walk ended there.
            for (int id = person.NextProgramId(); id != 0; id = person.NextProgramId()) {
                server[id] = person.BuildProgramJSON(id).contains("\"current\":true");
                EXPECT_TRUE(std::any_of(server.begin(), server.end(), [](const auto &program) { return program.second; }))
                    << "cut after the save of " << id;
            }
            EXPECT_TRUE(server[chosen]);
        }
    }
}

TEST(webPerson, ProgramListAndLookup)
{
    webPerson person;
    AddProgram(person, 10, false, QStringLiteral("Spring"));
    AddProgram(person, 20, true, QStringLiteral("Summer"));
    AddProgram(person, 30, true, QStringLiteral("Autumn"));
    const auto list = person.GetProgramList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name, "Summer");
    EXPECT_EQ(list[1].id, 20);
    EXPECT_TRUE(person.FindProgramById(30));
    EXPECT_FALSE(person.FindProgramById(40));
    // Two current programs: the first one counts.
    EXPECT_EQ(person.GetCurrentProgramIndex(), 1);
    // The body for a visit start follows the same rule and names 20, not 30.
    EXPECT_TRUE(person.BuildVisitStartJSON().contains("\"training_program\":20"));
    // The person was given no id, so the body carries user 0.
    EXPECT_EQ(person.BuildProgramJSON(10),
              R"({"facility":3,"current":false,"user":0,"training_category":2,"name":"Spring"})");
    // An id that is not in the list gives an empty body, not an error.
    EXPECT_EQ(person.BuildProgramJSON(40), "");
}

TEST(webPerson, VisitStartBodies)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    kiosktest::ScopedFixedNow now(LocalAt(2020, 6, 12, 11, 15, 30, 123));
    webPerson person;
    person.SetId(1234);
    // A visit cannot start without a program: both bodies stay empty until one is added below.
    EXPECT_EQ(person.BuildVisitStartJSON(), "");
    EXPECT_EQ(person.BuildVisitStartRatedJSON(3, 90), "");

    AddProgram(person, 10, true);
    EXPECT_EQ(person.BuildVisitStartJSON(),
              R"({"comments":"Visit started with Kiosk","facility":3,"current":true,)"
              R"("login":"2020-06-12T08:15:30.123Z","training_program":10,"user":1234,)"
              R"("visit_type":1})");
    // The rated body differs in the comment alone, which takes the stars and the percentage as
    // text.
    EXPECT_EQ(person.BuildVisitStartRatedJSON(3, 90),
              R"({"comments":"Visit started with Kiosk. Selected star:3. Percent:90","facility":3,)"
              R"("current":true,"login":"2020-06-12T08:15:30.123Z","training_program":10,)"
              R"("user":1234,"visit_type":1})");

    webPerson fast;
    AddProgram(fast, 10, true, {}, true);
    // The fast mode flag of the current program turns the visit type from 1 into 2.
    EXPECT_TRUE(fast.BuildVisitStartJSON().endsWith(R"("visit_type":2})"));
}

TEST(webPerson, MessageAndCardReleaseBodies)
{
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    kiosktest::ScopedFixedNow now(LocalAt(2020, 6, 12, 11, 15, 30, 123));
    webPerson person;
    person.SetId(1234);
    person.SetPersonalTrainer(77);
    // In the raw string, the backslash pairs are two characters each. The quotes and the line feed
    // of the message must therefore leave escaped, or the body would not be valid JSON.
    EXPECT_EQ(person.BuildMessageJSON(QStringLiteral("Kiitos \"valmentaja\"\n")),
              R"({"subject":"Kiosk send","body":"Kiitos \"valmentaja\"\n","sender":1234,)"
              R"("recipient":77,"sent_at":"2020-06-12T08:15:30.123Z","moderation_status":"a"})");
    EXPECT_EQ(person.BuildCardReleaseJSON(),
              R"({"id":0,"user":1234,"rfid_number":null,"card_type":1})");
    // The card id goes out as set, even though this person has no card with that id in the list.
    person.SetCardId(5);
    EXPECT_EQ(person.BuildCardReleaseJSON(),
              R"({"id":5,"user":1234,"rfid_number":null,"card_type":1})");
}

TEST(webPerson, CardsFoundByIdRemovedByNumber)
{
    webPerson person;
    // Two cards share the number BB, so the removal below shows whether it takes one card or both.
    for (auto [id, number] : {std::pair{1, "AA"}, std::pair{2, "BB"}, std::pair{3, "BB"}}) {
        person.GetCards().push_back(std::make_unique<WebCard>());
        person.GetCards().back()->SetId(id);
        person.GetCards().back()->SetRfidNumber(number);
    }
    person.SetCardId(2);
    ASSERT_NE(person.GetLoginCard(), nullptr);
    EXPECT_EQ(person.GetLoginCard()->GetId(), 2);

    person.RemoveCard("CC");
    EXPECT_EQ(person.GetCards().size(), 3u);
    person.RemoveCard("bb"); // exact bytes only
    EXPECT_EQ(person.GetCards().size(), 3u);
    person.RemoveCard("BB");
    ASSERT_EQ(person.GetCards().size(), 2u);
    // Removal stops at the first match: card 2 is gone and card 3 with the same number stays. The
    // card id is still 2, but the login card is looked up in the list and is no longer found.
    EXPECT_EQ(person.GetCards()[1]->GetId(), 3);
    EXPECT_EQ(person.GetLoginCard(), nullptr);
}

TEST(webPerson, LastVisitSkipState)
{
    // The state comes from the mix of statuses. N beside others gives 1, others without any N give
    // 2, and N alone gives 0, as does a visit without exercises.
    struct Case
    {
        std::vector<const char *> statuses;
        int state;
    };
    const Case cases[] = {
        {{"N", "F", "U"}, 1}, {{"N", "N"}, 0}, {{"F", "O", "U"}, 2}, {{}, 0},
    };
    for (const Case &c : cases) {
        webPerson person;
        // The visit must be in place before the loop, which adds exercises through GetLastVisit.
        person.SetLastVisit(kiosktest::Visit());
        for (const char *status : c.statuses)
            person.GetLastVisit()->GetActivities().push_back(kiosktest::Exercise(1, {}, status, 1));
        EXPECT_EQ(person.GetLastVisitSkipState(), c.state) << c.statuses.size();
    }
}

TEST(webPerson, FirstVisitThatIsTheLastVisitIsDestroyedOnce)
{
    auto person = std::make_unique<webPerson>();
    person->SetLastVisit(kiosktest::Visit(1));
    // The first visit now points to the same object as the last visit, so destroying the person
    // must release that object a single time.
    person->SetFirstVisitToLastVisit();
    EXPECT_EQ(person->GetFirstVisit(), person->GetLastVisit());
    person.reset(); // the sanitizer build reports a second release

    webPerson member;
    member.SetLastVisit(kiosktest::Visit(1));
    member.SetFirstVisitToLastVisit();
    // Replacing the last visit does not leave the first naming the old one.
    member.SetLastVisit(kiosktest::Visit(2));
    EXPECT_EQ(member.GetFirstVisit(), nullptr);
    EXPECT_EQ(member.GetLastVisit()->GetId(), 2);

    member.SetFirstVisitToLastVisit();
    // A first visit of its own ends the sharing. Visit 2 still belongs to the last visit and must
    // survive the change.
    member.SetFirstVisit(kiosktest::Visit(3));
    EXPECT_EQ(member.GetFirstVisit()->GetId(), 3);
    EXPECT_EQ(member.GetLastVisit()->GetId(), 2);

    webPerson withoutVisits;
    // With no last visit to share, the first visit stays null.
    withoutVisits.SetFirstVisitToLastVisit();
    EXPECT_EQ(withoutVisits.GetFirstVisit(), nullptr);
}

}

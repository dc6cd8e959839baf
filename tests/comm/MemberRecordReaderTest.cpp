/*
 * Checks how a member record in JSON becomes a webPerson, and how the five readers differ in the
 * shape they accept and the fields they fill. The helpers build one full record as text, with
 * replaceable cards and visits, and wrap it in an array for the readers that want one. Tests then
 * compare what the record says with what the member holds, including fields that a reader must
 * leave alone. The card number passed to a reader decides which card id the member ends up with.
 */
#include "comm/MemberRecordReader.h"
#include "model/webPerson.h"
#include "platform/JsonDocument.h"

#include <gtest/gtest.h>

namespace {

// The tests call root() on the returned temporary, which lives until the end of the full
// expression. The node is therefore used only inside that one reader call and never stored.
kiosk::JsonDocument Json(const std::string &text)
{
    return kiosk::JsonDocument::parse(std::string_view(text));
}

// Two cards with different numbers show which one was picked: "AA01" must give card id 31 and
// "BB02" card id 32.
const std::string kCards = R"([
    {"card_type": 0, "id": 31, "rfid_number": "AA01", "expiry_date": "2030-01-01"},
    {"card_type": 2, "id": 32, "rfid_number": "BB02", "expiry_date": null}])";

// visitsLeft is pasted in without quotes, so "5" becomes a number and "null" a JSON null. The end
// time, by contrast, is the text "null" in quotes.
std::string User(const std::string &cards = kCards, const char *visitsLeft = "5")
{
    std::string text = R"({"id": 12, "first_name": "Ann", "last_name": "Lee", "is_active": true, "is_staff": true,
        "membership": {"personal_trainer": 4, "end_date": "2030-06-01", "on_hold": false,
                       "start_time": "06:00:00", "end_time": "null", "visits_left": )";
    text += visitsLeft;
    text += R"(}, "card": )";
    text += cards;
    text += R"(, "inbox_unread_count": 3,
        "profile": {"language": "fi", "welcome_name": "Annie", "date_of_birth": "1990-01-02"},
        "physical_attributes": {"max_hr": 185}})";
    return text;
}

// Puts a comma before each copy but the first, so two copies of a record give [record,record].
std::string InArray(const std::string &user, int times = 1)
{
    std::string text = "[";
    for (int i = 0; i < times; ++i) {
        text += i ? "," : "";
        text += user;
    }
    text += "]";
    return text;
}

class MemberRecord : public ::testing::Test
{
protected:
    std::unique_ptr<webPerson> person = std::make_unique<webPerson>();
};

TEST_F(MemberRecord, LoginReadsTheWholeRecord)
{
    ASSERT_TRUE(kiosk::ParseUser(Json(InArray(User())).root(), person, "BB02"));
    EXPECT_EQ(person->GetId(), 12);
    EXPECT_EQ(person->GetFirstName(), "Ann");
    EXPECT_EQ(person->GetLastName(), "Lee");
    EXPECT_TRUE(person->IsActive());
    EXPECT_TRUE(person->IsStaff());
    EXPECT_EQ(person->GetPersonalTrainer(), 4);
    EXPECT_FALSE(person->GetEndDate().IsNone());
    EXPECT_TRUE(person->HasStartTime());
    // The text "null" counts as no end time, just as an expiry date of JSON null counts as no date
    // below.
    EXPECT_FALSE(person->HasEndTime());
    EXPECT_EQ(person->GetVisitsLeft(), 5);
    ASSERT_EQ(person->GetCards().size(), 2u);
    EXPECT_EQ(person->GetCards()[1]->GetRfidNumber(), "BB02");
    EXPECT_TRUE(person->GetCards()[1]->GetExpiryDate().IsNone());
    // The number "BB02" given to ParseUser matches the second card, hence 32 and not 31.
    EXPECT_EQ(person->GetCardId(), 32);
    EXPECT_EQ(person->GetInboxUnreadCount(), 3);
    EXPECT_EQ(person->GetWelcomeName(), "Annie");
    EXPECT_EQ(person->GetGender(), "");
    // The record does hold max_hr 185, but this reader leaves it out; ParseUserWithProfile is the
    // one that takes it.
    EXPECT_EQ(person->GetMaxHR(), 0);
}

// -1 stands for unlimited visits and must stay distinct from 0, which a member without a
// membership gets.
TEST_F(MemberRecord, VisitsLeftNullMeansNoLimit)
{
    ASSERT_TRUE(kiosk::ParseUser(Json(InArray(User(kCards, "null"))).root(), person, ""));
    EXPECT_EQ(person->GetVisitsLeft(), -1);
}

// A login by name passes an empty card number. A card whose own number is blank would equal it, so
// an empty number must match nothing, or card 40 would be taken as the one in use.
TEST_F(MemberRecord, ALoginByNameMatchesNoCard)
{
    const std::string blankCard = R"([{"card_type": 0, "id": 40, "rfid_number": "", "expiry_date": ""}])";
    ASSERT_TRUE(kiosk::ParseUser(Json(InArray(User(blankCard))).root(), person, ""));
    EXPECT_EQ(person->GetCardId(), 0);
}

// A null expiry date is accepted, a missing key is not. Reading stops at the second card, so
// "BB02" finds no card and the unread count after the cards stays 0 although the record says 3.
// The login still succeeds.
TEST_F(MemberRecord, ACardWithoutExpiryEndsTheReadingButKeepsTheCardsBefore)
{
    const std::string cards = R"([{"card_type": 0, "id": 31, "rfid_number": "AA01", "expiry_date": null},
        {"card_type": 2, "id": 32, "rfid_number": "BB02"}])";
    ASSERT_TRUE(kiosk::ParseUser(Json(InArray(User(cards))).root(), person, "BB02"));
    ASSERT_EQ(person->GetCards().size(), 1u);
    EXPECT_EQ(person->GetCardId(), 0);
    EXPECT_EQ(person->GetInboxUnreadCount(), 0);
}

TEST_F(MemberRecord, AnswerShapesThatGiveNoMember)
{
    EXPECT_FALSE(kiosk::ParseUser(Json("[]").root(), person, ""));
    EXPECT_EQ(person->GetId(), 0);
    // Two records do not tell which member is meant, so neither is taken and the id stays 0.
    EXPECT_FALSE(kiosk::ParseUser(Json(InArray(User(), 2)).root(), person, ""));
    EXPECT_EQ(person->GetId(), 0);
    EXPECT_FALSE(kiosk::ParseUser(Json(R"([{"id": 0, "first_name": "A"}])").root(), person, ""));
    EXPECT_FALSE(kiosk::ParseUser(Json(R"([{"first_name": "A"}])").root(), person, ""));
}

// The four leading fields are enough for a login; membership, cards and profile may all be absent.
TEST_F(MemberRecord, WithoutMembershipTheIdStillCounts)
{
    ASSERT_TRUE(kiosk::ParseUser(Json(R"([{"id": 5, "first_name": "A", "last_name": "B", "is_active": true}])").root(),
                                 person, ""));
    EXPECT_EQ(person->GetLastName(), "B");
    EXPECT_EQ(person->GetVisitsLeft(), 0);
}

TEST_F(MemberRecord, TheCardLookUpsSkipStaffUnreadAndProfile)
{
    const std::string user = R"({"id": 8, "first_name": "A", "last_name": "B", "is_active": false, "is_staff": true,
        "membership": {"personal_trainer": 0, "end_date": "null", "on_hold": true, "start_time": "",
                       "end_time": "", "visits_left": 2}, "card": [{"card_type": 1, "id": 9,
        "rfid_number": "CC", "expiry_date": "null"}]})";
    ASSERT_TRUE(kiosk::ParseCardUser(Json(InArray(user)).root(), person, "CC"));
    // The record says is_staff is true, so false here proves that the field was skipped, not that
    // it was read.
    EXPECT_FALSE(person->IsStaff());
    EXPECT_TRUE(person->IsOnHold());
    EXPECT_EQ(person->GetCardId(), 9);

    // Same record as a bare object, read into the pointer that already holds a member with this
    // card. One card, not two, shows that nothing piles up from the earlier read.
    ASSERT_TRUE(kiosk::ParseCardUserVariant(Json(user).root(), person, "CC"));
    EXPECT_EQ(person->GetCards().size(), 1u);
    EXPECT_EQ(person->GetCardId(), 9);
}

// Takes a bare object. The record has is_staff true and 3 unread messages, and both must be left
// at their defaults.
TEST_F(MemberRecord, TheProfileVariantReadsTheMaximalHeartRate)
{
    ASSERT_TRUE(kiosk::ParseUserWithProfile(Json(User()).root(), person, "AA01"));
    EXPECT_EQ(person->GetMaxHR(), 185);
    EXPECT_FALSE(person->IsStaff());
    EXPECT_EQ(person->GetInboxUnreadCount(), 0);
    EXPECT_EQ(person->GetWelcomeName(), "Annie");
    EXPECT_EQ(person->GetCardId(), 31);
}

TEST_F(MemberRecord, RegisteredMember)
{
    ASSERT_TRUE(kiosk::ParseRegisteredUser(Json(R"({"id": 7, "first_name": "A", "last_name": "B",
        "is_active": true, "profile": {"language": "sv", "gender": "F"}})").root(), person));
    EXPECT_EQ(person->GetGender(), "F");
    EXPECT_EQ(person->GetWelcomeName(), "");

    // The profile is optional. The gender "F" from the first answer must not carry over into this
    // member.
    EXPECT_TRUE(kiosk::ParseRegisteredUser(Json(R"({"id": 7, "first_name": "A", "last_name": "B",
        "is_active": true})").root(), person));
    EXPECT_EQ(person->GetGender(), "");
    // A refused answer leaves the member read before as it was.
    const webPerson *before = person.get();
    // Refused in turn: no last name, an empty object, an array, and an id of 0.
    EXPECT_FALSE(kiosk::ParseRegisteredUser(Json(R"({"id": 7, "first_name": "A", "is_active": true})").root(),
                                            person));
    EXPECT_FALSE(kiosk::ParseRegisteredUser(Json("{}").root(), person));
    EXPECT_FALSE(kiosk::ParseRegisteredUser(Json("[]").root(), person));
    EXPECT_FALSE(kiosk::ParseRegisteredUser(Json(R"({"id": 0, "first_name": "A", "last_name": "B",
        "is_active": true})").root(), person));
    // Comparing the pointer as well as the values shows that the same object is still there, not a
    // fresh one with equal contents.
    EXPECT_EQ(person.get(), before);
    EXPECT_EQ(person->GetId(), 7);
    EXPECT_EQ(person->GetGender(), "");
}

}

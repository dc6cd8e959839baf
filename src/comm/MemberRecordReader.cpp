/*
 * Fills a webPerson from the JSON of the users answers. Four of the five entry points go through
 * ReadPerson, which replaces the target and walks the answer in a fixed order: name and state,
 * membership, cards, then the optional parts a constant UserShape switches on. An exception ends
 * that walk where it stands, so the order of the reads decides what a damaged answer still yields.
 * ParseRegisteredUser reuses the name and profile steps but builds its person aside and hands it
 * over only once it is accepted.
 */
#include "MemberRecordReader.h"

#include "model/webPerson.h"

namespace kiosk {

namespace {

// What the readers of the users answers differ in.
struct UserShape
{
    bool inArray;                 // the answer is an array of at most one user
    bool readsStaffAndUnread;     // "is_staff" and "inbox_unread_count"
    bool readsProfile;            // "profile" after the cards
    bool readsLanguageAndMaxHr;   // "profile"."language" and the maximal heart rate before the cards
};

constexpr UserShape kLogin{true, true, true, false};
constexpr UserShape kCardUser{true, false, false, false};
constexpr UserShape kCardUserObject{false, false, false, false};
constexpr UserShape kWithProfile{false, false, true, true};

void ReadNameAndState(const JsonNode &user, webPerson &person)
{
    // The id comes first: when a later field throws, ReadPerson still finds it and accepts the
    // partly read person.
    person.SetId(user["id"].asInt());
    person.SetFirstName(user["first_name"].asString());
    person.SetLastName(user["last_name"].asString());
    person.SetActive(user["is_active"].asBool());
}

void ReadMembership(const JsonNode &membership, webPerson &person)
{
    person.SetPersonalTrainer(membership["personal_trainer"].asInt());
    person.SetEndDate(membership["end_date"].asString());
    person.SetOnHold(membership["on_hold"].asBool());
    person.SetStartTime(membership["start_time"].asString());
    person.SetEndTime(membership["end_time"].asString());
    const JsonNode visitsLeft = membership["visits_left"];
    // A null count is stored as -1, which keeps it apart from 0, no visits left; a count of 12
    // stays 12.
    person.SetVisitsLeft(visitsLeft.asString() == QLatin1String("null") ? -1 : visitsLeft.asInt());
}

void ReadCards(const JsonNode &cards, webPerson &person, const QByteArray &referenceCard)
{
    for (int i = 0; i < cards.size(); ++i) {
        const JsonNode element = cards[i];
        auto card = std::make_unique<WebCard>();
        card->SetCardType(element["card_type"].asInt());
        card->SetId(element["id"].asInt());
        card->SetRfidNumber(element["rfid_number"].asString().toUtf8());
        card->SetExpiryDate(element["expiry_date"].asString());
        // Without the emptiness check, a card with an empty number would match an empty reference.
        // If several cards match, the last one gives the card id.
        if (!referenceCard.isEmpty() && card->GetRfidNumber() == referenceCard)
            person.SetCardId(card->GetId());
        person.GetCards().push_back(std::move(card));
    }
}

void ReadProfile(const JsonNode &profile, webPerson &person)
{
    person.SetLanguage(profile["language"].asString());
    // A key that is absent leaves the person's field untouched.
    if (profile.has("welcome_name"))
        person.SetWelcomeName(profile["welcome_name"].asString());
    if (profile.has("gender"))
        person.SetGender(profile["gender"].asString());
    if (profile.has("date_of_birth"))
        person.SetDateOfBirth(profile["date_of_birth"].asString());
}

void ReadUser(const JsonNode &user, webPerson &person, const QByteArray &referenceCard, const UserShape &shape)
{
    ReadNameAndState(user, person);
    if (shape.readsStaffAndUnread && user.has("is_staff"))
        person.SetStaff(user["is_staff"].asBool());
    ReadMembership(user["membership"], person);
    if (shape.readsLanguageAndMaxHr) {
        // Read ahead of the cards, so both values survive an exception thrown there.
        person.SetLanguage(user["profile"]["language"].asString());
        if (user.has("physical_attributes") && user["physical_attributes"].has("max_hr"))
            person.SetMaxHr(user["physical_attributes"]["max_hr"].asInt());
    }
    ReadCards(user["card"], person, referenceCard);
    if (shape.readsStaffAndUnread)
        person.SetInboxUnreadCount(user["inbox_unread_count"].asInt());
    if (shape.readsProfile)
        ReadProfile(user["profile"], person);
}

// The person keeps what was read before a failure; its id decides.
bool ReadPerson(const JsonNode &answer, std::unique_ptr<webPerson> &target, const QByteArray &referenceCard,
                const UserShape &shape)
{
    // Replaced before the size check: an array of 0 or 2 users returns false and leaves a blank
    // person, not the previous one.
    target = std::make_unique<webPerson>();
    if (shape.inArray && answer.size() != 1)
        return false;
    // If the second card throws, the id, names, membership and first card stay, the unread count
    // and profile are skipped, and an id of 1 or more still gives true.
    try {
        ReadUser(shape.inArray ? answer[0] : answer, *target, referenceCard, shape);
    } catch (...) {
    }
    return target->GetId() >= 1;
}

}

bool ParseUser(const JsonNode &answer, std::unique_ptr<webPerson> &target, const QByteArray &referenceCard)
{
    return ReadPerson(answer, target, referenceCard, kLogin);
}

bool ParseCardUser(const JsonNode &answer, std::unique_ptr<webPerson> &target, const QByteArray &referenceCard)
{
    return ReadPerson(answer, target, referenceCard, kCardUser);
}

bool ParseCardUserVariant(const JsonNode &answer, std::unique_ptr<webPerson> &target,
                          const QByteArray &referenceCard)
{
    return ReadPerson(answer, target, referenceCard, kCardUserObject);
}

bool ParseUserWithProfile(const JsonNode &answer, std::unique_ptr<webPerson> &target,
                          const QByteArray &referenceCard)
{
    return ReadPerson(answer, target, referenceCard, kWithProfile);
}

// An odd answer must not leave the controller with an empty member.
bool ParseRegisteredUser(const JsonNode &answer, std::unique_ptr<webPerson> &target)
{
    if (answer.size() < 1)
        return false;
    auto registered = std::make_unique<webPerson>();
    try {
        // Unlike in ReadPerson, an exception here refuses the whole answer, even if the id was
        // already read.
        ReadNameAndState(answer, *registered);
    } catch (...) {
        return false;
    }
    // A try of its own keeps a profile failure from undoing the names; profile fields set before
    // the exception stay.
    try {
        ReadProfile(answer["profile"], *registered);
    } catch (...) {
        // Without a readable profile the new member is still registered.
    }
    if (registered->GetId() < 1)
        return false;
    // The previous person is destroyed only here, after every check has passed.
    target = std::move(registered);
    return true;
}

}

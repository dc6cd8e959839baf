/*
 * Checks the readers for messages, card ids and the server's configuration. ParseMessages appends
 * to a member and keeps what it read before a failure, ParseCardIds only judges the shape of the
 * answer, and ParseConfig writes global settings. Because of those globals the configuration tests
 * share a fixture that resets them.
 */
#include "comm/ConfigReader.h"
#include "comm/MessageReader.h"
#include "common/ScopedTimeZone.h"
#include "model/webPerson.h"
#include "platform/JsonDocument.h"
#include "settings/Globals.h"

#include <gtest/gtest.h>

namespace {

kiosk::JsonDocument Json(const char *text)
{
    return kiosk::JsonDocument::parse(std::string_view(text));
}

TEST(Messages, ReadsEveryMessageInOrder)
{
    // The sent time has no zone and is read as UTC, while Decode gives local time. Fixing the zone
    // makes the hour the same on every machine: 10:20 becomes 12:20, as early March is still
    // winter time.
    const kiosktest::ScopedTimeZone zone("Europe/Helsinki");
    webPerson member;
    ASSERT_TRUE(kiosk::ParseMessages(Json(R"([
        {"id": 1, "subject": "Hi", "body": "<b>x</b>", "sender_fullname": "Coach", "sent_at": "2021-03-04 10:20:30",
         "read_at": null},
        {"id": 2, "subject": "", "body": "", "sender_fullname": "", "sent_at": "", "read_at": "null"},
        {"id": 3, "subject": "", "body": "", "sender_fullname": "", "sent_at": "", "read_at": ""}])").root(),
                                     member));
    ASSERT_EQ(member.GetMails().size(), 3u);
    const WebMail &first = *member.GetMails()[0];
    EXPECT_EQ(first.GetBody(), "<b>x</b>");
    EXPECT_EQ(first.GetSentAt().Decode().hour, 12); // UTC+2 in Helsinki
    // JSON null, the text "null" and an empty text all mean that the message is unread.
    for (const auto &mail : member.GetMails())
        EXPECT_TRUE(mail->GetReadAt().IsNone());
    // An empty list is a success that adds nothing and also removes nothing, so the three messages
    // stay.
    EXPECT_TRUE(kiosk::ParseMessages(Json("[]").root(), member));
    EXPECT_EQ(member.GetMails().size(), 3u);
}

// The second message lacks read_at altogether, which fails where a null or empty value would pass.
// In the next call an empty date would do as well, but "Monday" is no date, so message 3 is not
// added and the count stays at 1.
TEST(Messages, AMalformedMessageFailsAndKeepsTheOnesBefore)
{
    webPerson member;
    EXPECT_FALSE(kiosk::ParseMessages(Json(R"([
        {"id": 1, "subject": "", "body": "", "sender_fullname": "", "sent_at": "", "read_at": ""},
        {"id": 2, "subject": "", "body": "", "sender_fullname": "", "sent_at": ""}])").root(), member));
    EXPECT_EQ(member.GetMails().size(), 1u);
    EXPECT_FALSE(kiosk::ParseMessages(Json(R"([
        {"id": 3, "subject": "", "body": "", "sender_fullname": "", "sent_at": "Monday", "read_at": ""}])").root(),
                                      member));
    EXPECT_EQ(member.GetMails().size(), 1u);
}

// An object passes with an id or with no members at all. An array passes only when empty, even if
// its element has an id.
TEST(CardIds, AcceptsAnIdOrNoMembers)
{
    EXPECT_TRUE(kiosk::ParseCardIds(Json(R"({"id": 4, "x": 1})").root()));
    EXPECT_TRUE(kiosk::ParseCardIds(Json("{}").root()));
    EXPECT_TRUE(kiosk::ParseCardIds(Json("[]").root()));
    EXPECT_FALSE(kiosk::ParseCardIds(Json(R"({"card": 4})").root()));
    EXPECT_FALSE(kiosk::ParseCardIds(Json(R"([{"id": 4}])").root()));
}

class Config : public ::testing::Test
{
protected:
    // Reset on both sides: before, so that no earlier test's settings are met, and after, so that
    // none leak out.
    void SetUp() override { kiosk::ResetGlobalSettings(); }
    void TearDown() override { kiosk::ResetGlobalSettings(); }
};

TEST_F(Config, WeightUnitFromUnitsAndDecimals)
{
    // SI gives kg and US gives lb; a DECIMALS above 0 switches to the finer unit, hg or oz. A
    // missing DECIMALS acts like 0. The match is case-sensitive, so "si" with DECIMALS 1 falls
    // back to kg and not to hg.
    const struct
    {
        const char *answer;
        const char *unit;
    } cases[] = {
        {R"({"UNITS": "SI", "DECIMALS": 1})", "hg"}, {R"({"UNITS": "SI", "DECIMALS": 0})", "kg"},
        {R"({"UNITS": "SI"})", "kg"},                {R"({"UNITS": "US", "DECIMALS": 2})", "oz"},
        {R"({"UNITS": "US", "DECIMALS": 0})", "lb"}, {R"({"UNITS": "si", "DECIMALS": 1})", "kg"},
        {R"({"DECIMALS": 1})", "kg"},
    };
    // There is no reset between rows, so an answer has to set the unit itself: the "si" row
    // follows one that left lb and must still end in kg.
    for (const auto &c : cases) {
        EXPECT_TRUE(kiosk::ParseConfig(Json(c.answer).root()));
        EXPECT_EQ(gWeightUnit, c.unit) << c.answer;
    }
    // Emptied first to show that an answer with neither key leaves the unit untouched instead of
    // writing the kg fallback.
    gWeightUnit.clear();
    EXPECT_TRUE(kiosk::ParseConfig(Json("{}").root()));
    EXPECT_EQ(gWeightUnit, "");
}

TEST_F(Config, LanguageAndPasswordRules)
{
    kiosk::ParseConfig(Json(R"({"NEW_PERSON_LANGUAGE": "fi", "CLIENT_PASSWORD_MANDATORY_UPPERCASE": "True",
        "CLIENT_PASSWORD_MANDATORY_NUMBERS": true, "CLIENT_PASSWORD_MIN_LENGTH": 8})").root());
    // The uppercase rule comes on from the text "True", whereas the digit rule, sent as a JSON
    // true, stays off.
    EXPECT_EQ(gNewPersonLanguage, "fi");
    EXPECT_TRUE(gPasswordNeedsUppercase);
    EXPECT_FALSE(gPasswordNeedsDigit);
    EXPECT_EQ(gPasswordMinLength, 8);

    kiosk::ParseConfig(Json(R"({"CLIENT_PASSWORD_MANDATORY_UPPERCASE": "False", "CLIENT_PASSWORD_MIN_LENGTH": null})")
                           .root());
    // An answer without the language key sets it back to "en" and does not keep "fi"; a null
    // minimum length likewise turns 8 into 0.
    EXPECT_EQ(gNewPersonLanguage, "en");
    EXPECT_TRUE(gPasswordNeedsUppercase);
    EXPECT_EQ(gPasswordMinLength, 0);

    kiosk::ParseConfig(Json(R"({"UNITS": "SI"})").root());
    EXPECT_EQ(gPasswordMinLength, 0);
}

}

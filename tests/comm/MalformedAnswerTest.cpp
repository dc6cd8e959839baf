#include "comm/ConfigReader.h"
#include "comm/MemberRecordReader.h"
#include "comm/MessageReader.h"
#include "comm/TagsReader.h"
#include "model/webPerson.h"
#include "platform/JsonDocument.h"
#include "settings/Globals.h"

#include <gtest/gtest.h>

// Answers a broken or hostile server could send, through every small reader:
// no crash, no leak (run under ASan), and the result each reader's rules give.

namespace {

struct Expected
{
    bool user, cardUser, cardUserObject, withProfile, registered, messages, cardIds;
};

struct MalformedCase
{
    const char *name;
    std::string answer;
    Expected expected;
};

std::string Nested(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

class MalformedAnswers : public ::testing::TestWithParam<MalformedCase>
{
protected:
    void TearDown() override { kiosk::ResetGlobalSettings(); }
};

TEST_P(MalformedAnswers, EveryReaderGivesItsResult)
{
    const MalformedCase &c = GetParam();
    const kiosk::JsonDocument json = kiosk::JsonDocument::parse(std::string_view(c.answer));
    const kiosk::JsonNode answer = json.root();
    std::unique_ptr<webPerson> person;
    EXPECT_EQ(kiosk::ParseUser(answer, person, "AA"), c.expected.user);
    EXPECT_EQ(kiosk::ParseCardUser(answer, person, "AA"), c.expected.cardUser);
    EXPECT_EQ(kiosk::ParseCardUserVariant(answer, person, "AA"), c.expected.cardUserObject);
    EXPECT_EQ(kiosk::ParseUserWithProfile(answer, person, "AA"), c.expected.withProfile);
    EXPECT_EQ(kiosk::ParseRegisteredUser(answer, person), c.expected.registered);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(kiosk::ParseMessages(answer, *person), c.expected.messages);
    EXPECT_EQ(kiosk::ParseCardIds(answer), c.expected.cardIds);
    EXPECT_TRUE(kiosk::ParseConfig(answer));
    QString next = QStringLiteral("before");
    kiosk::TagList tags;
    EXPECT_TRUE(ParseTags(next, tags, answer));
}

constexpr Expected kNothingToRead{false, false, false, false, false, true, true};
constexpr Expected kNotAUser{false, false, false, false, false, false, false};

INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedAnswers,
    ::testing::Values(
        MalformedCase{"null", "null", kNothingToRead}, MalformedCase{"number", "5", kNothingToRead},
        MalformedCase{"empty_array", "[]", kNothingToRead}, MalformedCase{"null_element", "[null]", kNotAUser},
        MalformedCase{"deep_nesting", Nested(20000), kNotAUser},
        MalformedCase{"text_id_object", R"({"id": "42"})", {false, false, true, true, false, false, true}},
        MalformedCase{"huge_numbers_in_array", R"([{"id": 1e300, "first_name": 5, "last_name": [], "is_active": {},
            "membership": {"personal_trainer": -1e300, "end_date": 1e300, "on_hold": 2, "start_time": null,
            "end_time": null, "visits_left": 18446744073709551616}, "card": {"x": {"card_type": 1e300,
            "id": 1, "rfid_number": 1e300, "expiry_date": null}}, "inbox_unread_count": -1e300}])",
                      {true, true, false, false, false, false, false}},
        MalformedCase{"wrong_types_in_object", R"({"id": 3, "first_name": null, "last_name": null,
            "is_active": null, "membership": [], "card": 7, "profile": "fi", "next": {}, "results": 5,
            "UNITS": [], "DECIMALS": "x", "CLIENT_PASSWORD_MIN_LENGTH": {}})",
                      {false, false, true, true, true, false, true}},
        MalformedCase{"messages_of_wrong_types", R"([{"id": [], "subject": {}, "body": 1e300,
            "sender_fullname": null, "sent_at": 5, "read_at": []}])", {false, false, false, false, false, true,
                                                                       false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MalformedText, BadUtf8NeverReachesAReader)
{
    EXPECT_THROW(kiosk::JsonDocument::parse(std::string_view("[{\"first_name\": \"\xc3\x28\"}]")), kiosk::JsonError);
}

}

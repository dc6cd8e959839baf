/*
 * Feeds malformed answers to the readers directly, then through the communication workers. In the
 * first part a text is parsed once and its root goes through the readers in a fixed order, sharing
 * one member pointer, so a later reader may meet a member that an earlier one left. Each returned
 * flag is compared with the row's expectation. In the second part a fixture server sends texts
 * that are not JSON, and the test checks the result codes and the notice that come out at the
 * other end.
 */
#include "WorkersFixture.h"

#include "comm/ConfigReader.h"
#include "comm/MemberRecordReader.h"
#include "comm/MessageReader.h"
#include "comm/TagsReader.h"
#include "model/webPerson.h"
#include "platform/JsonDocument.h"
#include "settings/Globals.h"
#include "common/NamedCase.h"

#include <gtest/gtest.h>

// Answers a broken or hostile server could send, through every small reader:
// no crash, no leak (run under ASan), and the result each reader's rules give.

namespace {

// One flag per reader, in the order the test calls them. The rows fill it by position, so moving a
// field silently changes what they expect. ParseConfig and ParseTags have no flag because they
// must succeed for every row.
struct Expected
{
    bool user, cardUser, cardUserObject, withProfile, registered, messages, cardIds;
};

struct MalformedCase : kiosktest::NamedCase
{
    std::string answer;
    Expected expected;
};

// Nested(2) gives "[[]]". At 20000 levels the parse must neither throw nor exhaust the stack, and
// the readers then see an array whose one element is not an object.
std::string Nested(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

class MalformedAnswers : public ::testing::TestWithParam<MalformedCase>
{
protected:
    // ParseConfig writes global settings, so they are put back before another test reads them.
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
    // The pointer starts as null, and for a text such as "null" all five readers refuse. One of
    // them must still have created a member, or the dereference in the next call would be invalid.
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(kiosk::ParseMessages(answer, *person), c.expected.messages);
    EXPECT_EQ(kiosk::ParseCardIds(answer), c.expected.cardIds);
    EXPECT_TRUE(kiosk::ParseConfig(answer));
    QString next = QStringLiteral("before");
    kiosk::TagList tags;
    EXPECT_TRUE(ParseTags(next, tags, answer));
}

// With nothing to read there is no user, yet an empty list of messages or card ids still counts as
// read. An array holding one unusable element fails those two as well.
constexpr Expected kNothingToRead{false, false, false, false, false, true, true};
constexpr Expected kNotAUser{false, false, false, false, false, false, false};

// The first two flags need an array of one record, the next three a bare object. A key that is
// present with the wrong type is often enough where a missing key is not: null names still
// register a member, while the object holding only the id "42" does not. 18446744073709551616 is
// 2^64, one more than an unsigned 64-bit integer holds, and 1e300 fits no built-in integer type.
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
    kiosktest::CaseName{});

// The byte c3 opens a two-byte UTF-8 sequence, but 28 is a plain "(" and cannot continue it. The
// parse itself throws, so there is no node to give to a reader.
TEST(MalformedText, BadUtf8NeverReachesAReader)
{
    EXPECT_THROW(kiosk::JsonDocument::parse(std::string_view("[{\"first_name\": \"\xc3\x28\"}]")), kiosk::JsonError);
}


// Each worker that receives a text parses it before posting, so a text that is
// no JSON must still reach the branch as unreadable and end in the failure that
// worker's branch gives, whichever parse refused it.
struct WorkerCase
{
    const char *worker;
    const char *path;
    void (*ask)(CommunicationCtrl &ctrl, const kiosktest::FixtureServer &server);
    // A failure is the negated request number, a success the number itself.
    std::vector<int> codes;
    const char *shownKey; // "" when nothing is shown
};

const WorkerCase kWorkerCases[] = {
    {"main", "mach-api/v1/tags/", [](CommunicationCtrl &ctrl, const kiosktest::FixtureServer &) { ctrl.RequestTags(); },
     {-REQ_TAGS}, ""},
    {"history", "mach-api/v1/visits/",
     [](CommunicationCtrl &ctrl, const kiosktest::FixtureServer &) { ctrl.RequestVisitHistory(42); },
     {-REQ_VISIT_HISTORY}, "_ERROR_GETTING_ALLVISIT"},
    // The server test reads no answer: an unparsable one is still a server that answered.
    {"version", "mach-api/version/",
     [](CommunicationCtrl &ctrl, const kiosktest::FixtureServer &server) {
         ctrl.TestServer(server.address(), server.options().user, server.options().password);
     },
     {REQ_VERSION}, ""},
};

// Texts both parses refuse, each long enough to count as a history page.
const char *const kUnparsable[] = {
    "<html>Bad gateway</html>",
    R"({"next": null, "results": [{"id": 1, "activities": [)",
    R"({"next": null, "results": []} trailing)",
    "{\"next\": null, \"results\": [], \"x\": \"a\tb\"}",
};

// WorkersTest also serves plain TEST_F tests, so the parameter is mixed in here instead of in the
// base.
class MalformedOnWorker : public kiosktest::WorkersTest, public testing::WithParamInterface<WorkerCase>
{
};

TEST_P(MalformedOnWorker, EndsInThatWorkersFailure)
{
    const WorkerCase &c = GetParam();
    for (const char *body : kUnparsable) {
        SCOPED_TRACE(body);
        // The fixture lives through all the bodies, so results and notices of the previous one
        // must go before the next is counted.
        mainForm.messages.clear();
        notice.shown.clear();
        // Status 200 makes the exchange itself succeed, which leaves the body as the only reason
        // to fail. The bodies are HTML, an object cut off inside an array, text after a complete
        // object, and a raw tab inside a string, which JSON forbids.
        primary.setFaults({{.path = c.path, .status = 200, .body = QString::fromUtf8(body)}});
        c.ask(*ctrl, primary);
        WaitForResults(1);
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(notice.shown, *c.shownKey ? QStringList{Text(c.shownKey)} : QStringList());
    }
}

// The worker name becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Workers, MalformedOnWorker, testing::ValuesIn(kWorkerCases),
                         [](const auto &info) { return std::string(info.param.worker); });

}

#include "comm/HttpsClient.h"
#include "comm/ServerClock.h"

#include "common/FixtureServer.h"

#include <gtest/gtest.h>

using kiosk::ServerClock;

namespace {

constexpr qint64 kMinute = 60'000;

// An answer of `server` whose Date reads `date` (whole seconds), asked at
// `sent` on the kiosk's clock and come back `trip` ms later.
struct Answer
{
    qint64 date;
    qint64 sent;
    qint64 trip = 40;
};

class ServerClockTest : public ::testing::Test
{
protected:
    void SetUp() override { ServerClock::Forget(); }
    void TearDown() override { ServerClock::Forget(); }

    static void Hear(const QString &server, const std::vector<Answer> &answers)
    {
        for (const Answer &a : answers)
            ServerClock::Note(server, a.date, a.sent, a.sent + a.trip);
    }
};

}

// The offset is the smallest correction the answers allow: a kiosk in step
// keeps its own milliseconds; one off by minutes or hours, ahead or behind,
// is set within the second the Date names, narrowed by later answers; a
// clock set anew between two answers starts over.
TEST_F(ServerClockTest, TheAnswersDatesGiveTheOffsetToTheirSecond)
{
    const qint64 t = 1'715'674'530'000; // a whole second
    const struct
    {
        const char *name;
        std::vector<Answer> answers;
        qint64 low;
        qint64 high;
    } cases[] = {
        {"in step", {{t, t + 250}, {t + 1000, t + 1100}}, 0, 0},
        {"2 min ahead", {{t, t + 2 * kMinute + 250}}, -2 * kMinute - 290, -2 * kMinute + 750},
        {"2 min ahead, narrowed by a second answer",
         {{t, t + 2 * kMinute + 250}, {t + 5000, t + 2 * kMinute + 5900}}, -2 * kMinute - 290, -2 * kMinute + 100},
        {"60 min behind", {{t, t - 60 * kMinute + 250}}, 60 * kMinute - 290, 60 * kMinute + 750},
        {"3 h ahead", {{t, t + 180 * kMinute}}, -180 * kMinute - 40, -180 * kMinute + 1000},
        {"set right between two answers", {{t, t + 2 * kMinute + 250}, {t + 9000, t + 9100}}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::Forget();
        Hear(QStringLiteral("gym.example:8443"), c.answers);
        const std::optional<qint64> offset = ServerClock::OffsetMs(QStringLiteral("GYM.example:8443"));
        ASSERT_TRUE(offset.has_value());
        EXPECT_GE(*offset, c.low);
        EXPECT_LE(*offset, c.high);
    }
    EXPECT_FALSE(ServerClock::OffsetMs(QStringLiteral("gym.example")).has_value()); // port 443: another server
}

// Each server has its clock: the alternative's answers say nothing of the
// primary's.
TEST_F(ServerClockTest, EachServerHasItsOwnClock)
{
    const qint64 t = 1'715'674'530'000;
    Hear(QStringLiteral("primary.example"), {{t, t + 250}});
    Hear(QStringLiteral("alternative.example"), {{t, t + 3 * 60 * kMinute}});
    EXPECT_EQ(ServerClock::OffsetMs(QStringLiteral("primary.example:443")), 0);
    EXPECT_LT(*ServerClock::OffsetMs(QStringLiteral("alternative.example")), -179 * kMinute);
    const std::map<QString, qint64> offsets = ServerClock::Offsets();
    EXPECT_EQ(offsets.size(), 2u);
    EXPECT_EQ(ServerClock::OffsetAmong(offsets, QStringLiteral("primary.example")), 0);
    EXPECT_FALSE(ServerClock::OffsetAmong(offsets, QStringLiteral("third.example")).has_value());
}

// The client hands over its answer's Date with the kiosk's clock around it,
// also of an answer that refuses the request.
TEST_F(ServerClockTest, TheClientGivesTheAnswersDate)
{
    kiosktest::FixtureServer server;
    server.setControl(R"({"clock_offset": -120})");
    kiosk::HttpsClient client;
    client.setAccount(kiosk::HttpsClient::Account{*kiosk::ServerAddress::parse(server.address()), QStringLiteral("x"),
                                                  QStringLiteral("y"), kiosktest::FixtureServer::caFile()});
    const kiosk::HttpsClient::Result result = client.perform(
        {"GET", "mach-api/version/", std::nullopt, false}, [](const char *, size_t) { return true; },
        std::chrono::seconds(30));
    ASSERT_TRUE(result.completed);
    ASSERT_TRUE(result.date.has_value());
    const qint64 offset = result.date->dateMs - result.date->receivedMs;
    EXPECT_GT(offset, -2 * kMinute - 5000);
    EXPECT_LT(offset, -2 * kMinute + 1000);
    EXPECT_LE(result.date->sentMs, result.date->receivedMs);
    EXPECT_EQ(client.server(), server.address());
}

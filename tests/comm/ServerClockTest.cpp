#include "comm/HttpsClient.h"
#include "comm/ServerClock.h"

#include "common/FixtureServer.h"
#include "common/Waits.h"
#include "platform/SteadyClock.h"

#include <QDateTime>
#include <gtest/gtest.h>

using kiosk::ServerClock;

namespace {

constexpr qint64 kMinute = 60'000;

// An answer of `server` whose Date reads `date` (whole seconds), asked at
// `sent` on the kiosk's steady clock and come back `trip` ms later.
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

// The server's clock at a steady moment is known to the second the Date
// names, narrowed by later answers, however far the kiosk's steady clock
// stands from it; an answer that does not fit the earlier ones (the
// server's clock set anew) starts over.
TEST_F(ServerClockTest, TheAnswersDatesGiveTheServersClockToTheirSecond)
{
    const qint64 t = 1'715'674'530'000; // a whole second
    const struct
    {
        const char *name;
        std::vector<Answer> answers;
        qint64 low; // of the server's clock at steady moment 0
        qint64 high;
    } cases[] = {
        {"in step", {{t, t + 250}, {t + 1000, t + 1100}}, -140, 750},
        {"2 min apart", {{t, t + 2 * kMinute + 250}}, -2 * kMinute - 290, -2 * kMinute + 750},
        {"2 min apart, narrowed by a second answer",
         {{t, t + 2 * kMinute + 250}, {t + 5000, t + 2 * kMinute + 5900}}, -2 * kMinute - 290, -2 * kMinute + 100},
        {"60 min apart", {{t, t - 60 * kMinute + 250}}, 60 * kMinute - 290, 60 * kMinute + 750},
        {"the server's clock set anew between two answers", {{t, t + 2 * kMinute + 250}, {t + 9000, t + 9100}},
         -140, 900},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::Forget();
        Hear(QStringLiteral("gym.example:8443"), c.answers);
        const std::optional<qint64> atZero = ServerClock::OnServerMs(QStringLiteral("GYM.example:8443"), 0);
        ASSERT_TRUE(atZero.has_value());
        EXPECT_GT(*atZero, c.low);
        EXPECT_LT(*atZero, c.high);
        EXPECT_EQ(ServerClock::OnServerMs(QStringLiteral("gym.example:8443"), 5000), *atZero + 5000);
    }
    EXPECT_FALSE(ServerClock::OnServerMs(QStringLiteral("gym.example"), 0).has_value()); // port 443: another server
}

// Each server has its clock: the alternative's answers say nothing of the
// primary's.
TEST_F(ServerClockTest, EachServerHasItsOwnClock)
{
    const qint64 t = 1'715'674'530'000;
    Hear(QStringLiteral("primary.example"), {{t, t + 250}});
    Hear(QStringLiteral("alternative.example"), {{t, t + 3 * 60 * kMinute}});
    EXPECT_GT(*ServerClock::OnServerMs(QStringLiteral("primary.example:443"), 0), -300);
    EXPECT_LT(*ServerClock::OnServerMs(QStringLiteral("alternative.example"), 0), -179 * kMinute);
    const std::map<QString, qint64> clocks = ServerClock::NowOnEveryServer();
    EXPECT_EQ(clocks.size(), 2u);
    EXPECT_TRUE(ServerClock::Among(clocks, QStringLiteral("primary.example")).has_value());
    EXPECT_FALSE(ServerClock::Among(clocks, QStringLiteral("third.example")).has_value());
}

namespace {

// The server's clock at a steady moment beside the kiosk's wall clock then,
// asked again until no pause of a loaded machine fell inside the asking: the
// wall clock read and the one the server's clock is told by are then the
// same to the millisecond.
struct ClocksAtOnce
{
    qint64 steady = 0;
    qint64 wall = 0;
    qint64 onServer = 0;
};

ClocksAtOnce ReadClocksAtOnce(const QString &server)
{
    for (;;) {
        ClocksAtOnce clocks;
        clocks.steady = kiosk::SteadyClockMs();
        clocks.wall = QDateTime::currentMSecsSinceEpoch();
        clocks.onServer = ServerClock::OnServerMs(server, clocks.steady).value_or(0);
        if (kiosk::SteadyClockMs() - clocks.steady <= 1)
            return clocks;
    }
}

}

// The client hands over its answer's Date with the kiosk's steady clock
// around it, also of an answer that refuses the request; the server's clock
// follows from it, a kiosk in step keeping its own milliseconds. The Date's
// second, with the request's trip around it, is all an answer can tell, so a
// slow trip on a loaded machine widens what the server's clock may be.
TEST_F(ServerClockTest, TheClientGivesTheAnswersDate)
{
    kiosktest::FixtureServer server;
    kiosk::HttpsClient client;
    client.setAccount(kiosk::HttpsClient::Account{*kiosk::ServerAddress::parse(server.address()), QStringLiteral("x"),
                                                  QStringLiteral("y"), kiosktest::FixtureServer::caFile()});
    for (const int offsetSeconds : {-120, 0}) {
        SCOPED_TRACE(offsetSeconds);
        ServerClock::Forget();
        server.setControl(QStringLiteral(R"({"clock_offset": %1})").arg(offsetSeconds).toUtf8());
        const kiosk::HttpsClient::Result result = client.perform(
            {"GET", "mach-api/version/", std::nullopt, false}, [](const char *, size_t) { return true; },
            kiosktest::kExchangeTimeout);
        ASSERT_TRUE(result.completed);
        ASSERT_TRUE(result.date.has_value());
        const kiosk::HttpsClient::ServerDate &date = *result.date;
        EXPECT_LE(date.sentMs, date.receivedMs);
        EXPECT_LE(date.receivedMs, kiosk::SteadyClockMs());
        ServerClock::Note(client.server(), date.dateMs, date.sentMs, date.receivedMs);
        ASSERT_TRUE(ServerClock::OnServerMs(server.address(), 0).has_value());
        const auto [steady, wall, onServer] = ReadClocksAtOnce(server.address());
        const qint64 serverClock = wall + offsetSeconds * 1000;
        EXPECT_GT(onServer, date.dateMs - date.receivedMs + steady);
        EXPECT_LT(onServer, date.dateMs + 1000 - date.sentMs + steady);
        const qint64 room = 1000 + (date.receivedMs - date.sentMs) + 2; // 2: the wall clock read to its ms
        EXPECT_GT(onServer - serverClock, -room);
        EXPECT_LT(onServer - serverClock, room);
        if (offsetSeconds == 0) {
            EXPECT_NEAR(double(onServer), double(serverClock), 2.0);
        }
    }
    EXPECT_EQ(client.server(), server.address());
}

// A Date is a whole second of the years 1 to 9999, whatever curl reads: a
// year whose milliseconds overflow 64 bits is no Date, nor is a line that is
// no Date header.
TEST(DateHeader, ADateOutsideTheKiosksYearsIsNoDate)
{
    using kiosk::HttpsClient;
    EXPECT_EQ(HttpsClient::DateOfHeaderLine("Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n"), 784'887'151'000);
    EXPECT_EQ(HttpsClient::DateOfHeaderLine("date:Tue, 15 Nov 1994 08:12:31 GMT"), 784'887'151'000);
    EXPECT_EQ(HttpsClient::DateOfHeaderLine("Date: Fri, 31 Dec 9999 23:59:59 GMT"), 253'402'300'799'000);
    for (const char *noDate : {"Date: Sat, 01 Jan 10000 00:00:00 GMT", "Date: Mon, 01 Jan 2147483647 23:59:59 GMT",
                               "Date: Sun, 31 Dec 292277026596 23:59:59 GMT", "Date: never", "Date:",
                               "Dated: Tue, 15 Nov 1994 08:12:31 GMT", "X-Date: Tue, 15 Nov 1994 08:12:31 GMT"}) {
        SCOPED_TRACE(noDate);
        EXPECT_FALSE(HttpsClient::DateOfHeaderLine(noDate).has_value());
    }
}

#include "common/ChildProcess.h"
#include "common/FixtureServer.h"
#include "common/TestPaths.h"
#include "common/Waits.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kiosktest;

// A test that crashes or runs into CTest's time-out must not leave its server
// behind: the server would hold its port, the output pipe CTest waits on until
// its own time-out, and any lock the test process inherited.
TEST(FixtureServerProcess, EndsWhenThePipeFromItsStarterCloses)
{
    const QTemporaryDir state;
    QProcess server;
    StartPythonHelper(server, {kiosktest::fixturePath("kiosk_server.py"),
                               QStringLiteral("--state"), state.path(),
                               QStringLiteral("--tls-dir"), QFileInfo(FixtureServer::caFile()).absolutePath()});
    ASSERT_TRUE(ReadStartLine(server).startsWith("PORT "));

    // What the starter's death does to the pipe.
    server.closeWriteChannel();
    EXPECT_TRUE(server.waitForFinished(kEventTimeoutMs));
    StopChild(server);
}

// A test reads the log while the server may be appending a line to it.
TEST(FixtureServerLog, ALineTheServerIsStillWritingIsNotRead)
{
    const QByteArray complete = R"({"method": "GET", "path": "mach-api/config/", "query": {}, "connection": 1})";
    const std::vector<LoggedRequest> read = ParseRequestLog(complete + "\n" + R"({"method": "GET", "path": "mach-api/eq)");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].path, QStringLiteral("mach-api/config/"));
}

// A test names its faults by their fields; the server must get what the
// same fault written by hand as JSON would tell it.
TEST(FixtureServerFaults, AreWrittenAsTheServerReadsThem)
{
    const Fault release{.method = "DELETE", .path = "mach-api/cards/*"};
    const struct
    {
        const char *name;
        QByteArray built;
        QByteArray written;
    } cases[] = {
        {"every request held", FaultsControl({{.hold = true}}), R"({"faults": [{"hold": true}]})"},
        {"a status and its body",
         FaultsControl({{.method = "POST", .path = "mach-api/visits/", .status = 400, .body = R"({"detail":"x"})"}}),
         R"({"faults": [{"method": "POST", "path": "mach-api/visits/", "status": 400,
                         "body": "{\"detail\":\"x\"}"}]})"},
        {"by query and body",
         FaultsControl({{.path = "mach-api/users/", .query = {{"cardrfid", "04A1"}, {"page", "2"}},
                         .requestBody = R"(*"current":true*)", .delay = 0.3, .truncate = true, .drop = true}}),
         R"({"faults": [{"path": "mach-api/users/", "query": {"cardrfid": "04A1", "page": "2"},
                         "request_body": "*\"current\":true*", "delay": 0.3, "truncate": true, "drop": true}]})"},
        {"a JSON body", FaultsControl({{.status = 201, .body = QJsonArray()}}),
         R"({"faults": [{"status": 201, "body": []}]})"},
        {"one request, another answer", FaultsControl({release.With({.method = "GET", .status = 503, .hold = true})}),
         R"({"faults": [{"method": "DELETE", "path": "mach-api/cards/*", "status": 503, "hold": true}]})"},
        {"beside routes",
         FaultsControl({{.path = "a/", .delay = 1}, {.path = "b/", .status = 500}}, R"([{"path": "c/"}])"),
         R"({"routes": [{"path": "c/"}], "faults": [{"path": "a/", "delay": 1}, {"path": "b/", "status": 500}]})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonParseError error;
        const QJsonDocument built = QJsonDocument::fromJson(c.built, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << c.built.constData();
        EXPECT_EQ(built, QJsonDocument::fromJson(c.written)) << c.built.constData();
    }
}

}

#include "common/ChildProcess.h"
#include "common/FixtureServer.h"
#include "common/TestPaths.h"
#include "common/Waits.h"

#include <QFileInfo>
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

}

#include "comm/CommunicationThread.h"
#include "comm/RequestKinds.h"

#include "common/CompletionRecorder.h"
#include "common/FixtureServer.h"
#include "common/TestPaths.h"
#include "common/Waits.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using kiosktest::CompletionRecorder;
using kiosktest::Fault;
using kiosktest::FaultsControl;
using kiosktest::FixtureServer;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A loopback port whose connections the kernel takes into the backlog and
// nobody ever reads or answers.
class SilentListener
{
public:
    SilentListener() : m_fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        m_listening = m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0
                      && listen(m_fd, 4) == 0
                      && getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0;
        m_port = ntohs(address.sin_port);
    }
    ~SilentListener()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    bool listening() const { return m_listening; }
    int port() const { return m_port; }
    // A connection is waiting in the backlog.
    bool waitForConnection(int timeoutMs) const
    {
        pollfd waiting{m_fd, POLLIN, 0};
        return poll(&waiting, 1, timeoutMs) == 1;
    }

private:
    int m_fd;
    bool m_listening = false;
    int m_port = 0;
};

// One worker on a fixture server, posting to a recorder. The CA and the
// picture folder are set before the worker is built, as the start-up does.
class WorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gCAFile = FixtureServer::caFile();
        gSettingsFolder = m_settings.path();
        QDir(m_settings.path()).mkpath(QStringLiteral("activity_images"));
    }

    void TearDown() override
    {
        worker.reset();
        gCAFile.clear();
        gSettingsFolder.clear();
    }

    CommunicationThread &Start(const QString &host, const QString &user = QStringLiteral("kiosk"),
                               const QString &password = QStringLiteral("kiosk-secret"))
    {
        worker = std::make_unique<CommunicationThread>(&recorder, host, user, password, WM_KIOSK_HISTORY_DONE);
        worker->start();
        return *worker;
    }

    QString Picture(const QString &name) const { return m_settings.filePath(QStringLiteral("activity_images/") + name); }

    kiosktest::ScopedExchangeTimeout exchangeTimeout;
    FixtureServer server;
    CompletionRecorder recorder;
    std::unique_ptr<CommunicationThread> worker;

private:
    QTemporaryDir m_settings;
};

struct StatusCase
{
    int httpStatus;
    int lParam;
};

TEST_F(WorkerTest, EveryCompletedExchangeSucceedsWithItsMappedStatusAndBody)
{
    const StatusCase cases[] = {{200, 200}, {201, 201}, {204, 204}, {304, 304}, {404, 400}, {500, 400}, {401, 400}};
    QByteArray routes = "{\"routes\":[";
    for (const StatusCase &c : cases)
        routes += QStringLiteral("{\"path\":\"s/%1/\",\"status\":%1,\"body\":\"answer %1\"},").arg(c.httpStatus).toUtf8();
    routes.chop(1);
    server.setControl(routes + "]}");
    CommunicationThread &w = Start(server.address());
    for (const StatusCase &c : cases)
        w.QueueGet(c.httpStatus, "s/", QString::number(c.httpStatus) + QLatin1Char('/'), false);
    ASSERT_TRUE(recorder.waitFor(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &m = recorder.messages[i];
        SCOPED_TRACE(cases[i].httpStatus);
        EXPECT_EQ(m.msg, WM_KIOSK_HISTORY_DONE);
        EXPECT_EQ(m.wParam, 0);
        EXPECT_EQ(m.lParam, cases[i].lParam);
        EXPECT_EQ(m.kind, cases[i].httpStatus);
        // 204 and 304 carry no body by definition.
        const bool bodiless = cases[i].httpStatus == 204 || cases[i].httpStatus == 304;
        EXPECT_EQ(m.response, bodiless ? QString() : QStringLiteral("answer %1").arg(cases[i].httpStatus));
    }
}

TEST_F(WorkerTest, SendsAgentCredentialsJsonHeadersAndABodyOnlyWithPutPostDelete)
{
    const char *methods[] = {"GET", "", "POST", "PUT", "DELETE", "PATCH"};
    CommunicationThread &w = Start(server.address());
    for (const char *method : methods)
        w.QueueRequest(1, "mach-api/", "echo/", "{\"a\":1}", method);
    ASSERT_TRUE(recorder.waitFor(std::size(methods)));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), std::size(methods));
    for (size_t i = 0; i < std::size(methods); ++i) {
        const auto &r = requests[i];
        const QByteArray method = methods[i];
        SCOPED_TRACE(methods[i]);
        EXPECT_EQ(r.method, method.isEmpty() ? QStringLiteral("GET") : QString::fromLatin1(method));
        EXPECT_EQ(r.path, "mach-api/echo/");
        EXPECT_EQ(r.userAgent, "VEK Tallowmere Kiosk");
        EXPECT_EQ(r.user, "kiosk");
        EXPECT_EQ(r.password, "kiosk-secret");
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_EQ(r.accept, "application/json");
        const bool withBody = method == "POST" || method == "PUT" || method == "DELETE";
        EXPECT_EQ(r.body, withBody ? QByteArray("{\"a\":1}") : QByteArray());
    }
}

TEST_F(WorkerTest, ProxySettingsOfTheEnvironmentAreIgnored)
{
    qputenv("https_proxy", "http://127.0.0.1:9");
    qputenv("HTTPS_PROXY", "http://127.0.0.1:9");
    CommunicationThread &w = Start(server.address());
    w.QueueGet(1, "mach-api/version/", QString(), false);
    const bool arrived = recorder.waitFor(1);
    qunsetenv("https_proxy");
    qunsetenv("HTTPS_PROXY");
    ASSERT_TRUE(arrived);
    EXPECT_EQ(recorder.messages[0].wParam, 0);
}

TEST_F(WorkerTest, AnswerIsDecodedAsUtf8AndEndsAtANul)
{
    server.setControl(R"({"routes":[{"path":"utf8/","body":"J\u00e4rvenp\u00e4\u00e4 \ud83c\udfcb"},
                                     {"path":"nul/","body":"before\u0000after"},
                                     {"path":"empty/","body":""}]})");
    CommunicationThread &w = Start(server.address());
    w.QueueGet(1, "utf8/", QString(), false);
    w.QueueGet(2, "nul/", QString(), false);
    w.QueueGet(3, "empty/", QString(), false);
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.messages[0].response, QStringLiteral("J\u00e4rvenp\u00e4\u00e4 \U0001F3CB"));
    EXPECT_EQ(recorder.messages[1].response, "before");
    EXPECT_EQ(recorder.messages[2].wParam, 0);
    EXPECT_TRUE(recorder.messages[2].response.isEmpty());
}

TEST_F(WorkerTest, UnresolvableHostGives12007UntilTheNextStatusIsRead)
{
    CommunicationThread &w = Start(QStringLiteral("no-such-host.invalid"));
    w.QueueGet(1, "mach-api/version/", QString(), false);
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.messages[0].wParam, -1);
    EXPECT_EQ(recorder.messages[0].lParam, 12007);

    ASSERT_TRUE(w.Reconnect(server.address(), QStringLiteral("kiosk"), QStringLiteral("kiosk-secret")));
    w.QueueGet(2, "mach-api/version/", QString(), false);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.messages[1].wParam, 0);
    EXPECT_EQ(recorder.messages[1].lParam, 200);
}

TEST_F(WorkerTest, TransportFailuresFailAndKeepThePreviousStatus)
{
    server.setControl(FaultsControl({{.path = "drop/", .drop = true},
                                     {.path = "cut/", .truncate = true},
                                     {.path = "slow/", .hold = true}},
                                    R"([{"path":"created/","status":201,"body":"{}"}])"));
    CommunicationThread &w = Start(server.address());
    w.QueueGet(1, "drop/", QString(), false);    // before any status: the first value, 200
    w.QueueGet(2, "created/", QString(), false); // 201
    ASSERT_TRUE(recorder.waitFor(2));
    {
        // Shortened only for the exchange the server holds: a busy machine
        // can take longer than this for an answered one.
        const kiosktest::ScopedExchangeTimeout shortened(200ms);
        w.QueueGet(3, "slow/", QString(), false); // time-out
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().back().path == "slow/"; },
                                    kiosktest::kEventTimeoutMs));
    }
    w.QueueGet(4, "drop/", QString(), false);
    ASSERT_TRUE(recorder.waitFor(4));
    const std::pair<int, int> expected[] = {{-1, 200}, {0, 201}, {-1, 201}, {-1, 201}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.messages[i].wParam, expected[i].first);
        EXPECT_EQ(recorder.messages[i].lParam, expected[i].second);
        EXPECT_TRUE(i == 1 || recorder.messages[i].response.isEmpty());
    }
}

TEST_F(WorkerTest, TruncatedAnswerFailsTheExchange)
{
    server.setControl(FaultsControl({{.path = "cut/", .truncate = true}},
                                    R"([{"path":"cut/","body":"{\"a\":\"0123456789\"}"}])"));
    CommunicationThread &w = Start(server.address());
    w.QueueGet(1, "cut/", QString(), false);
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.messages[0].wParam, -1);
    EXPECT_TRUE(recorder.messages[0].response.isEmpty());
}

TEST_F(WorkerTest, TenRequestsShareOneTlsConnection)
{
    CommunicationThread &w = Start(server.address());
    for (int i = 0; i < 10; ++i)
        w.QueueGet(i, "mach-api/version/", QString(), false);
    ASSERT_TRUE(recorder.waitFor(10));
    EXPECT_EQ(server.tlsConnections(), 1);
    for (const auto &r : server.requests())
        EXPECT_EQ(r.connection, 1);
}

TEST_F(WorkerTest, RequestsQueuedBackToBackRunInOrderEachWithItsOwnKind)
{
    CommunicationThread &w = Start(server.address());
    w.QueueGet(7, "mach-api/first/", QString(), false);
    w.QueueRequest(101, "mach-api/second/", QByteArray(), "{}", "POST");
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.messages[0].kind, 7);
    EXPECT_EQ(recorder.messages[1].kind, 101);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "mach-api/first/");
    EXPECT_EQ(requests[1].path, "mach-api/second/");
    EXPECT_EQ(requests[1].method, "POST");
}

TEST_F(WorkerTest, StopOnAnIdleWorkerPostsNothing)
{
    CommunicationThread &w = Start(server.address());
    w.Stop();
    ASSERT_TRUE(w.wait(kiosktest::kEventTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(server.requests().empty());
}

// Stopped in an exchange the server holds, the worker cuts it short instead of
// waiting out the time-out: the program's end (and the instance lock with it)
// waits for no server. The cut exchange's failure is nobody's to hear, and
// nothing queued behind it goes out.
TEST_F(WorkerTest, StopCutsAnExchangeWhoseAnswerIsHeldAndPostsNothing)
{
    server.setFaults({{.path = "slow/", .hold = true}});
    CommunicationThread &w = Start(server.address());
    w.QueueGet(1, "slow/", QString(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().empty(); }, kiosktest::kEventTimeoutMs));
    w.QueueGet(2, "never/", QString(), false);
    w.Stop();
    ASSERT_TRUE(w.wait(kiosktest::kEventTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(server.requests().size(), 1u);
}

// Stopped in a write, the worker lets it finish: a visit end cut short leaves
// the member's visit open on the server. The card the visit end gives back
// goes right after it, as it always does; nothing is posted. A write the
// server holds goes on until it is cut, and then gives back no card; a read
// (the controller queues some without a method) is cut at once.
TEST_F(WorkerTest, StopLetsAWriteUnderWayFinishWithTheCardItsVisitEndGivesBack)
{
    const struct
    {
        const char *name;
        QByteArray method;
        Fault fault;
        bool cutAfterStop;
        QStringList sent;
    } cases[] = {
        {"a write answered after the stop", "PUT", {.path = "visits/*", .delay = 0.3}, false,
         {QStringLiteral("PUT visits/4000/"), QStringLiteral("DELETE mach-api/cards/17/")}},
        {"a write held until cut", "PUT", {.path = "visits/*", .hold = true}, true,
         {QStringLiteral("PUT visits/4000/")}},
        {"a read held", "", {.path = "visits/*", .hold = true}, false,
         {QStringLiteral("GET visits/4000/")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        recorder.messages.clear();
        server.setFaults({c.fault});
        CommunicationThread &w = Start(server.address());
        kiosk::RequestContext context = kiosk::RequestContext::NoStay();
        context.cardRelease = kiosk::CardRelease{17, "{\"released\":true}", QString()};
        w.QueueRequest(REQ_END_VISIT, "visits/", "4000/", "{}", c.method, context);
        w.QueueGet(2, "never/", QString(), false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().empty(); }, kiosktest::kEventTimeoutMs));
        w.Stop();
        if (c.cutAfterStop) {
            EXPECT_FALSE(w.wait(200)) << "a held write ended before its cut";
            w.Cut();
        }
        ASSERT_TRUE(w.wait(kiosktest::kEventTimeoutMs));
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.messages.empty());
        QStringList sent;
        for (const auto &request : server.requests())
            sent << request.method + QLatin1Char(' ') + request.path;
        EXPECT_EQ(sent, c.sent);
        if (sent.size() == 2) {
            EXPECT_EQ(server.requests()[1].body, "{\"released\":true}");
        }
        worker.reset();
    }
}

// A server that takes the connection and never answers the TLS handshake
// is cut as well: the stop is heard before any answer could come.
TEST_F(WorkerTest, StopCutsAHandshakeTheServerNeverAnswers)
{
    SilentListener silent;
    ASSERT_TRUE(silent.listening());
    CommunicationThread &w = Start(QStringLiteral("localhost:%1").arg(silent.port()));
    w.QueueGet(1, "mach-api/version/", QString(), false);
    ASSERT_TRUE(silent.waitForConnection(kiosktest::kEventTimeoutMs));
    w.Stop();
    ASSERT_TRUE(w.wait(kiosktest::kEventTimeoutMs));
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(WorkerTest, TlsIsVerifiedAgainstTheConfiguredCaAndHostName)
{
    FixtureServer::Options otherName;
    otherName.certHost = QStringLiteral("other.example");
    FixtureServer wrongHost(otherName);

    struct
    {
        QString caFile;
        QString address;
        int wParam;
    } cases[] = {
        {QString(), server.address(), -1},                     // system CAs do not know the test CA
        {FixtureServer::caFile(), server.address(), 0},        // trusted through CAFile
        {FixtureServer::caFile(), wrongHost.address(), -1},    // certificate for another host name
    };
    for (const auto &c : cases) {
        gCAFile = c.caFile;
        recorder.messages.clear();
        CommunicationThread &w = Start(c.address);
        w.QueueGet(1, "mach-api/version/", QString(), false);
        ASSERT_TRUE(recorder.waitFor(1));
        EXPECT_EQ(recorder.messages[0].wParam, c.wParam) << c.address.toStdString();
    }
    // A refused certificate is never followed by a second attempt.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.tlsConnections(), 1);
    EXPECT_TRUE(wrongHost.requests().empty());
}

// The settings dialog may change the CA file while a request waits on a worker:
// a request pinned to its own server keeps the CA file of the moment it was
// queued, and the next one is sent with the new file. Under ThreadSanitizer
// this also shows that the worker never reads the setting itself.
TEST_F(WorkerTest, APinnedRequestTrustsTheCaFileSetWhenItWasQueued)
{
    server.setFaults({{.path = "slow/", .hold = true}});
    CommunicationThread &w = Start(server.address());
    w.QueueGet(1, "slow/", QString(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().empty(); }, kiosktest::kEventTimeoutMs));
    const kiosk::RequestContext pinned = kiosk::RequestContext::On(
        kiosk::ServerAccount{server.address(), QStringLiteral("kiosk"), QStringLiteral("kiosk-secret")});
    w.QueueGet(2, "mach-api/version/", QString(), false, pinned);
    gCAFile.clear(); // the system's CAs, which do not know the test CA
    server.setControl("{}");
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.messages[1].wParam, 0);

    w.QueueGet(3, "mach-api/version/", QString(), false, pinned);
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.messages[2].wParam, -1);
}

// The GUI thread moves workers: a move never waits for the exchange under
// way, which ends on the server it began on.
TEST_F(WorkerTest, ReconnectFailsOnlyForABadAddressAndSendsWaitingRequestsToTheNewServer)
{
    FixtureServer second;
    server.setFaults({{.path = "slow/", .hold = true}});
    CommunicationThread &w = Start(server.address());
    w.QueueGet(1, "slow/", QString(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().empty(); }, kiosktest::kEventTimeoutMs));
    w.QueueGet(2, "waiting/", QString(), false);
    const QString secondAddress = second.address(); // waits for the server to name its port
    // The server holds the exchange past the test's time limit and lets it go
    // only after the move: a move that waited for it would never return.
    ASSERT_TRUE(w.Reconnect(secondAddress, QStringLiteral("kiosk"), QStringLiteral("kiosk-secret")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.messages.empty()) << "the held exchange ended before the move returned";
    server.setControl("{}");
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.messages[0].kind, 1);
    EXPECT_EQ(recorder.messages[0].wParam, 0);
    ASSERT_EQ(server.requests().size(), 1u);
    ASSERT_EQ(second.requests().size(), 1u);
    EXPECT_EQ(second.requests()[0].path, "waiting/");

    for (const char *bad : {"", "https://host", "host/path", "host:0", "host:70000", "a b", "user@host"})
        EXPECT_FALSE(w.Reconnect(QString::fromLatin1(bad), QStringLiteral("u"), QStringLiteral("p"))) << bad;
    w.QueueGet(3, "mach-api/version/", QString(), false);
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.messages[2].wParam, -1);
    EXPECT_EQ(recorder.messages[2].lParam, 400); // the 404 of "waiting/" before
}

TEST_F(WorkerTest, DownloadWritesTheLastSegmentIntoThePictureFolder)
{
    CommunicationThread &w = Start(server.address());
    w.QueueGet(66, "media/", QStringLiteral("pics/a.png"), true);
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.messages[0].wParam, 0);
    EXPECT_EQ(recorder.messages[0].lParam, 200);
    EXPECT_TRUE(recorder.messages[0].response.isEmpty());
    EXPECT_EQ(ReadAll(Picture(QStringLiteral("a.png"))), ReadAll(kiosktest::fixturePath("server/media/pics/a.png")));
    EXPECT_EQ(server.requests().at(0).accept, "*/*");
}

TEST_F(WorkerTest, FailedDownloadLeavesTheExistingPictureUntouched)
{
    server.setFaults({{.path = "media/pics/b.png", .truncate = true}});
    WriteFile(Picture(QStringLiteral("gone.png")), "old picture");
    WriteFile(Picture(QStringLiteral("b.png")), "old b");
    CommunicationThread &w = Start(server.address());
    w.QueueGet(66, "media/", QStringLiteral("pics/gone.png"), true);
    w.QueueGet(66, "media/", QStringLiteral("pics/b.png"), true);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.messages[0].wParam, -1);
    EXPECT_EQ(recorder.messages[0].lParam, 400);
    EXPECT_EQ(recorder.messages[1].wParam, -1);
    EXPECT_EQ(ReadAll(Picture(QStringLiteral("gone.png"))), "old picture");
    EXPECT_EQ(ReadAll(Picture(QStringLiteral("b.png"))), "old b");
    EXPECT_EQ(QDir(Picture(QString())).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(WorkerTest, DownloadNamesThatLeaveThePictureFolderAreRefusedUnsent)
{
    CommunicationThread &w = Start(server.address());
    const char *names[] = {"pics/..", "pics/.", "pics/", "pics/a%2F..%2Fb.png", "pics/%2E%2E", "pics/a%0Ab.png"};
    for (const char *name : names)
        w.QueueGet(66, "media/", QString::fromLatin1(name), true);
    ASSERT_TRUE(recorder.waitFor(std::size(names)));
    for (const auto &m : recorder.messages)
        EXPECT_EQ(m.wParam, -1);
    EXPECT_TRUE(server.requests().empty());
}

}

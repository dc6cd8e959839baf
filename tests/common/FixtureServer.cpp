/*
 * Runs the Python fixture server as a child process and talks to it through files in a state
 * folder: the control file goes in, the request log and the statistics come out. The constructor
 * only launches the process, so several servers can start side by side; the first call for the
 * port or address waits for the line announcing it. Requests are read afresh from the log at each
 * call, one JSON object per line. The destructor stops the child.
 */
#include "FixtureServer.h"

#include "ChildProcess.h"

#include "TestPaths.h"
#include "Waits.h"
#include "platform/JsonDocument.h"

#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

namespace kiosktest {

namespace {

// One CA for every test process of the build: making it per process cost each
// fixture test several openssl runs.
QString TlsFolder()
{
    return QStringLiteral(KIOSK_TEST_TLS_FOLDER);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Text(const kiosk::JsonNode &node, const char *key)
{
    // A key that is missing and one that holds null both come out as an empty string.
    return node.has(key) && !node[key].isNull() ? node[key].asString() : QString();
}

LoggedRequest ToRequest(const kiosk::JsonNode &entry)
{
    LoggedRequest r;
    r.method = Text(entry, "method");
    r.path = Text(entry, "path");
    r.rawPath = Text(entry, "raw_path");
    r.rawQuery = Text(entry, "raw_query");
    r.body = Text(entry, "body").toUtf8();
    r.user = Text(entry, "user");
    r.password = Text(entry, "password");
    r.userAgent = Text(entry, "user_agent");
    r.contentType = Text(entry, "content_type");
    r.accept = Text(entry, "accept");
    r.connection = entry["connection"].asInt();
    const kiosk::JsonNode query = entry["query"];
    for (int i = 0; i < query.size(); ++i)
        r.query.insert(query[i].name(), query[i].asString());
    return r;
}

}

FixtureServer::FixtureServer() : FixtureServer(Options()) {}

FixtureServer::FixtureServer(const Options &options) : m_options(options)
{
    StartPythonHelper(m_process, {fixturePath("kiosk_server.py"),
                                  QStringLiteral("--data"), options.dataFolder,
                                  QStringLiteral("--state"), m_state.path(),
                                  QStringLiteral("--tls-dir"), TlsFolder(),
                                  QStringLiteral("--cert-host"), options.certHost,
                                  QStringLiteral("--user"), options.user,
                                  QStringLiteral("--password"), options.password,
                                  // A held answer outlasts every wait of the test.
                                  QStringLiteral("--hold-limit"), QString::number(kTestCapMs / 1000)});
}

FixtureServer::~FixtureServer()
{
    StopChild(m_process);
}

int FixtureServer::port() const
{
    if (m_portRead)
        return m_port;
    // Set before the read, so a server that failed to start is waited for and reported once; later
    // calls return at once.
    m_portRead = true;
    const QByteArray line = ReadStartLine(m_process);
    // "PORT 8443" gives 8443 from the sixth character on. Any other line leaves the port at 0,
    // which is reported below.
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toInt();
    if (m_port == 0)
        ADD_FAILURE() << "fixture server did not start: " << line.constData();
    return m_port;
}

QString FixtureServer::address() const
{
    return QStringLiteral("localhost:%1").arg(port());
}

QString FixtureServer::caFile()
{
    return TlsFolder() + QStringLiteral("/ca.pem");
}

void FixtureServer::setControl(const QByteArray &json)
{
    // QSaveFile writes to a temporary file and renames it on commit, so the server finds either
    // the old control or the whole new one, not a half-written text.
    QSaveFile file(m_state.filePath(QStringLiteral("control.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        ADD_FAILURE() << "cannot write the fixture server's control file";
}

void FixtureServer::setFaults(const std::vector<Fault> &faults)
{
    setControl(FaultsControl(faults));
}

std::vector<LoggedRequest> ParseRequestLog(QByteArray log)
{
    std::vector<LoggedRequest> result;
    // Cuts off a last line that has no newline yet: "a\nb" keeps "a\n". With no newline at all,
    // lastIndexOf gives -1 and the log is cut to nothing.
    log.truncate(log.lastIndexOf('\n') + 1);
    const QList<QByteArray> lines = log.split('\n');
    for (const QByteArray &line : lines) {
        // Splitting text that ends in a newline leaves an empty last piece.
        if (line.isEmpty())
            continue;
        const kiosk::JsonDocument entry =
            kiosk::JsonDocument::parse(std::string_view(line.constData(), static_cast<size_t>(line.size())));
        result.push_back(ToRequest(entry.root()));
    }
    return result;
}

// The server may be appending a line while the log is read.
std::vector<LoggedRequest> FixtureServer::requests() const
{
    return ParseRequestLog(ReadFile(m_state.filePath(QStringLiteral("requests.jsonl"))));
}

void FixtureServer::clearRequests()
{
    // With the file gone, requests() reads an empty log and returns no entries.
    QFile::remove(m_state.filePath(QStringLiteral("requests.jsonl")));
}

int FixtureServer::tlsConnections() const
{
    const QByteArray stats = ReadFile(m_state.filePath(QStringLiteral("stats.json")));
    // A statistics file that is absent or empty counts as no connections, and the parser is not
    // given empty text.
    if (stats.isEmpty())
        return 0;
    return kiosk::JsonDocument::parse(std::string_view(stats.constData(), static_cast<size_t>(stats.size())))
        .root()["tls_connections"]
        .asInt();
}

}

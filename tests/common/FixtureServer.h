#pragma once

#include "FixtureFault.h"
#include "TestPaths.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace kiosktest {

// One request as the fixture server logged it.
struct LoggedRequest
{
    QString method;
    QString path;                // percent-decoded, without the leading "/"
    QString rawPath;             // as sent
    QMap<QString, QString> query; // decoded values
    QString rawQuery;
    QByteArray body;
    QString user;
    QString password;
    QString userAgent;
    QString contentType;
    QString accept;
    int connection = 0; // number of the TLS connection that carried it
};

// The requests of the server's log, one JSON line each; a line the server is
// still appending (no line end yet) is not one of them.
std::vector<LoggedRequest> ParseRequestLog(QByteArray log);

// The Python HTTPS fixture server (tests/fixtures/kiosk_server.py) in a child
// process: started on a free port, stopped by its process id when destroyed.
// Every server of one test process shares one CA, made at first use.
// The constructor only starts the process and the first use of the port waits
// for it, so the two servers of a fixture come up side by side.
class FixtureServer
{
public:
    // The account the server accepts unless told otherwise.
    static inline const QString kUser = QStringLiteral("kiosk");
    static inline const QString kPassword = QStringLiteral("kiosk-secret");

    struct Options
    {
        QString dataFolder = fixturePath("server");
        QString certHost = QStringLiteral("localhost");
        QString user = kUser;
        QString password = kPassword;
    };

    FixtureServer();
    explicit FixtureServer(const Options &options);
    ~FixtureServer();
    FixtureServer(const FixtureServer &) = delete;
    FixtureServer &operator=(const FixtureServer &) = delete;

    int port() const;
    // "localhost:<port>", the form the kiosk's address setting takes.
    QString address() const;
    const Options &options() const { return m_options; }

    // The CA that signs every fixture server's certificate.
    static QString caFile();

    // Replaces the routes and faults that take precedence over the data folder:
    // a JSON object {"routes": [...], "faults": [...]}; "clock_offset" (seconds)
    // sets the server's clock, which writes each answer's Date, apart from the
    // machine's; "date" replaces the Date header (null: none, a text as it is).
    void setControl(const QByteArray &json);
    // A control of these faults alone.
    void setFaults(const std::vector<Fault> &faults);

    std::vector<LoggedRequest> requests() const;
    void clearRequests();
    int tlsConnections() const;

private:
    Options m_options;
    QTemporaryDir m_state;
    mutable QProcess m_process;
    mutable int m_port = 0;
    mutable bool m_portRead = false;
};

}

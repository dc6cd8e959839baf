#pragma once

#include "ServerAddress.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace kiosk {

// One HTTPS client kept alive between exchanges, so that consecutive requests
// to one server share one TLS connection. The server certificate and host name
// are always verified. Used by one thread at a time.
class HttpsClient
{
public:
    struct Account
    {
        ServerAddress address;
        QString user;
        QString password;
        QString caFile; // empty: the system's CAs
    };

    struct Exchange
    {
        QByteArray method; // empty: GET
        QByteArray path;   // relative to the server root, already percent-encoded
        std::optional<QByteArray> body;
        bool download = false; // accepts any type instead of JSON
    };

    // The server's clock as its answer's Date header gave it (whole seconds,
    // ms since the epoch) and the kiosk's steady clock (SteadyClockMs)
    // when the request went and when that header arrived: a step of the
    // kiosk's wall clock between the two changes nothing.
    struct ServerDate
    {
        qint64 dateMs = 0;
        qint64 sentMs = 0;
        qint64 receivedMs = 0;
    };

    struct Result
    {
        bool completed = false;      // the whole answer arrived
        bool hostNotResolved = false;
        long status = 0;             // 0 when no status line was read
        std::optional<ServerDate> date; // none when the answer had no readable Date
    };

    // The Date of an answer from one header line ("Date: Tue, 15 Nov 1994
    // 08:12:31 GMT"), in ms since the epoch; none when the line is no Date,
    // or names a moment outside the years 1 to 9999.
    static std::optional<qint64> DateOfHeaderLine(QByteArrayView line);

    // Receives the answer body piece by piece; false aborts the exchange.
    using Sink = std::function<bool(const char *data, size_t size)>;

    HttpsClient();
    ~HttpsClient();
    HttpsClient(const HttpsClient &) = delete;
    HttpsClient &operator=(const HttpsClient &) = delete;

    // Drops the open connection; later exchanges go to the account's server,
    // or fail at once without one.
    void setAccount(std::optional<Account> account);
    bool hasAccount() const { return m_account.has_value(); }
    // The server's address as "host:port"; empty without an account.
    QString server() const;

    // Sends nothing and fails at once when there is no account. The time-out
    // bounds the connect and every wait for the server to send or take data.
    // A stop requested from another thread fails the exchange within about a
    // second, wherever it stands (connect, handshake, waiting for the answer).
    Result perform(const Exchange &exchange, const Sink &sink, std::chrono::milliseconds timeout,
                   std::stop_token stop = {});

private:
    void *m_curl = nullptr; // the library's handle, kept for its connection cache
    std::optional<Account> m_account;
};

}

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiosk {

// A server address as the settings hold it: "host" or "host:port" (a bracketed
// IPv6 literal may stand for the host); HTTPS on port 443 when none is given.
struct ServerAddress
{
    QString host;
    int port = 443;

    // Empty optional for an empty or malformed address (a scheme, a path, blanks,
    // credentials, a port outside 1..65535).
    static std::optional<ServerAddress> parse(const QString &address);

    // "https://host:port/", the base every request path is appended to.
    QByteArray baseUrl() const;

    // Whether two settings' addresses reach one server: the host without
    // regard to case, 443 when no port is given, and the loopback host by any
    // of its usual names. Names are not looked up, so two names of one
    // machine stay two servers. Addresses that do not parse are one server
    // only when spelled alike.
    static bool sameServer(const QString &a, const QString &b);
};

}

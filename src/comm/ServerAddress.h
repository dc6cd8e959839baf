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
};

}

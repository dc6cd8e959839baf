/*
 * Splits a settings address into host and port with one anchored pattern, and builds the base URL
 * and the comparison of two addresses on the result. Comparing parsed parts rather than text makes
 * case and an implied port irrelevant.
 */
#include "ServerAddress.h"

#include <QRegularExpression>

namespace kiosk {

std::optional<ServerAddress> ServerAddress::parse(const QString &address)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([A-Za-z0-9](?:[A-Za-z0-9._-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])(?::([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch match = pattern.match(address.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    ServerAddress result{match.captured(1), 443};
    if (match.hasCaptured(2)) {
        // At most five digits match, so toInt cannot overflow, but 0 or 70000 still gets this far.
        result.port = match.captured(2).toInt();
        if (result.port < 1 || result.port > 65535)
            return std::nullopt;
    }
    return result;
}

namespace {

// A setting moved between "localhost" and a loopback literal still reaches
// the same server; results planned for it must not be stranded.
QString Canonical(const QString &host)
{
    const QString lower = host.toLower();
    if (lower == QLatin1String("localhost") || lower == QLatin1String("127.0.0.1") || lower == QLatin1String("[::1]"))
        return QStringLiteral("localhost");
    return lower;
}

}

bool ServerAddress::sameServer(const QString &a, const QString &b)
{
    const std::optional<ServerAddress> first = parse(a);
    const std::optional<ServerAddress> second = parse(b);
    // One unparsable side never matches a parsable one; two of them match only as identical text.
    if (!first || !second)
        return !first && !second && a == b;
    return first->port == second->port && Canonical(first->host) == Canonical(second->host);
}

QByteArray ServerAddress::baseUrl() const
{
    return "https://" + host.toUtf8() + ':' + QByteArray::number(port) + '/';
}

}

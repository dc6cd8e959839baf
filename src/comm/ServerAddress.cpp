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
        result.port = match.captured(2).toInt();
        if (result.port < 1 || result.port > 65535)
            return std::nullopt;
    }
    return result;
}

QByteArray ServerAddress::baseUrl() const
{
    return "https://" + host.toUtf8() + ':' + QByteArray::number(port) + '/';
}

}

#pragma once

#include <QByteArray>
#include <QString>

namespace kiosk {

// A value for a query or a single path segment: UTF-8, every byte but the
// unreserved ones (letters, digits, "-", ".", "_", "~") percent-encoded.
QByteArray UrlEncoded(const QString &value);
// The same for 8-bit text such as a card number, byte by byte.
QByteArray UrlEncoded(const QByteArray &value);

// A relative path from the server: each "/"-separated segment encoded as above,
// the separators kept.
QByteArray UrlPathEncoded(const QString &path);

}

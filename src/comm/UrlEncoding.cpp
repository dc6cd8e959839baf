/*
 * Percent-encodes text and raw bytes for URLs through Qt.
 */
#include "UrlEncoding.h"

#include <QUrl>

namespace kiosk {

QByteArray UrlEncoded(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

QByteArray UrlEncoded(const QByteArray &value)
{
    return value.toPercentEncoding();
}

QByteArray UrlPathEncoded(const QString &path)
{
    // Slashes are exempt, so "a b/c" becomes "a%20b/c".
    return QUrl::toPercentEncoding(path, "/");
}

}

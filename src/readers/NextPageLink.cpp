/*
 * Reduces a next-page link to a path on the kiosk's own server, or to an empty string.
 */
#include "NextPageLink.h"

#include <algorithm>

namespace kiosk {

namespace {

bool PlainServerPath(const QString &path)
{
    const bool oddCharacter = std::any_of(path.begin(), path.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control;
    });
    return path.startsWith(QLatin1String("mach-api/")) && !oddCharacter && !path.contains(QLatin1String(".."))
           && !path.contains(QLatin1String("://"));
}

}

QString NextPagePath(const QString &next)
{
    if (next.isEmpty() || next == QLatin1String("null"))
        return next;
    // Moving one past the match drops the slash: "/mach-api/visits/" becomes "mach-api/visits/",
    // the prefix PlainServerPath expects.
    const qsizetype at = next.indexOf(QLatin1String("/mach-api"));
    const QString path = at < 0 ? next : next.mid(at + 1);
    return PlainServerPath(path) ? path : QString();
}

}

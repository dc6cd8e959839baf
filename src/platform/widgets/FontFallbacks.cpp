#include "FontFallbacks.h"

#include <QFont>
#include <QStringList>

namespace kiosk {

void InstallFontFallbacks()
{
    // One CJK family covers the Han characters, kana and Hangul of all three
    // languages; its Japanese forms come first as the flag bar lists Japanese first.
    const QStringList fallbacks{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Loma")};
    for (const char *family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
        QFont::insertSubstitutions(QString::fromLatin1(family), fallbacks);
}

}

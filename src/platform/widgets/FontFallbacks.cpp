#include "FontFallbacks.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStringList>

namespace kiosk {

namespace {

// One family per region's forms; each also covers the kana and Hangul of the others.
struct CjkForms
{
    const char *languageFile;
    const char *family;
};

constexpr CjkForms kCjkForms[] = {
    {"China.xml", "Noto Sans CJK SC"},
    {"Korea.xml", "Noto Sans CJK KR"},
    {"Japan.xml", "Noto Sans CJK JP"},
};

// The families the forms and screens name; those that name none take the
// application's font.
constexpr const char *kScreenFamilies[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono", "Arial",
                                           "Tahoma"};

// Qt keeps each font it has resolved, with its fallbacks, until its font
// database changes, so new substitutions would reach only fonts asked for
// the first time. A font file registered and dropped again is such a change.
void ForgetResolvedFonts()
{
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        QDirIterator fonts(folder, {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
        if (!fonts.hasNext())
            continue;
        const int id = QFontDatabase::addApplicationFont(fonts.next());
        if (id >= 0) {
            QFontDatabase::removeApplicationFont(id);
            return;
        }
    }
}

// A font object that had resolved its fallbacks before a change of the font
// database keeps them through every later change: the font cache lets go of
// it at the first. The application's font is such an object, shared by every
// widget without a font of its own, so that one drawing in one language kept
// the Han shapes of the language before it in every screen built after the
// next change. A copy with a private part of its own, which has resolved
// nothing, takes its place.
void RenewApplicationFont()
{
    QFont font = QGuiApplication::font();
    const uint resolved = font.resolveMask();
    // A change that chooses other glyphs, and its undoing, make the copy's
    // own private part.
    const QFont::Weight weight = font.weight();
    font.setWeight(weight == QFont::Bold ? QFont::Normal : QFont::Bold);
    font.setWeight(weight);
    font.setResolveMask(resolved);
    QGuiApplication::setFont(font);
}

}

QString CjkFallbackFamily(const QString &languageFile)
{
    for (const CjkForms &forms : kCjkForms)
        if (languageFile.compare(QLatin1String(forms.languageFile), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(forms.family);
    return QStringLiteral("Noto Sans CJK JP");
}

void InstallFontFallbacks(const QString &languageFile)
{
    QStringList families{QGuiApplication::font().family()};
    for (const char *family : kScreenFamilies)
        families.append(QString::fromLatin1(family));
    const QStringList fallbacks{CjkFallbackFamily(languageFile), QStringLiteral("Loma")};
    for (const QString &family : families) {
        QFont::removeSubstitutions(family);
        // A family that is not installed (Arial, Tahoma) would take its first
        // substitute for its Latin letters too: the font the system gives in
        // its place goes first.
        const QString drawnBy = QFontInfo(QFont(family)).family();
        QStringList substitutes = fallbacks;
        if (drawnBy.compare(family, Qt::CaseInsensitive) != 0)
            substitutes.prepend(drawnBy);
        QFont::insertSubstitutions(family, substitutes);
    }
    ForgetResolvedFonts();
    RenewApplicationFont();
}

}

#pragma once

#include <QString>

namespace kiosk {

// The screens name Liberation fonts, Arial and Tahoma, or none (the
// application's font), and these hold Latin, Greek and Cyrillic only. Makes
// Japanese, Chinese, Korean and Thai characters fall back to fonts that
// have them, instead of the missing-glyph box. The Han characters the three CJK
// languages share take the shapes of the language file's language (Japanese
// for any other file). Call after the application object exists, and again
// whenever the language changes. Qt may keep the fallbacks of a font object
// that has drawn already; the member screens are built anew when opened.
void InstallFontFallbacks(const QString &languageFile = QString());

// The CJK family that comes first for a language file.
QString CjkFallbackFamily(const QString &languageFile);

}

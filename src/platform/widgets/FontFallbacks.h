#pragma once

namespace kiosk {

// The screens name Liberation fonts, which hold Latin, Greek and Cyrillic only.
// Makes Japanese, Chinese, Korean and Thai characters fall back to fonts that
// have them, instead of the missing-glyph box. Call once, after the
// application object exists and before the first form is built.
void InstallFontFallbacks();

}

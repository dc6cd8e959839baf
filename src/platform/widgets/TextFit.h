#pragma once

#include <QString>

class QFontMetrics;

namespace kiosk {

// A name for a place of `width` pixels and at most `maxLines` lines: broken
// where its script lets a line break (at blanks, or between the characters or
// words of scripts written without blanks) into lines that fit, the last one
// ending in "…" when the rest is still wider. Never cut at its start, as a
// centred label clips a text wider than itself.
QString FitToLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines);

}

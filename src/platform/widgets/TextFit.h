#pragma once

#include <QString>

class QFont;
class QFontMetrics;
class QSize;

namespace kiosk {

// `text` in one line of `width` pixels: whole when it fits, else its start
// that fits followed by "…". A blank or a mark of punctuation of any script
// (a comma, "、", "。", "，", an ideographic space) left before the "…" goes,
// so that a name never ends in ", …"; letters and the marks that sit on them
// stay.
QString ElidedText(const QString &text, const QFontMetrics &metrics, int width);

// A name for a place of `width` pixels and at most `maxLines` lines: broken
// where its script lets a line break (at blanks, or between the characters or
// words of scripts written without blanks) into lines that fit, the last one
// cut as ElidedText cuts it when the rest is still wider. Korean breaks at its
// blanks while one is on the line, and between syllables only inside a word
// longer than the line. Never cut at its start, as a centred label clips a
// text wider than itself.
QString FitToLines(const QString &text, const QFontMetrics &metrics, int width, int maxLines);

// FitToLines with no more lines than `room` holds when they are drawn in
// `font`, a fallback script's taller lines included; one line at least.
QString FitToRoom(const QString &text, const QFont &font, const QSize &room, int maxLines);

// The height of `text` (its lines split at '\n') as a label or a painter lays
// it out in `font`. A line of Thai, Chinese, Japanese or Korean is drawn by a
// fallback font whose lines are taller than those of the fonts the screens
// name, so the font's own line spacing is no measure of it.
int DrawnHeight(const QString &text, const QFont &font);

// How far the marks of a line of `text` in `font` may reach above and below
// its baseline: the tallest of the fonts that draw its characters, rounded up.
struct LineExtent
{
    int ascent = 0;
    int descent = 0;

    int Height() const { return ascent + descent; }
};

LineExtent DrawnLine(const QString &text, const QFont &font);

}

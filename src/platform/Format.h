#pragma once

#include "DateTime.h"
#include "Regional.h"

#include <QString>
#include <QStringView>
#include <optional>

// Number and date texts. Every rounding works on the value's 15-significant-digit
// decimal form and takes ties away from zero (0.15 to one decimal is 0.2, -2.25
// is -2.3). Texts for people take separators from kiosk::Regional; texts for
// machines (JSON bodies, card data) use FixedText and a point.
namespace kiosk {

// General form: the shortest text of at most 15 significant digits, no trailing
// zeros, the exponent form "1.5E20" / "1E-6" outside 0.00001 .. 10^15.
QString FloatToText(double value, const Regional &regional = Regional::Current());

// The C-style "%0.Nf": exactly `decimals` decimals after a point.
QString FixedText(double value, int decimals);

// A number pattern of '0' (digit always written) and '#' (digit written when
// significant) placeholders with at most one '.': "0", "0.0", "##.#", "####.#".
// Zero under a pattern without '0' gives an empty text, as does any value that
// rounds to zero there. Throws std::invalid_argument on any other character.
QString FormatFloat(QStringView pattern, double value,
                    const Regional &regional = Regional::Current());

// The value rounded to `decimals` decimals (ties away from zero).
double RoundHalfAwayFromZero(double value, int decimals);

// A double cut to a whole number: truncates toward zero and saturates to the
// int range; NaN gives 0.
int SaturatedInt(double value);

// A decimal number with an optional sign and exponent, blanks around it allowed;
// `decimalSeparator` is the only separator accepted. Empty when the text is not
// a whole number text or lies outside the double range.
std::optional<double> ParseFloat(QStringView text, QChar decimalSeparator = u'.');
// A 32-bit integer: decimal, or hexadecimal after "$" or "0x"; blanks around it allowed.
std::optional<int> ParseInt(QStringView text);

// Date and time patterns (letters in either case):
//   d dd        day               m mm   month, or minutes right after an hour
//   yy yyyy     year              h hh   hour (12-hour when "ampm" is present)
//   n nn        minutes           s ss   seconds
//   z zzz       milliseconds      ampm   the AM/PM text
//   ddddd       short date        t tt   short / long time
//   c           DateTimeToText
//   /           date separator    :      time separator
//   '...' "..." literal text; any other character stands for itself.
QString FormatDateTime(QStringView pattern, DateTime value,
                       const Regional &regional = Regional::Current());

// The short date alone for a whole day, the long time alone below 1, else both.
QString DateTimeToText(DateTime value, const Regional &regional = Regional::Current());

}

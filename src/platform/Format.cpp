/*
 * Turns numbers and moments into text and reads numbers back. Numbers that need rounding or
 * padding go through Decimal: ToDecimal fixes the 15 significant digits, RoundTo shortens them as
 * text, and Render or ExponentText lays them out, so binary fractions play no part after the first
 * step. Date patterns are walked by DateTimeWriter, which expands a regional format through a
 * second writer marked as nested. The parsers return an empty optional for text they cannot read
 * in full.
 */
#include "Format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace kiosk {

namespace {

constexpr int SignificantDigits = 15;

// |value| = 0.<digits> x 10^point; no digits means zero.
struct Decimal
{
    bool negative = false;
    std::string digits;
    // Places before the decimal point: 123.45 is "12345" with point 3, and 0.05 is "5" with point
    // -1.
    int point = 0;

    bool IsZero() const { return digits.empty(); }
    char DigitAt(int position) const
    {
        return position >= 0 && position < int(digits.size()) ? digits[position] : '0';
    }
};

void StripTrailingZeros(Decimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.IsZero())
        d.point = 0;
}

Decimal ToDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[40];
    // Scientific form with 14 decimals yields the 15 significant digits: 1234.5 comes out as
    // 1.23450000000000e+03, which ends as digits "12345" and point 4. This first rounding makes
    // 0.15, stored slightly below that value, a true tie for RoundTo.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, SignificantDigits - 1);
    const std::string_view text(buffer, result.ptr - buffer);
    const auto e = text.find('e');
    for (const char c : text.substr(0, e))
        if (c != '.')
            d.digits += c;
    int exponent = 0;
    const auto expText = text.substr(e + 1);
    std::from_chars(expText.data() + (expText.front() == '+'), expText.data() + expText.size(),
                    exponent);
    d.point = exponent + 1;
    StripTrailingZeros(d);
    return d;
}

// Rounds to `decimals` places after the point, ties away from zero.
void RoundTo(Decimal &d, int decimals)
{
    // Index of the first digit to drop, which decides the rounding. It is negative when that digit
    // is a zero ahead of the stored ones: 0.004 to one decimal gives -2 + 1 = -1, so the result is
    // zero.
    const int keep = d.point + decimals;
    if (keep >= int(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        for (; i >= 0 && d.digits[i] == '9'; --i)
            d.digits[i] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // The kept digits were all nines, or none was kept: 9.96 to one decimal turns "99"
            // into "100" with point 2, which is 10, and 0.06 turns an empty string into "1" with
            // point 0, which is 0.1.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    StripTrailingZeros(d);
}

// Integer digits (at least `minInteger`, none when 0 and the value has none), then
// between `minDecimals` and `maxDecimals` decimals after `separator`.
QString Render(const Decimal &d, int minInteger, int minDecimals, int maxDecimals, QChar separator)
{
    QString out;
    // The sign goes when rounding left nothing, so -0.04 to one decimal reads "0.0".
    if (d.negative && !d.IsZero())
        out += u'-';
    const int integerDigits = std::max(d.point, minInteger);
    for (int i = 0; i < integerDigits; ++i)
        out += QChar(d.DigitAt(d.point - integerDigits + i));
    // Zeros right after the point count as decimals: "5" with point -1 needs 1 + 1 = 2 of them for
    // ".05". A whole number such as 1200 needs none, and then the separator appears only if
    // minDecimals asks for it.
    int decimals = std::min(maxDecimals, std::max(minDecimals, int(d.digits.size()) - d.point));
    if (decimals > 0) {
        out += separator;
        for (int i = 0; i < decimals; ++i)
            out += QChar(d.DigitAt(d.point + i));
    }
    return out;
}

QString ExponentText(const Decimal &d, QChar separator)
{
    QString out = d.negative ? QStringLiteral("-") : QString();
    // Needs at least one digit, so the caller must deal with zero beforehand.
    out += QChar(d.digits[0]);
    if (d.digits.size() > 1) {
        out += separator;
        out += QString::fromLatin1(d.digits.data() + 1, qsizetype(d.digits.size() - 1));
    }
    // The text has one digit before the separator where Decimal has none, hence the exponent one
    // lower: 1.5E20 is held as "15" with point 21.
    return out + u'E' + QString::number(d.point - 1);
}

struct NumberPattern
{
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

NumberPattern ParsePattern(QStringView pattern)
{
    NumberPattern p;
    bool afterPoint = false;
    for (const QChar c : pattern) {
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u'0' || c == u'#') {
            // A '#' before the point adds nothing, because integer digits are written in full
            // whatever the pattern. After it, a '0' also makes the '#' places to its left
            // mandatory: "0.#0" asks for at least two decimals.
            if (!afterPoint)
                p.minInteger += c == u'0';
            else if (c == u'0')
                p.minDecimals = ++p.maxDecimals;
            else
                ++p.maxDecimals;
        } else {
            throw std::invalid_argument("unsupported number pattern");
        }
    }
    return p;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

// Writes a date-time pattern token by token. The regional patterns it expands
// ("ddddd", "t", "tt", "c") are written without expanding those tokens again.
class DateTimeWriter
{
public:
    // Keeps a view of the pattern and a reference to the regional settings, so both must outlive
    // the writer. The pattern is searched for "ampm" up front because the hour may be written
    // before that token is reached.
    DateTimeWriter(QStringView pattern, DateTime value, const Regional &regional,
                   bool nested = false)
        : m_pattern(pattern), m_value(value), m_fields(value.Decode()), m_regional(regional),
          m_twelveHour(pattern.contains(u"ampm", Qt::CaseInsensitive)), m_nested(nested)
    {
    }

    QString Write()
    {
        QString out;
        for (qsizetype i = 0; i < m_pattern.size();)
            i += Token(i, out);
        return out;
    }

private:
    qsizetype Run(qsizetype at) const
    {
        const QChar c = m_pattern[at].toLower();
        qsizetype n = 1;
        while (at + n < m_pattern.size() && m_pattern[at + n].toLower() == c)
            ++n;
        return n;
    }

    // Appends the token starting at `at` and returns its length.
    qsizetype Token(qsizetype at, QString &out)
    {
        const QChar c = m_pattern[at];
        const char letter = char(c.toLower().toLatin1());
        const qsizetype run = Run(at);
        const auto number = [&](int value, qsizetype used) {
            out += used >= 2 ? TwoDigits(value) : QString::number(value);
            m_previous = letter;
            return used;
        };
        switch (letter) {
        case '\'':
        case '"': {
            const qsizetype end = m_pattern.indexOf(c, at + 1);
            const qsizetype stop = end < 0 ? m_pattern.size() : end;
            out += m_pattern.mid(at + 1, stop - at - 1);
            return stop - at + (end < 0 ? 0 : 1);
        }
        case '/':
            out += m_regional.dateSeparator;
            return 1;
        case ':':
            out += m_regional.timeSeparator;
            return 1;
        case 'y':
            m_previous = letter;
            out += run <= 2 ? TwoDigits(m_fields.year % 100)
                            : QStringLiteral("%1").arg(m_fields.year, 4, 10, QChar(u'0'));
            return run;
        case 'm':
            // Separators, quoted text and the AM/PM text leave m_previous alone, so "hh:mm" writes
            // minutes; in "hh:mm mm" the first mm has replaced the hour there and the second
            // writes the month.
            if (m_previous == 'h')
                return number(m_fields.minute, std::min<qsizetype>(run, 2));
            return number(m_fields.month, std::min<qsizetype>(run, 2));
        case 'd':
            if (run >= 5 && !m_nested) {
                m_previous = letter;
                out += Nested(m_regional.shortDateFormat);
                return 5;
            }
            return number(m_fields.day, std::min<qsizetype>(run, 2));
        case 'h':
            // On the 12-hour clock, hour 0 gives 11 % 12 + 1 = 12 and hour 13 gives 24 % 12 + 1 =
            // 1.
            return number(m_twelveHour ? (m_fields.hour + 11) % 12 + 1 : m_fields.hour,
                          std::min<qsizetype>(run, 2));
        case 'n':
            return number(m_fields.minute, std::min<qsizetype>(run, 2));
        case 's':
            return number(m_fields.second, std::min<qsizetype>(run, 2));
        case 'z':
            m_previous = letter;
            out += run >= 3 ? QStringLiteral("%1").arg(m_fields.millisecond, 3, 10, QChar(u'0'))
                            : QString::number(m_fields.millisecond);
            return std::min<qsizetype>(run, 3);
        case 't':
            // Inside an expanded pattern the letter is copied as it stands; expanding it there
            // could make a regional time format that holds "t" call itself without end.
            if (m_nested)
                break;
            // The expansion stands for a time, so an "mm" that follows means minutes.
            m_previous = 'h';
            out += Nested(run >= 2 ? m_regional.longTimeFormat : m_regional.shortTimeFormat);
            return std::min<qsizetype>(run, 2);
        case 'c':
            if (m_nested)
                break;
            m_previous = letter;
            out += DateTimeToText(m_value, m_regional);
            return 1;
        case 'a':
            if (m_pattern.mid(at).startsWith(u"ampm", Qt::CaseInsensitive)) {
                out += m_fields.hour < 12 ? m_regional.amText : m_regional.pmText;
                return 4;
            }
            break;
        default:
            break;
        }
        out += c;
        return 1;
    }

    QString Nested(const QString &pattern) const
    {
        return DateTimeWriter(pattern, m_value, m_regional, true).Write();
    }

    QStringView m_pattern;
    DateTime m_value;
    DateTime::Fields m_fields;
    const Regional &m_regional;
    bool m_twelveHour;
    bool m_nested;
    char m_previous = 0;
};

}

QString FloatToText(double value, const Regional &regional)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    // Hints print tens of thousands of values. Where the standard general form
    // writes no exponent its digits are ours, rounded alike; below 0.0001 it
    // takes an exponent where we still write 0.00001 out in full.
    char buffer[32];
    const auto general = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                       SignificantDigits);
    const std::string_view text(buffer, general.ptr - buffer);
    if (text.find('e') == std::string_view::npos) {
        QString out = QString::fromLatin1(text.data(), qsizetype(text.size()));
        if (regional.decimalSeparator != u'.')
            out.replace(u'.', regional.decimalSeparator);
        return out;
    }
    const Decimal d = ToDecimal(value);
    // The point is the exponent plus one, so 1E15 (point 16) and 1E-6 (point -5) take the exponent
    // form, while 0.00001 (point -4) is written in full.
    if (d.point > SignificantDigits || d.point < -4)
        return ExponentText(d, regional.decimalSeparator);
    return Render(d, 1, 0, int(d.digits.size()) - d.point, regional.decimalSeparator);
}

QString FixedText(double value, int decimals)
{
    Decimal d = ToDecimal(value);
    RoundTo(d, decimals);
    return Render(d, 1, decimals, decimals, u'.');
}

QString FormatFloat(QStringView pattern, double value, const Regional &regional)
{
    const NumberPattern p = ParsePattern(pattern);
    Decimal d = ToDecimal(value);
    RoundTo(d, p.maxDecimals);
    return Render(d, p.minInteger, p.minDecimals, p.maxDecimals, regional.decimalSeparator);
}

int SaturatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value); // truncates toward zero
}

double RoundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // Rounds through decimal text, so that 2.675, stored slightly below that value, gives 2.68 at
    // two decimals.
    return ParseFloat(FixedText(value, decimals)).value_or(0.0);
}

std::optional<double> ParseFloat(QStringView text, QChar decimalSeparator)
{
    std::string ascii;
    // Filtering the characters first refuses the "inf" and "nan" that from_chars would accept, and
    // also a point when the separator is a comma.
    for (const QChar c : text.trimmed()) {
        if (c == decimalSeparator)
            ascii += '.';
        else if (c.isDigit() && c.unicode() < 128)
            ascii += char(c.unicode());
        else if (c == u'-' || c == u'+' || c == u'e' || c == u'E')
            ascii += char(c.unicode());
        else
            return std::nullopt;
    }
    const char *first = ascii.data();
    const char *last = first + ascii.size();
    // from_chars refuses a leading plus, so it is dropped, but not before a minus: "+-5" must fail
    // and not read as -5.
    if (first != last && *first == '+' && (last - first < 2 || first[1] != '-'))
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

std::optional<int> ParseInt(QStringView text)
{
    const QByteArray ascii = text.trimmed().toLatin1();
    const char *first = ascii.constData();
    const char *last = first + ascii.size();
    const bool negative = first != last && *first == '-';
    if (first != last && (*first == '-' || *first == '+'))
        ++first;
    int base = 10;
    if (last - first > 1 && *first == '$') {
        base = 16;
        ++first;
    } else if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        base = 16;
        first += 2;
    }
    // from_chars would accept a minus of its own, so "--5" or "$-5" is turned away here.
    if (first == last || *first == '-' || *first == '+')
        return std::nullopt;
    // Sixty-four bits hold the magnitude 2147483648, needed for the smallest int. "$FFFFFFFF" is
    // 4294967295 here and fails the range test below.
    qint64 magnitude = 0;
    const auto [end, error] = std::from_chars(first, last, magnitude, base);
    if (error != std::errc() || end != last)
        return std::nullopt;
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

QString FormatDateTime(QStringView pattern, DateTime value, const Regional &regional)
{
    return DateTimeWriter(pattern, value, regional).Write();
}

QString DateTimeToText(DateTime value, const Regional &regional)
{
    const auto write = [&](const QString &pattern) {
        // Written as nested, so that a "c" in a regional format cannot lead back to this function.
        return DateTimeWriter(pattern, value, regional, true).Write();
    };
    if (value.Days() < 1)
        return write(regional.longTimeFormat);
    const DateTime::Fields f = value.Decode();
    // Tested on Decode's rounded fields, so a value within half a millisecond of midnight counts
    // as a whole day.
    if (f.hour == 0 && f.minute == 0 && f.second == 0 && f.millisecond == 0)
        return write(regional.shortDateFormat);
    return write(regional.shortDateFormat) + u' ' + write(regional.longTimeFormat);
}

}

#include "ServerTime.h"

#include "platform/Format.h"
#include "platform/KioskError.h"

namespace kiosk {

namespace {

bool IsNullText(QStringView text)
{
    return text.isEmpty() || text == u"null";
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a text from left to right.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    bool AtDigit() const { return !AtEnd() && IsDigit(m_text[m_pos]); }

    bool Skip(QChar c)
    {
        if (AtEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    void SkipWhile(bool (*keep)(QChar))
    {
        while (!AtEnd() && keep(m_text[m_pos]))
            ++m_pos;
    }

    // A run of digits as a number.
    std::optional<int> Number()
    {
        const qsizetype start = m_pos;
        int value = 0;
        while (AtDigit()) {
            if (m_pos - start >= 9)
                return std::nullopt;
            value = value * 10 + (m_text[m_pos++].unicode() - u'0');
        }
        return m_pos > start ? std::optional<int>(value) : std::nullopt;
    }

    // A mark of `marks` followed by a digit: the start of a fraction of a
    // second. A mark with no digit after it is left where it is.
    bool SkipFractionMark(QStringView marks)
    {
        if (m_pos + 1 >= m_text.size() || !marks.contains(m_text[m_pos]) || !IsDigit(m_text[m_pos + 1]))
            return false;
        ++m_pos;
        return true;
    }

    // A fraction of a second written with as many digits as the writer
    // keeps (a microsecond's, a tick's), in whole milliseconds.
    int FractionMilliseconds()
    {
        int ms = 0;
        int digits = 0;
        for (; AtDigit(); ++digits, ++m_pos) {
            if (digits < 3)
                ms = ms * 10 + (m_text[m_pos].unicode() - u'0');
        }
        for (; digits < 3; ++digits)
            ms *= 10;
        return ms;
    }

    bool SkipWord(QStringView word)
    {
        if (!m_text.mid(m_pos).startsWith(word, Qt::CaseInsensitive))
            return false;
        m_pos += word.size();
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

std::optional<DateTime> ScanDate(Scanner &s)
{
    const auto year = s.Number();
    if (!year || !s.Skip(u'-'))
        return std::nullopt;
    const auto month = s.Number();
    if (!month || !s.Skip(u'-'))
        return std::nullopt;
    const auto day = s.Number();
    if (!day)
        return std::nullopt;
    return DateTime::EncodeDate(*year, *month, *day);
}

// Hours, then optionally ":" minutes, ":" seconds and a fraction of a second
// after one of `marks`.
std::optional<DateTime::Fields> ScanTime(Scanner &s, QStringView marks = u",")
{
    DateTime::Fields f;
    const auto hour = s.Number();
    if (!hour)
        return std::nullopt;
    f.hour = *hour;
    for (int *field : {&f.minute, &f.second}) {
        if (!s.Skip(u':'))
            return f;
        const auto value = s.Number();
        if (!value)
            return std::nullopt;
        *field = *value;
    }
    if (s.SkipFractionMark(marks))
        f.millisecond = s.FractionMilliseconds();
    return f;
}

// A marker after the time: 12 AM is midnight, 12 PM noon.
bool ApplyAmPm(Scanner &s, DateTime::Fields &f)
{
    s.SkipWhile([](QChar c) { return c == u' '; });
    const bool am = s.SkipWord(u"AM");
    const bool pm = !am && s.SkipWord(u"PM");
    if (!am && !pm)
        return true;
    if (f.hour < 1 || f.hour > 12)
        return false;
    f.hour = f.hour % 12 + (pm ? 12 : 0);
    return true;
}

std::optional<DateTime> EncodeTimeOf(const DateTime::Fields &f)
{
    return DateTime::EncodeTime(f.hour, f.minute, f.second, f.millisecond);
}

std::optional<DateTime> WholeTimeOfDay(QStringView text)
{
    Scanner s(text);
    auto fields = ScanTime(s);
    if (!fields || !ApplyAmPm(s, *fields) || !s.AtEnd())
        return std::nullopt;
    return EncodeTimeOf(*fields);
}

// A server moment: a UTC moment, or a calendar day named without a time.
struct ServerMoment
{
    DateTime value;
    bool calendarDay = false;
};

std::optional<ServerMoment> DateAndTime(QStringView text, QStringView fractionMarks = u",")
{
    Scanner s(text);
    const auto date = ScanDate(s);
    if (!date) {
        const auto time = WholeTimeOfDay(text);
        return time ? std::optional<ServerMoment>(ServerMoment{*time}) : std::nullopt;
    }
    s.SkipWhile([](QChar c) { return !IsDigit(c); });
    if (s.AtEnd())
        return ServerMoment{*date, true};
    auto fields = ScanTime(s, fractionMarks);
    if (!fields)
        return std::nullopt;
    const DateTime::Fields day = date->Decode();
    fields->year = day.year;
    fields->month = day.month;
    fields->day = day.day;
    const auto moment = DateTime::Encode(*fields);
    return moment ? std::optional<ServerMoment>(ServerMoment{*moment}) : std::nullopt;
}

[[noreturn]] void ThrowConversion(QStringView text, const char *what)
{
    throw KioskError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

// The moment a server text that is not "null" or empty names; throws naming `what` otherwise.
ServerMoment ReadServerMoment(QStringView text, const char *what, QStringView fractionMarks = u",")
{
    const auto moment = DateAndTime(text, fractionMarks);
    if (!moment)
        ThrowConversion(text, what);
    return *moment;
}

}

DateTime ServerDateTimeToLocal(QStringView text)
{
    if (IsNullText(text))
        return DateTime();
    const ServerMoment moment = ReadServerMoment(text, "date and time");
    // A date alone names that day where the kiosk stands; read as UTC midnight
    // it would fall on the day before west of UTC.
    return moment.calendarDay ? moment.value : moment.value.UtcToLocal();
}

DateTime ServerMomentUtc(QStringView text)
{
    if (IsNullText(text))
        return DateTime();
    // Moments compared with each other keep the server's milliseconds: two a
    // fraction of a second apart must not read as one.
    const ServerMoment moment = ReadServerMoment(text, "date and time", u",.");
    return moment.calendarDay ? moment.value.LocalToUtc() : moment.value;
}

DateTime ServerCalendarDay(QStringView text)
{
    return IsNullText(text) ? DateTime() : ReadServerMoment(text, "date").value.DatePart();
}

std::optional<DateTime> ServerTimeOfDay(QStringView text)
{
    if (IsNullText(text))
        return std::nullopt;
    const auto time = WholeTimeOfDay(text);
    if (!time)
        ThrowConversion(text, "time");
    return time;
}

DateTime UtcMomentOfMs(qint64 msSinceEpoch)
{
    constexpr double kEpochDay = 25'569; // 1970-01-01 after day zero
    return DateTime(kEpochDay + double(msSinceEpoch) / 86'400'000.0);
}

QString UtcTimeText(DateTime local)
{
    return UtcMomentText(local.LocalToUtc());
}

QString UtcMomentText(DateTime utc)
{
    return FormatDateTime(u"yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz'Z'", utc);
}

}

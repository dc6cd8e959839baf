/*
 * Converts between DateTime's day count and calendar fields, Qt moments and shifted dates. The
 * conversions and shifts share one path: the double becomes a count of milliseconds on a straight
 * line, the work is done there in whole numbers or by Qt, and the result is folded back into a day
 * count. DatePart and TimePart work on the double directly. Now and Today first look at a
 * process-wide override, which SetFixedNow sets or clears.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdlib>

namespace kiosk {

namespace {

constexpr qint64 MsPerHour = 3'600'000;
constexpr qint64 MsPerDay = 24 * MsPerHour;
const QDate DayZero(1899, 12, 30);

std::optional<DateTime> &FixedNow()
{
    static std::optional<DateTime> fixed;
    return fixed;
}

// Milliseconds since day zero on one straight line: the negative days count their
// time of day forward, so the value and the line differ before day zero.
qint64 ToLinearMs(double days)
{
    // The fraction is taken as positive, since the time of day runs forward even on negative days:
    // -1.25 becomes -1 day plus 6 hours, or -64,800,000 ms.
    const double whole = std::trunc(days);
    qint64 time = std::llround(std::fabs(days - whole) * MsPerDay);
    qint64 date = static_cast<qint64>(whole);
    if (time == MsPerDay) {
        time = 0;
        date += days < 0 ? -1 : 1;
    }
    return date * MsPerDay + time;
}

qint64 FloorDays(qint64 linearMs)
{
    // Integer division truncates toward zero, so a negative value is rounded up in size first: -1
    // ms belongs to day -1, not day 0.
    return linearMs >= 0 ? linearMs / MsPerDay : -((-linearMs + MsPerDay - 1) / MsPerDay);
}

DateTime FromLinearMs(qint64 ms)
{
    const qint64 date = FloorDays(ms);
    const double time = double(ms - date * MsPerDay) / MsPerDay;
    // Undoes ToLinearMs: before day zero the time is subtracted, so day -1 at 06:00 becomes -1.25
    // and not -0.75.
    return DateTime(date >= 0 ? double(date) + time : double(date) - time);
}

qint64 LinearMsOf(QDate date, QTime time)
{
    return DayZero.daysTo(date) * MsPerDay + time.msecsSinceStartOfDay();
}

QDate DateOf(qint64 linearMs)
{
    return DayZero.addDays(FloorDays(linearMs));
}

QTime TimeOf(qint64 linearMs)
{
    return QTime::fromMSecsSinceStartOfDay(int(linearMs - FloorDays(linearMs) * MsPerDay));
}

DateTime FromFields(QDate date, QTime time)
{
    return FromLinearMs(LinearMsOf(date, time));
}

}

std::optional<DateTime> DateTime::EncodeDate(int year, int month, int day)
{
    return Encode({year, month, day, 0, 0, 0, 0});
}

std::optional<DateTime> DateTime::EncodeTime(int hour, int minute, int second, int millisecond)
{
    return Encode({1899, 12, 30, hour, minute, second, millisecond});
}

std::optional<DateTime> DateTime::Encode(const Fields &f)
{
    // Beyond these years the milliseconds since day zero no longer fit 64 bits.
    if (f.year < 1 || f.year > 9999)
        return std::nullopt;
    const QDate date(f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second, f.millisecond);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return FromFields(date, time);
}

DateTime::Fields DateTime::Decode() const
{
    const qint64 ms = ToLinearMs(m_days);
    const QDate date = DateOf(ms);
    const QTime time = TimeOf(ms);
    return {date.year(), date.month(), date.day(),
            time.hour(), time.minute(), time.second(), time.msec()};
}

DateTime DateTime::FromQDateTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return DateTime();
    const QDateTime local = moment.toLocalTime();
    return FromFields(local.date(), local.time());
}

QDateTime DateTime::ToLocalQDateTime() const
{
    const qint64 ms = ToLinearMs(m_days);
    return QDateTime(DateOf(ms), TimeOf(ms), Qt::LocalTime);
}

DateTime DateTime::Now()
{
    if (FixedNow())
        return *FixedNow();
    return FromQDateTime(QDateTime::currentDateTime());
}

DateTime DateTime::Today()
{
    return Now().DatePart();
}

void DateTime::SetFixedNow(std::optional<DateTime> fixed)
{
    FixedNow() = fixed;
}

DateTime DateTime::LocalToUtc() const
{
    const QDateTime utc = ToLocalQDateTime().toUTC();
    return FromFields(utc.date(), utc.time());
}

DateTime DateTime::UtcToLocal() const
{
    const qint64 ms = ToLinearMs(m_days);
    const QDateTime local = QDateTime(DateOf(ms), TimeOf(ms), Qt::UTC).toLocalTime();
    return FromFields(local.date(), local.time());
}

DateTime DateTime::DatePart() const
{
    // Truncation, not floor: -1.25 lies on day -1, and floor would give day -2.
    return DateTime(std::trunc(m_days));
}

DateTime DateTime::TimePart() const
{
    return DateTime(std::fabs(m_days - std::trunc(m_days)));
}

DateTime DateTime::AddDays(int days) const
{
    // -1.25 plus 2 days gives 1.25; adding to the raw double would give 0.75.
    return FromLinearMs(ToLinearMs(m_days) + days * MsPerDay);
}

DateTime DateTime::AddHours(int hours) const
{
    return FromLinearMs(ToLinearMs(m_days) + hours * MsPerHour);
}

int DateTime::DayOfWeek() const
{
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 1 and Saturday into 7.
    return DateOf(ToLinearMs(m_days)).dayOfWeek() % 7 + 1;
}

qint64 DateTime::MinutesUntil(DateTime later) const
{
    return (ToLinearMs(later.m_days) - ToLinearMs(m_days)) / 60'000;
}

qint64 DateTime::DaysBetween(DateTime a, DateTime b)
{
    return std::llabs(a.MinutesUntil(b)) / (24 * 60);
}

DateTime DateTime::AddYears(int years) const
{
    Fields fields = Decode();
    fields.year += years;
    // Encode refuses 29 February in a common year, and the fallback below would then return the
    // date unshifted. That fallback still applies when the new year falls outside 1..9999.
    if (fields.month == 2 && fields.day == 29 && !QDate::isLeapYear(fields.year))
        fields.day = 28;
    return Encode(fields).value_or(*this);
}

}

#pragma once

#include <QDateTime>
#include <compare>
#include <optional>

namespace kiosk {

// A moment as the kiosk counts it: days since 30 December 1899 00:00, the fraction
// giving the time of day; 0 stands for "no date" and a value below 1 is a time of
// day alone. Before 1899-12-30 the whole days are negative and the time of day is
// still counted forward (-1.25 is 29 December 1899 06:00).
class DateTime
{
public:
    struct Fields
    {
        int year = 1899, month = 12, day = 30;
        int hour = 0, minute = 0, second = 0, millisecond = 0;
    };

    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : m_days(days) {}

    constexpr double Days() const { return m_days; }
    constexpr bool IsNone() const { return m_days == 0; }

    // Empty for a date or time that does not exist (31 February, 24:00) or a year
    // outside 1..9999.
    static std::optional<DateTime> EncodeDate(int year, int month, int day);
    static std::optional<DateTime> EncodeTime(int hour, int minute, int second, int millisecond);
    static std::optional<DateTime> Encode(const Fields &fields);
    // The fields, to the nearest millisecond.
    Fields Decode() const;

    // The local time of a Qt moment, and back (an invalid QDateTime gives 0).
    static DateTime FromQDateTime(const QDateTime &moment);
    QDateTime ToLocalQDateTime() const;

    // Local time now; tests may fix it.
    static DateTime Now();
    static DateTime Today();
    static void SetFixedNow(std::optional<DateTime> fixed);

    // Conversions by the system time zone's rules.
    DateTime LocalToUtc() const;
    DateTime UtcToLocal() const;

    DateTime DatePart() const;
    DateTime TimePart() const;
    DateTime AddDays(int days) const;
    // The same day and time `years` later; 29 February becomes 28 February in a
    // year without it.
    DateTime AddYears(int years) const;
    // On the clock's own scale: add hours to a UTC moment, as local time has gaps.
    DateTime AddHours(int hours) const;
    // 1 = Sunday ... 7 = Saturday.
    int DayOfWeek() const;

    // Whole minutes from this moment to a later one, negative when it lies before,
    // each moment taken to the millisecond.
    qint64 MinutesUntil(DateTime later) const;
    // Whole days between two moments in either order, the fraction dropped.
    static qint64 DaysBetween(DateTime a, DateTime b);

    constexpr auto operator<=>(const DateTime &) const = default;

private:
    double m_days = 0;
};

}

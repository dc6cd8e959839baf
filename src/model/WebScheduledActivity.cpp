#include "WebScheduledActivity.h"

#include "ServerTime.h"
#include "platform/SafeFileName.h"

#include <cmath>

using kiosk::DateTime;

namespace {

// The time of day to the millisecond, so that equal times compare equal.
qint64 TimeOfDayMs(DateTime value)
{
    return std::llround(value.TimePart().Days() * 86'400'000);
}

}

// The server writes a class's days as midnight UTC; the time of day comes
// from the class's own time fields.
void WebScheduledActivity::SetStartDate(const QString &serverText)
{
    start_date = kiosk::ServerCalendarDay(serverText);
}

void WebScheduledActivity::SetEndDate(const QString &serverText)
{
    end_date = kiosk::ServerCalendarDay(serverText);
}

void WebScheduledActivity::SetStartTime(const QString &serverText)
{
    start_time = kiosk::ServerTimeOfDay(serverText).value_or(DateTime());
}

void WebScheduledActivity::SetEndTime(const QString &serverText)
{
    end_time = kiosk::ServerTimeOfDay(serverText).value_or(DateTime());
}

void WebScheduledActivity::SetPicture(const QString &picture)
{
    const qsizetype media = picture.indexOf(u"media/");
    QString path = media >= 0 ? picture.mid(media + 6) : picture.mid(5);
    path = path.left(path.indexOf(u'/'));
    picture_path = kiosk::SafeFileName(path);
    picture_file_name = kiosk::FileNameOfServerPath(picture);
}

DateTime WebScheduledActivity::ClassStart() const
{
    return DateTime(start_date.DatePart().Days() + start_time.TimePart().Days());
}

bool WebScheduledActivity::CanReserve(int kioskFacility) const
{
    if (prevent_client_signup)
        return false;
    if (reservation_facility_restrict && facility != kioskFacility)
        return false;
    const DateTime now = DateTime::Now();
    const qint64 minutesAhead = now.MinutesUntil(ClassStart());
    if (reservations_by > 0 && minutesAhead < reservations_by)
        return false;
    if (reservations_at > 0 && minutesAhead > reservations_at)
        return false;
    const DateTime today = now.DatePart();
    const DateTime day = start_date.DatePart();
    if (day != today)
        return day > today;
    return TimeOfDayMs(start_time) >= TimeOfDayMs(now);
}

bool WebScheduledActivity::CanCancel() const
{
    if (cancellations_by <= 0)
        return true;
    // With a limit, a class that has started is past its last moment to cancel.
    const DateTime now = DateTime::Now();
    return now.MinutesUntil(ClassStart()) >= cancellations_by;
}

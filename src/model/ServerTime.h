#pragma once

#include "platform/DateTime.h"

#include <QString>
#include <QStringView>
#include <optional>

// How the server writes moments and how the kiosk writes them back.
namespace kiosk {

// A server date-time text ("2020-12-31T08:15:30Z", "2020-12-31 08:15:30,5"), read as
// UTC and given in local time; a date alone ("2020-12-31") is that day's local
// midnight; "null" or an empty text gives 0. Years run 1..9999. A date may be
// followed, after any non-digits, by a time of day; what follows the seconds is
// ignored unless it is a ","-fraction (a "," and digits, as many as written; the
// first three count). A text without a date must be a time of day alone. Throws
// KioskError naming the text when it is neither.
DateTime ServerDateTimeToLocal(QStringView text);
// The same moment on the UTC scale, where two moments compare as they
// happened whatever the zone's clock changes; a "."-fraction of a second
// ("08:15:30.850Z") counts here too. It reads every text ServerDateTimeToLocal
// reads, so a moment a reader took always compares.
DateTime ServerMomentUtc(QStringView text);

// A server text that names a day ("2020-06-15", "2020-06-15T00:00:00Z"): the
// calendar date written, in every time zone (midnight UTC is the evening before
// west of UTC); a time or zone after it is ignored. 0 for "null", an empty text
// or a time of day alone. Throws as ServerDateTimeToLocal.
DateTime ServerCalendarDay(QStringView text);

// A server time-of-day text ("07:30:00", "07:30:00,250", "7:30 PM"), kept as it is
// (no zone conversion); empty for "null" or an empty text. The whole text must be
// the time: throws KioskError naming the text otherwise ("07:30:00.000" included).
std::optional<DateTime> ServerTimeOfDay(QStringView text);

// A moment given in ms since the epoch (as a clock gives it), on the UTC scale.
DateTime UtcMomentOfMs(qint64 msSinceEpoch);

// A local moment written in UTC for request bodies: "2020-06-12T08:15:30.123Z".
QString UtcTimeText(DateTime local);
// The same for a moment already on the UTC scale.
QString UtcMomentText(DateTime utc);

}

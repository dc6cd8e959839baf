/*
 * Copies a set and turns its stored load, load step and time into display text; the conversions
 * themselves are left to the shared unit helpers, and the stored values stay unchanged.
 */
#include "webTrprogSet.h"

#include "Units.h"

webTrprogSet::webTrprogSet(const webTrprogSet &other)
    : load(other.load), reps(other.reps), hr(other.hr), update(other.update),
      up_inc_elevation(other.up_inc_elevation), rpm(other.rpm), res(other.res), time(other.time)
{
}

QString webTrprogSet::GetLoadText(const QString &unit) const
{
    return kiosk::WeightText(load, unit, kiosk::WeightDigits::OneDecimal);
}

QString webTrprogSet::GetUpdateText(const QString &unit) const
{
    return kiosk::WeightText(update, unit, kiosk::WeightDigits::OneDecimal);
}

QString webTrprogSet::GetTimeText() const
{
    return kiosk::MinutesSecondsText(time);
}

/*
 * Compares the planned and performed sets of an exercise and derives its totals, display texts and
 * speeds. The two lists are matched by position, and the figures are computed from them on each
 * call, so they follow changes to the sets. Sums are built in 64 bits and held at the type's
 * limits instead of wrapping.
 */
#include "webTrprogSettings.h"

#include "Units.h"
#include "platform/Saturating.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Makes new set objects, so that a copied settings object shares none with its source. The set's
// own copy constructor decides which fields carry over.
kiosk::SetList CopySets(const kiosk::SetList &sets)
{
    kiosk::SetList copy;
    copy.reserve(sets.size());
    for (const auto &set : sets)
        copy.push_back(std::make_unique<webTrprogSet>(*set));
    return copy;
}

// Adds load times repetitions per set. The product of two ints fits in 64 bits, so only the
// running sum needs saturating.
qint64 Volume(const kiosk::SetList &sets)
{
    return std::accumulate(sets.begin(), sets.end(), qint64(0), [](qint64 sum, const auto &set) {
        return kiosk::SaturatingAdd(sum, qint64(set->GetLoad()) * set->GetReps());
    });
}

// Sum of loads times sum of repetitions over `sets`, divided by `divisor` sets.
qint64 LoadIndex(const kiosk::SetList &sets, std::size_t divisor)
{
    qint64 loads = 0;
    qint64 reps = 0;
    for (const auto &set : sets) {
        loads += set->GetLoad();
        reps += set->GetReps();
    }
    // Covers an empty list and a zero divisor before the division. Two sets of 40000 by 10 give
    // 80000 * 20 / 2 = 800000; a remainder is cut off.
    if (divisor == 0 || reps == 0)
        return 0;
    return kiosk::SaturatingMultiply(loads, reps) / qint64(divisor);
}

constexpr double KilometresPerMile = 1.609344;

// 1 when performed is below planned, 2 when equal, 3 when above.
int Compare(int performed, int planned)
{
    return performed < planned ? 1 : performed == planned ? 2 : 3;
}

}

// Copies the plan and the performed sets, but not every result: result_init_load, result_duration
// and time_in_zone, for example, are left out.
webTrprogSettings::webTrprogSettings(const webTrprogSettings &other)
    : units(other.units), rest(other.rest), prec(other.prec), init_load(other.init_load),
      pofm(other.pofm), duration(other.duration), result_size(other.result_size),
      level(other.level), planned_sets(CopySets(other.planned_sets)),
      performed_sets(CopySets(other.performed_sets))
{
}

int webTrprogSettings::GetTotalTime() const
{
    const qint64 total =
        std::accumulate(planned_sets.begin(), planned_sets.end(), qint64(0),
                        [](qint64 sum, const auto &step) { return sum + step->GetTime(); });
    return kiosk::SaturatedToInt(total);
}

qint64 webTrprogSettings::GetPlannedVolume() const
{
    return Volume(planned_sets);
}

qint64 webTrprogSettings::GetPerformedVolume() const
{
    return Volume(performed_sets);
}

int webTrprogSettings::GetMaxPerformedLoad() const
{
    int largest = 0;
    for (const auto &set : performed_sets)
        largest = std::max(largest, set->GetLoad());
    return largest;
}

// Returns 0 when either list lacks the set, with `i` counted from 0. Falling short in load or
// repetitions outweighs a gain in the other: 45000 by 8 against a planned 40000 by 10 gives 1.
int webTrprogSettings::CompareSetResult(int i) const
{
    if (i < 0 || std::size_t(i) >= performed_sets.size() || std::size_t(i) >= planned_sets.size())
        return 0;
    const webTrprogSet &performed = *performed_sets[i];
    const webTrprogSet &planned = *planned_sets[i];
    const int load = Compare(performed.GetLoad(), planned.GetLoad());
    const int reps = Compare(performed.GetReps(), planned.GetReps());
    if (load == 1 || reps == 1)
        return 1;
    return load == 2 && reps == 2 ? 2 : 3;
}

qint64 webTrprogSettings::GetPlannedLoadIndex() const
{
    return LoadIndex(planned_sets, planned_sets.size());
}

// Divides by the number of planned sets, not performed ones, so skipped sets lower the index.
qint64 webTrprogSettings::GetPerformedLoadIndex() const
{
    return LoadIndex(performed_sets, planned_sets.size());
}

QString webTrprogSettings::GetInitLoadText(const QString &weightUnit) const
{
    return kiosk::WeightText(init_load, weightUnit, kiosk::WeightDigits::General);
}

QString webTrprogSettings::GetResultInitLoadText(const QString &weightUnit) const
{
    return kiosk::WeightText(result_init_load, weightUnit, kiosk::WeightDigits::General);
}

QString webTrprogSettings::GetDurationText() const
{
    return kiosk::MinutesSecondsText(duration);
}

QString webTrprogSettings::GetResultDurationText() const
{
    return kiosk::MinutesSecondsText(result_duration);
}

QString webTrprogSettings::GetTimeInZoneText() const
{
    return kiosk::MinutesSecondsText(time_in_zone);
}

// Any unit other than "km/h" is taken as miles per hour and rounded to a whole number: 6 becomes
// 9.66 and then 10. A value already in km/h keeps its fraction.
double webTrprogSettings::Kmh(double speed) const
{
    if (units == u"km/h")
        return speed;
    return std::floor(speed * KilometresPerMile + 0.5);
}

double webTrprogSettings::GetSpeedKmh() const
{
    return Kmh(machine_speed);
}

double webTrprogSettings::GetMinSpeedKmh() const
{
    return Kmh(min_speed);
}

double webTrprogSettings::GetMaxSpeedKmh() const
{
    return Kmh(max_speed);
}

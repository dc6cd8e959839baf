// The questions the results and progress screens ask about the member's visits.

#include "webPerson.h"

#include "ExerciseKinds.h"
#include "Units.h"
#include "platform/Saturating.h"

#include <cstdlib>

namespace {

// The window is inclusive: a visit exactly 365 days before the newest one still counts, and one at
// 366 days ends the walk.
constexpr int DaysInYear = 365;

// A program id of 0 stands for every program, so only the strength check decides then; any other
// id must also equal the visit's training program.
bool TakesStrengthVisit(const webVisit &visit, int programId)
{
    return webPerson::HasStrengthActivity(visit) &&
           (programId == 0 || visit.GetTrainingProgram() == programId);
}

// When the visit ended; an open visit counts from its login, so that it does
// not lie a lifetime away from every other visit.
kiosk::DateTime EndOrStart(const webVisit &visit)
{
    return visit.GetLogout().IsNone() ? visit.GetLogin() : visit.GetLogout();
}

// Sum of the largest performed loads of `visit`'s strength activities of the
// region that `other` performed with a load too.
int RegionLoad(const webVisit &visit, const webVisit &other, const QByteArray &region,
               webPerson::RegionOfActivity regionOf)
{
    // Adds in 64 bits and narrows once at the end, so that many large loads end at the int limit
    // instead of wrapping round.
    qint64 sum = 0;
    for (const auto &activity : visit.GetActivities()) {
        // Requiring the exercise in both visits keeps the two totals comparable. If the first
        // visit has loads of 40000 and 30000 in a region and the last repeats only the first
        // exercise, at 45000, the totals are 40000 and 45000; the 30000 is left out.
        if (activity->GetExerciseType() == kiosk::kinds::Strength &&
            regionOf(activity->GetActivity()) == region &&
            other.HasPerformedLoadForActivity(activity->GetActivity()) && activity->GetSettings())
            sum += activity->GetSettings()->GetMaxPerformedLoad();
    }
    return kiosk::SaturatedToInt(sum);
}

}

bool webPerson::HasStrengthActivity(const webVisit &visit)
{
    for (const auto &activity : visit.GetActivities()) {
        if (activity->GetExerciseType() == kiosk::kinds::Strength)
            return true;
    }
    return false;
}

std::vector<const webVisit *> webPerson::GetStrengthVisits(int programId) const
{
    std::vector<const webVisit *> taken;
    for (const auto &visit : visits) {
        if (TakesStrengthVisit(*visit, programId))
            taken.push_back(visit.get());
    }
    return taken;
}

// Returns the visits newest first, the reverse of GetStrengthVisits, which keeps the stored order.
// The pointers are borrowed from `visits` and last only as long as its entries.
std::vector<const webVisit *> webPerson::GetStrengthVisitsLastYear(int programId) const
{
    std::vector<const webVisit *> taken;
    if (visits.empty())
        return taken;
    // The year is counted back from the last stored visit, whatever its kind or program, and not
    // from today.
    const kiosk::DateTime newest = EndOrStart(*visits.back());
    for (auto visit = visits.rbegin(); visit != visits.rend(); ++visit) {
        // Stopping here relies on `visits` running from oldest to newest; in another order, visits
        // within the year could be missed.
        if (kiosk::DateTime::DaysBetween(EndOrStart(**visit), newest) > DaysInYear)
            break;
        if (TakesStrengthVisit(**visit, programId))
            taken.push_back(visit->get());
    }
    return taken;
}

const webTrProgActivity *webPerson::FindPerformedActivity(const webVisit &visit, int activityId)
{
    for (const auto &activity : visit.GetActivities()) {
        if (activity->GetActivity() == activityId && activity->GetStatus() != u"N")
            return activity.get();
    }
    return nullptr;
}

const webTrProgActivity *webPerson::FindFirstVisitActivity(int activityId) const
{
    const webVisit *first = GetFirstVisit();
    return first ? FindPerformedActivity(*first, activityId) : nullptr;
}

// Gives nothing, rather than 0, when there is no first visit, no such activity, no settings or no
// such set, so that a real load of 0 stays distinct. Set numbers start at 1.
std::optional<int> webPerson::FindFirstVisitSetLoad(int activityId, int setNumber) const
{
    const webVisit *first = GetFirstVisit();
    if (!first)
        return std::nullopt;
    const kiosk::ActivityList &activities = first->GetActivities();
    // Searches from the end, so the last entry of a repeated activity decides. If that entry lacks
    // settings or the set, earlier entries are not tried.
    for (auto activity = activities.rbegin(); activity != activities.rend(); ++activity) {
        if ((*activity)->GetActivity() != activityId)
            continue;
        const webTrprogSettings *settings = (*activity)->GetSettings();
        if (!settings || setNumber < 1 || std::size_t(setNumber) > settings->GetSets().size())
            return std::nullopt;
        return settings->GetSets()[setNumber - 1]->GetLoad();
    }
    return std::nullopt;
}

int webPerson::GetFirstVisitSetLoad(int activityId, int setNumber) const
{
    return FindFirstVisitSetLoad(activityId, setNumber).value_or(0);
}

QString webPerson::GetFirstVisitLoadText(int activityId, int setNumber, int currentLoad,
                                         int /*precision*/, const QString &unit) const
{
    const std::optional<int> firstLoad = FindFirstVisitSetLoad(activityId, setNumber);
    if (!firstLoad)
        return {};
    // The text shows the change since the first visit, not the load itself: 45000 now against
    // 40000 then gives 5000 grams, and a lower current load gives a negative value. Subtracting in
    // 64 bits keeps extreme values from overflowing.
    const int growth = kiosk::SaturatedToInt(qint64(currentLoad) - *firstLoad);
    return kiosk::WeightText(growth, unit, kiosk::WeightDigits::OneDecimal);
}

int webPerson::GetFirstVisitRegionLoad(const QByteArray &region, RegionOfActivity regionOf) const
{
    const webVisit *first = GetFirstVisit();
    if (!first || !last_visit)
        return 0;
    return RegionLoad(*first, *last_visit, region, regionOf);
}

int webPerson::GetLastVisitRegionLoad(const QByteArray &region, RegionOfActivity regionOf) const
{
    const webVisit *first = GetFirstVisit();
    if (!first || !last_visit)
        return 0;
    return RegionLoad(*last_visit, *first, region, regionOf);
}

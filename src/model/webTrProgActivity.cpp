/*
 * Copies activities and searches activity lists, either for the entry that belongs to an exercise
 * on a card or for a performed load. Both searches go in list order and stop at the first match.
 */
#include "webTrProgActivity.h"

webTrProgActivity::webTrProgActivity(const webTrProgActivity &other)
    : activity_name(other.activity_name), activity(other.activity), status(other.status),
      type_code(other.type_code),
      settings(other.settings ? std::make_unique<webTrprogSettings>(*other.settings) : nullptr),
      machine_id(other.machine_id)
{
}

// The result is borrowed from `activities`. A caller that adds each match to `taken` gets the next
// entry on the following call, so two entries for one machine are matched in list order.
webTrProgActivity *FindActivityForCardExercise(const kiosk::ActivityList &activities,
                                               int machineId, int /*machineMode*/,
                                               int cardExerciseType, int manufacturerId,
                                               const QString &name,
                                               const std::set<const webTrProgActivity *> &taken)
{
    for (const auto &activity : activities) {
        if (!taken.contains(activity.get()) && activity->GetMachineId() == machineId &&
            activity->GetManufacturerId() == manufacturerId &&
            activity->GetExerciseTypeId() == cardExerciseType &&
            (name.isEmpty() || QString::localeAwareCompare(activity->GetActivityName(), name) == 0))
            return activity.get();
    }
    return nullptr;
}

bool HasPerformedLoadForActivity(const kiosk::ActivityList &activities, int activityId)
{
    // An entry without a load does not end the search, since a later one may repeat the activity
    // id.
    for (const auto &activity : activities) {
        if (activity->GetActivity() == activityId && activity->GetSettings() &&
            activity->GetSettings()->GetMaxPerformedLoad() > 0)
            return true;
    }
    return false;
}

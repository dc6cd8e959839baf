#include "ActivityCatalogue.h"

#include "model/webTrProgActivity.h"
#include "catalogue/Catalogues.h"

namespace kiosk {

const ActivityCatalogue kMainCatalogue{GetActivityType, GetMachineInfoForActivity};
// The card user's exercises get their manufacturer too: the merge of card
// results finds the server exercise of a cardio step program by it.
const ActivityCatalogue kCardUserCatalogue{GetActivityTypeFromSecondCache, GetMachineInfoFromSecondCache};

int StoreCatalogueData(webTrProgActivity &activity, const ActivityCatalogue &catalogue)
{
    int modeId = 0;
    int exerciseTypeId = 0;
    int manufacturerId = 0;
    const int machineId = catalogue.machineInfo(activity.GetActivity(), modeId, exerciseTypeId, manufacturerId);
    activity.SetMachine(machineId, modeId, exerciseTypeId);
    activity.SetExerciseTypeId(exerciseTypeId);
    activity.SetManufacturerId(manufacturerId);
    const int kind = catalogue.activityType(activity.GetActivity());
    activity.SetExerciseType(kind);
    return kind;
}

QString OptionalText(const JsonNode &object, std::string_view key)
{
    if (!object.has(key))
        return QString();
    const QString text = object[key].asString();
    return text == QLatin1String("null") ? QString() : text;
}

}

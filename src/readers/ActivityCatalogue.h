#pragma once

#include "platform/JsonNode.h"

#include <QString>
#include <string_view>

class webTrProgActivity;

namespace kiosk {

// The catalogue an activity reader takes the exercise kind and the machine
// data from: the main worker's, or the card-user worker's copy.
struct ActivityCatalogue
{
    int (*activityType)(int activityId);
    int (*machineInfo)(int activityId, int &modeId, int &exerciseTypeId, int &manufacturerId);
};

extern const ActivityCatalogue kMainCatalogue;
extern const ActivityCatalogue kCardUserCatalogue;

// Looks up the activity's exercise kind and machine data (machine id, mode, card
// exercise type, manufacturer; 0 for what the catalogue lacks) and stores them.
// Returns the kind.
int StoreCatalogueData(webTrProgActivity &activity, const ActivityCatalogue &catalogue);

// The text of an optional member: empty when absent or when it reads "null".
QString OptionalText(const JsonNode &object, std::string_view key);

}

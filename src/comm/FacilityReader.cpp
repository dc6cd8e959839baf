/*
 * Reads the ids from the answer's first element only; an empty answer counts as success and leaves
 * both outputs unchanged, as a missing facility does facilityId.
 */
#include "CommunicationCtrl.h"

#include "platform/JsonNode.h"

#include <exception>

bool CommunicationCtrl::ParseFacility(const kiosk::JsonNode &answer, int &equipmentId, int &facilityId)
{
    try {
        if (answer.size() == 0)
            return true;
        const kiosk::JsonNode first = answer[0];
        equipmentId = first["id"].asInt();
        if (first.has("facility") && first["facility"].has("id"))
            facilityId = first["facility"]["id"].asInt();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

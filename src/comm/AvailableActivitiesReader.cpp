#include "AvailableActivitiesReader.h"

#include <exception>

namespace {

using kiosk::JsonNode;

// The node at the end of an optional path of object members; a null node when
// a level is missing (a null level counts as missing: it holds no members).
JsonNode OptionalPath(JsonNode node, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        if (!node.has(key))
            return {};
        node = node[key];
    }
    return node;
}

void ReadArmSettings(const JsonNode &positions, QList<ArmSettings> &into)
{
    for (int i = 0; i < positions.size(); ++i) {
        const JsonNode position = positions[i];
        ArmSettings arm;
        arm.name = position["name"].asString();
        arm.id = position["id"].asInt();
        into.append(arm);
    }
}

webAvailable_Activity ReadEntry(const JsonNode &element)
{
    webAvailable_Activity entry;
    entry.SetId(element["id"].asInt());
    entry.SetFacility(element["facility"].asInt());
    entry.SetPicture(element["picture"].asString());
    const JsonNode all = element["all_activity"];
    entry.SetActivityType(all["activity_type"].asInt());
    entry.SetMachine(all["machine"].asInt());
    entry.SetMachineMode(all["machine_mode"].asInt());
    // A null own picture reads "null", which is not empty, and is kept.
    entry.SetDisplayPicture(entry.GetPicture().isEmpty() ? all["picture"].asString() : entry.GetPicture());

    const JsonNode globalSettings = OptionalPath(all, {"activity_definition", "global_settings"});
    entry.SetExerciseTypeId(globalSettings.has("ExerciseTypeID") ? globalSettings["ExerciseTypeID"].asInt() : 1);
    const JsonNode positions = OptionalPath(globalSettings, {"performances", "position_to_length_m"});
    ReadArmSettings(positions, entry.GetArmSettings());
    return entry;
}

}

bool ParseAvailableActivities(const kiosk::JsonNode &answer, kiosk::AvailableActivities &activities)
{
    kiosk::AvailableActivities fresh;
    try {
        for (int i = 0; i < answer.size(); ++i) {
            const JsonNode element = answer[i];
            // A later element with the same id replaces the earlier one.
            fresh.insert_or_assign(element["id"].asInt(), ReadEntry(element));
        }
    } catch (const std::exception &) {
        return false;
    }
    activities = std::move(fresh);
    gAvailableActivities = activities;
    return true;
}

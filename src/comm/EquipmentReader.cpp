/*
 * Turns each answer element that has a machine id into a record, then hands the finished list to
 * both the caller and gEquipment. The helpers catch nothing, so an exception from any element
 * reaches the one catch in ParseEquipments and the whole new list is given up.
 */
#include "EquipmentReader.h"

#include <exception>
#include <optional>

namespace {

using kiosk::JsonNode;

// The "id" of an optional object member; empty when either level is missing.
std::optional<int> OptionalId(const JsonNode &element, std::string_view key)
{
    // The outer key is tested first, so the inner look-up runs only on a member that exists. An id
    // of 0 still counts as present.
    if (!element.has(key) || !element[key].has("id"))
        return std::nullopt;
    return element[key]["id"].asInt();
}

// Appends without clearing, which relies on the caller passing a new record for each element.
void ReadModes(const JsonNode &machine, QList<WebMachineMode> &into)
{
    // "has_modes" only has to be present; its value is not looked at.
    if (!machine.has("has_modes") || !machine.has("modes"))
        return;
    const JsonNode modes = machine["modes"];
    for (int i = 0; i < modes.size(); ++i) {
        WebMachineMode mode;
        mode.SetId(modes[i]["id"].asInt());
        mode.SetModeId(modes[i]["mode_id"].asInt());
        into.append(mode);
    }
}

void ReadMachine(const JsonNode &machine, WebMachine &record)
{
    if (machine.has("machine_id"))
        record.SetMachineId(machine["machine_id"].asInt());
    if (machine.has("name"))
        record.SetName(machine["name"].asString());
    if (machine.has("body"))
        record.SetBody(machine["body"].asString().toUtf8());
    ReadModes(machine, record.GetModes());
    if (machine.has("manufacturer") && machine["manufacturer"].has("manufacturer_id"))
        record.SetManufacturerId(machine["manufacturer"]["manufacturer_id"].asInt());
}

}

bool ParseEquipments(const kiosk::JsonNode &answer, kiosk::Equipment &equipment)
{
    kiosk::Equipment fresh;
    try {
        for (int i = 0; i < answer.size(); ++i) {
            const JsonNode element = answer[i];
            WebMachine record;
            record.SetId(element["id"].asInt());
            if (const auto facility = OptionalId(element, "facility"))
                record.SetFacility(*facility);
            // Equipment that is no machine is not listed.
            const auto machine = OptionalId(element, "machine");
            // Skipped elements leave no gap, so list positions can differ from the answer's: if
            // only the second of three has no machine, the third lands at index 1.
            if (!machine)
                continue;
            record.SetMachine(*machine);
            ReadMachine(element["machine"], record);
            fresh.push_back(std::move(record));
        }
    } catch (const std::exception &) {
        return false;
    }
    equipment = std::move(fresh);
    // Copied from equipment because fresh has just been moved from.
    gEquipment = equipment;
    return true;
}

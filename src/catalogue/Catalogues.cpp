/*
 * Holds the activity, equipment, template and facility catalogues as globals and answers lookups
 * on them. Most lookups start from an activity id: Find gets the catalogue entry, and where
 * machine data is wanted, the entry's machine, sometimes with its facility, selects an equipment
 * record. Lookups named after the second cache use the card-user pair of catalogues instead of the
 * main pair. Activities and equipment must therefore come from the same server, or the ids will
 * not match.
 */
#include "Catalogues.h"
#include "model/ExerciseKinds.h"

#include "platform/SafeFileName.h"

#include <algorithm>

kiosk::AvailableActivities gAvailableActivities;
kiosk::AvailableActivities gAvailableActivitiesAlternative;
kiosk::AvailableActivities gAvailableActivitiesPrimary;
kiosk::AvailableActivities gAvailableActivitiesCardUser;
std::optional<int> gActivityImageCursor;

kiosk::Equipment gEquipment;
kiosk::Equipment gEquipmentPrimary;
kiosk::Equipment gEquipmentAlternative;
kiosk::Equipment gEquipmentCardUser;

kiosk::TrainingTemplates gTrainingTemplates;
kiosk::TrainingTemplates gTrainingTemplatesAlternative;

kiosk::KioskFacility gKioskFacilityPrimary;
kiosk::KioskFacility gKioskFacilityAlternative;

namespace {

const webAvailable_Activity *Find(const kiosk::AvailableActivities &catalogue, int activityId)
{
    // Uses find because operator[] would need a mutable map and would add an entry for an unknown
    // id. The pointer leads into the map and is valid only until that entry is removed, for
    // instance by ClearCatalogues.
    const auto it = catalogue.find(activityId);
    return it == catalogue.end() ? nullptr : &it->second;
}

bool SameMachine(const WebMachine &machine, const webAvailable_Activity &entry)
{
    // Ignores the facility, so a record from another facility can match. SameFacilityAndMachine is
    // the stricter test.
    return machine.GetMachine() == entry.GetMachine();
}

bool SameFacilityAndMachine(const WebMachine &machine, const webAvailable_Activity &entry)
{
    return machine.GetFacility() == entry.GetFacility() && SameMachine(machine, entry);
}

// The lookup both machine-info routines share; `matches` picks the equipment record.
const WebMachine *MachineInfo(const kiosk::AvailableActivities &catalogue,
                              const kiosk::Equipment &equipment, int activityId,
                              bool (*matches)(const WebMachine &, const webAvailable_Activity &),
                              int &modeId, int &exerciseType)
{
    const webAvailable_Activity *entry = Find(catalogue, activityId);
    if (!entry)
        return nullptr;
    // Set before the equipment search, so the caller gets the exercise type even when no machine
    // matches and null is returned.
    exerciseType = entry->GetExerciseTypeId();
    const auto machine = std::find_if(equipment.begin(), equipment.end(),
                                      [&](const WebMachine &m) { return matches(m, *entry); });
    if (machine == equipment.end())
        return nullptr;
    // There is no break, so the last match wins. If the entry's mode is 7 and the modes have (id,
    // mode id) pairs (7, 2) and (7, 4), modeId ends as 4. With no match modeId keeps the caller's
    // value, so callers should initialise it.
    for (const WebMachineMode &mode : machine->GetModes()) {
        if (mode.GetId() == entry->GetMachineMode())
            modeId = mode.GetModeId();
    }
    return &*machine;
}

}

int GetActivityType(int activityId)
{
    const webAvailable_Activity *entry = Find(gAvailableActivities, activityId);
    return entry ? entry->GetActivityType() : kiosk::kinds::None;
}

int GetActivityTypeFromSecondCache(int activityId)
{
    const webAvailable_Activity *entry = Find(gAvailableActivitiesCardUser, activityId);
    return entry ? entry->GetActivityType() : kiosk::kinds::None;
}

QString GetArmSettingName(int activityId, int armSettingId)
{
    const webAvailable_Activity *entry = Find(gAvailableActivities, activityId);
    if (!entry)
        return {};
    for (const ArmSettings &arm : entry->GetArmSettings()) {
        if (arm.id == armSettingId)
            return arm.name;
    }
    return {};
}

QByteArray GetBodyRegionOfActivity(int activityId)
{
    const webAvailable_Activity *entry = Find(gAvailableActivities, activityId);
    if (!entry)
        return {};
    // Searches from the back, unlike MachineInfo, which takes the first match. If records 1 and 4
    // both fit, the body region comes from record 4.
    const auto last = std::find_if(gEquipment.rbegin(), gEquipment.rend(), [&](const WebMachine &m) {
        return SameFacilityAndMachine(m, *entry);
    });
    return last == gEquipment.rend() ? QByteArray() : last->GetBody();
}

int GetMachineInfoForActivity(int activityId, int &modeId, int &exerciseType, int &manufacturerId)
{
    // Matches by machine alone, whereas the second-cache version also compares the facility; the
    // two can therefore choose different records for the same activity.
    const WebMachine *machine = MachineInfo(gAvailableActivities, gEquipment, activityId,
                                            SameMachine, modeId, exerciseType);
    // Returning here leaves manufacturerId untouched, so 0 is the caller's only sign that it was
    // not set.
    if (!machine)
        return 0;
    manufacturerId = machine->GetManufacturerId();
    return machine->GetMachineId();
}

int GetMachineInfoFromSecondCache(int activityId, int &modeId, int &exerciseType)
{
    // Only absorbs the extra output of the full overload, for callers that do not need the
    // manufacturer.
    int manufacturerId = 0;
    return GetMachineInfoFromSecondCache(activityId, modeId, exerciseType, manufacturerId);
}

int GetMachineInfoFromSecondCache(int activityId, int &modeId, int &exerciseType, int &manufacturerId)
{
    const WebMachine *machine = MachineInfo(gAvailableActivitiesCardUser, gEquipmentCardUser,
                                            activityId, SameFacilityAndMachine, modeId, exerciseType);
    if (!machine)
        return 0;
    manufacturerId = machine->GetManufacturerId();
    return machine->GetMachineId();
}

QByteArray GetFileNameFromUrl(const webAvailable_Activity &entry)
{
    return kiosk::FileNameOfServerPath(entry.GetDisplayPicture()).toUtf8();
}

QByteArray webTrProgActivity::GetPictureFileName() const
{
    // Looks only in the catalogue in use, not in the card-user one. An unknown activity gives an
    // empty name, which callers must expect.
    const webAvailable_Activity *entry = Find(gAvailableActivities, activity);
    return entry ? GetFileNameFromUrl(*entry) : QByteArray();
}

WebTrainingTemplate *FindTrainingTemplateById(int id)
{
    // The order of this list settles duplicate ids: if both servers have a template 12, the one in
    // gTrainingTemplates is returned.
    for (const kiosk::TrainingTemplates *templates : {&gTrainingTemplates, &gTrainingTemplatesAlternative}) {
        const auto it = std::find_if(templates->begin(), templates->end(),
                                     [id](const auto &t) { return t->GetId() == id; });
        // The vector's unique_ptr keeps ownership. The caller must not delete the result or hold
        // it past ClearCatalogues, which destroys the template.
        if (it != templates->end())
            return it->get();
    }
    return nullptr;
}

void ClearCatalogues()
{
    for (kiosk::Equipment *equipment :
         {&gEquipment, &gEquipmentPrimary, &gEquipmentAlternative, &gEquipmentCardUser})
        equipment->clear();
    for (kiosk::AvailableActivities *activities :
         {&gAvailableActivities, &gAvailableActivitiesPrimary, &gAvailableActivitiesAlternative,
          &gAvailableActivitiesCardUser})
        activities->clear();
    // The cursor names an entry of a catalogue that has just been emptied, so the picture walk
    // counts as not under way.
    gActivityImageCursor.reset();
    gTrainingTemplates.clear();
    gTrainingTemplatesAlternative.clear();
    // Assigning an empty value restores the defaults, setting both equipmentId and facilityId to
    // 0, the state before a server has named them.
    gKioskFacilityPrimary = {};
    gKioskFacilityAlternative = {};
}

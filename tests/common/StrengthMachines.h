#pragma once

#include "catalogue/Catalogues.h"

#include <initializer_list>

namespace kiosktest {

// A strength activity on a machine of facility 1, as a server's catalogue
// lists it, and the machine (of manufacturer 1) it is done on.
struct StrengthMachine
{
    int activityId;
    int machine;
    int machineId;
    int exerciseTypeId = 0;
};

// Adds the machines to a catalogue: what card results are matched against.
inline void AddStrengthMachines(kiosk::AvailableActivities &activities, kiosk::Equipment &equipment,
                                std::initializer_list<StrengthMachine> machines)
{
    for (const StrengthMachine &m : machines) {
        webAvailable_Activity activity;
        activity.SetId(m.activityId);
        activity.SetActivityType(1);
        activity.SetMachine(m.machine);
        activity.SetFacility(1);
        activity.SetExerciseTypeId(m.exerciseTypeId);
        activities[m.activityId] = activity;
        WebMachine onFloor;
        onFloor.SetMachine(m.machine);
        onFloor.SetFacility(1);
        onFloor.SetMachineId(m.machineId);
        onFloor.SetManufacturerId(1);
        equipment.push_back(onFloor);
    }
}

}

#pragma once

#include "model/WebMachine.h"
#include "model/WebTrainingTemplate.h"
#include "model/webAvailable_Activity.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The catalogues the server sends at start-up, per server, and the lookups every
// screen and reader uses. GUI thread only.

namespace kiosk {
using AvailableActivities = std::map<int, webAvailable_Activity>;
using Equipment = std::vector<WebMachine>;
using TrainingTemplates = std::vector<std::unique_ptr<WebTrainingTemplate>>;

// The kiosk's own equipment record and the facility it stands in, as one
// server names them (0 until that server has said).
struct KioskFacility
{
    int equipmentId = 0;
    int facilityId = 0;
};
}

// The activity catalogue in use, the saved copies of each server, and the one of
// the server the card-user worker talks to.
extern kiosk::AvailableActivities gAvailableActivities;
extern kiosk::AvailableActivities gAvailableActivitiesAlternative;
extern kiosk::AvailableActivities gAvailableActivitiesPrimary;
extern kiosk::AvailableActivities gAvailableActivitiesCardUser;
// Id of the catalogue entry the activity-picture download has reached; empty
// when no walk is under way. A key rather than a position, so that a catalogue
// replaced in the meantime leaves nothing dangling.
extern std::optional<int> gActivityImageCursor;

// The equipment in use, per server and of the card-user worker's server.
extern kiosk::Equipment gEquipment;
extern kiosk::Equipment gEquipmentPrimary;
extern kiosk::Equipment gEquipmentAlternative;
extern kiosk::Equipment gEquipmentCardUser;

// The training templates of the primary server and of the alternative one,
// kept apart: the two servers may give different templates one id.
extern kiosk::TrainingTemplates gTrainingTemplates;
extern kiosk::TrainingTemplates gTrainingTemplatesAlternative;

extern kiosk::KioskFacility gKioskFacilityPrimary;
extern kiosk::KioskFacility gKioskFacilityAlternative;

// The activity type of the entry (0 when the id is missing).
int GetActivityType(int activityId);
// The same in the card-user worker's catalogue.
int GetActivityTypeFromSecondCache(int activityId);
// Name of the entry's first arm setting with that id; "" when none.
QString GetArmSettingName(int activityId, int armSettingId);
// Body region of the last equipment record with the entry's facility and
// machine; "" when none.
QByteArray GetBodyRegionOfActivity(int activityId);
// The card's machine id of the activity, 0 when unknown. A known activity sets
// the exercise type; its first equipment record with the entry's machine (any
// facility) sets the manufacturer and, by the last mode whose id is the entry's
// mode, the mode id. Outputs not reached stay untouched.
int GetMachineInfoForActivity(int activityId, int &modeId, int &exerciseType, int &manufacturerId);
// The same over the card-user worker's catalogues, matching the first equipment
// record with the entry's facility and machine, without a manufacturer.
int GetMachineInfoFromSecondCache(int activityId, int &modeId, int &exerciseType);
// The same with the manufacturer of that equipment record.
int GetMachineInfoFromSecondCache(int activityId, int &modeId, int &exerciseType, int &manufacturerId);
// The local file name of the entry's display picture.
QByteArray GetFileNameFromUrl(const webAvailable_Activity &entry);
// The first template with that id, the primary server's before the
// alternative one's; null when none.
WebTrainingTemplate *FindTrainingTemplateById(int id);
// Empties every catalogue, forgets the kiosk's facility on both servers and
// destroys the templates.
void ClearCatalogues();

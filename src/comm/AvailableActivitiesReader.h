#pragma once

#include "platform/JsonNode.h"
#include "catalogue/Catalogues.h"

// Reads the answer of "mach-api/available_activities/" into `activities` (the
// catalogue of the server that answered) and makes it the
// catalogue in use. The whole answer is read into a fresh catalogue first, so
// a failed read leaves every catalogue as it was and ids the server no longer
// lists disappear. False when the answer could not be read.
bool ParseAvailableActivities(const kiosk::JsonNode &answer, kiosk::AvailableActivities &activities);

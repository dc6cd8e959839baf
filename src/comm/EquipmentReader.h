#pragma once

#include "platform/JsonNode.h"
#include "catalogue/Catalogues.h"

// Reads the answer of "mach-api/equipments/" into `equipment` (the list of the
// server the main worker group runs on) and makes it the list in use. As with
// the activities, a fresh list replaces the old one only when the whole answer
// was read, so the list no longer grows with every return to the login screen.
// False when the answer could not be read.
bool ParseEquipments(const kiosk::JsonNode &answer, kiosk::Equipment &equipment);

#pragma once

#include "platform/JsonNode.h"
#include "catalogue/Catalogues.h"

// Reads the answer of "mach-api/equipments/" into `equipment` (the list of the
// server the main worker group runs on) and makes it the list in use. As with
// the activities, a fresh list replaces the old one only when the whole answer
// was read, so a return to the login screen reads the list anew rather than
// adding to it. False when the answer could not be read.
bool ParseEquipments(const kiosk::JsonNode &answer, kiosk::Equipment &equipment);

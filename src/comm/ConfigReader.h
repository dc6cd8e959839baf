#pragma once

#include "platform/JsonNode.h"

namespace kiosk {

// Reads the server configuration into the kiosk's weight unit and the sign-up
// rules (globals of shell/core/Globals.h). Every key is optional; always true.
bool ParseConfig(const JsonNode &answer);

}

#pragma once

#include "platform/JsonNode.h"

class webPerson;

namespace kiosk {

// Reads the program the server created from a template (the answer of
// "mach-api/trainings/") and appends it to the member's programs; a program
// marked current becomes the member's current program. An answer whose
// "active" reads false adds nothing. Throws JsonError when the answer is
// malformed; the member is then left unchanged.
void ParseCreatedProgram(const JsonNode &answer, webPerson &member);

}

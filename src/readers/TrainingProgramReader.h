#pragma once

#include "platform/JsonNode.h"

class webPerson;

// Reads an answer of training programs (an array of programs with their
// activities) into the member's program list, appending.
//
// With `forToday` false (all programs) inactive programs are skipped; with it
// true (today's programs) a program whose id the member already has is skipped
// and every other one is marked for today. Inactive activities are skipped;
// each activity's settings are read by its kind. A program whose reading fails
// is not stored and ends the reading; what was stored before stays.
// False only when the answer has no element.
bool ParseTrainingPrograms(const kiosk::JsonNode &answer, webPerson &member, bool forToday);

namespace kiosk {

// All of the member's programs.
bool ParseAllTrainingPrograms(const JsonNode &answer, webPerson &member);

}

#pragma once

#include "platform/JsonNode.h"

class webPerson;

namespace kiosk {

// Appends the inbox answer's messages to the member's list. False when a
// message lacks a key or holds a date that is no date; the messages before it
// stay.
bool ParseMessages(const JsonNode &answer, webPerson &member);

// Whether the answer of a card assignment is accepted: an object with an "id",
// or an answer without members.
bool ParseCardIds(const JsonNode &answer);

}

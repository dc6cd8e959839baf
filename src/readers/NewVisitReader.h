#pragma once

#include "platform/JsonNode.h"

#include <memory>

class webVisit;

// Reads the answer of a rated visit start: the new visit with its strength and
// ergometer activities (other kinds are left out), each planned load, speed or
// resistance scaled by the member's feeling (`loadPercent`, 100 = as planned).
// Every activity keeps its "settings" with the scaled values in them (and each
// set's "update" 0), which the kiosk sends back as the visit's load changes.
// Null when the answer could not be read.
std::unique_ptr<webVisit> ParseNewVisit(const kiosk::JsonNode &answer, int loadPercent);

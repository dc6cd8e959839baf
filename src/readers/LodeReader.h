#pragma once

#include "platform/JsonNode.h"

class webTrprogSettings;

// The step programs and workouts of the ergometers (kinds 49 and 57: resistance
// and cadence; kind 50: speed and grade).

// Appends the steps of `settingsNode`'s "steps" (none when absent) to the
// planned sets. False when a step lacks a key; the steps before it stay.
bool ParseLodeSteps(webTrprogSettings &settings, int exerciseKind, const kiosk::JsonNode &settingsNode);

// Reads the totals and the "poms" samples of `resultsNode` into the performed
// values; without "poms" nothing is read. False when a total or a sample key is
// missing; what was read before stays.
bool ParseLodeResult(webTrprogSettings &settings, int exerciseKind, const kiosk::JsonNode &resultsNode);

#pragma once

#include "catalogue/Catalogues.h"
#include "platform/JsonNode.h"

// Reads the answer of "mach-api/trainings_templates/" into one server's
// template list: every template that is not switched off, with its active
// strength exercises and their set templates. A template whose id the list
// already holds replaces that entry in its place; the others are appended. A
// template that cannot be read ends the reading and is not stored; the ones
// before it are. False when the answer could not be read to its end.
bool ParseTemplates(const kiosk::JsonNode &answer, kiosk::TrainingTemplates &templates = gTrainingTemplates);

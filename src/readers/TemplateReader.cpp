/*
 * Turns a JSON array of training templates into model objects and merges them into a list by id.
 * ParseTemplates walks the array, passes over templates that are switched off, and has each other
 * one built completely before Store touches the list. An exception while a template is being built
 * therefore leaves the list as the previous element left it. Activities go through the same kind
 * readers as the other answers, with Reader::Template selecting the rules.
 */
#include "TemplateReader.h"

#include "ActivityCatalogue.h"
#include "KindReaders.h"
#include "model/WebTrainingTemplate.h"
#include "catalogue/Catalogues.h"

#include <algorithm>
#include <exception>

namespace {

using kiosk::JsonNode;

void ReadTemplateActivity(const JsonNode &element, WebTrainingTemplate &trainingTemplate)
{
    // Checked first, so an inactive activity is skipped without its other keys being looked at.
    if (!element["active"].asBool())
        return;
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivityName(element["activity_name"].asString());
    activity->SetActivity(element["activity"].asInt());
    activity->SetOrderIndex(element["order_index"].asInt());
    const int kind = GetActivityType(activity->GetActivity());
    activity->SetExerciseType(kind);
    // The kind comes from the activity catalogue, not from the answer. Unless the reader reports
    // Added, the activity is destroyed on return and the template simply lacks it.
    if (kiosk::ReadActivityByKind(kiosk::Reader::Template, kind, element, *activity) == kiosk::ActivityFate::Added)
        trainingTemplate.GetActivities().push_back(std::move(activity));
}

void ReadParameters(const JsonNode &element, WebTrainingTemplate &trainingTemplate)
{
    // The block and each key in it may be missing; the setter is then not called and the template
    // keeps its initial value.
    if (!element.has("parameters"))
        return;
    const JsonNode parameters = element["parameters"];
    if (parameters.has("use_performed_load"))
        trainingTemplate.SetUsePerformedLoad(parameters["use_performed_load"].asInt());
    if (parameters.has("update_type"))
        trainingTemplate.SetUpdateType(parameters["update_type"].asInt());
    if (parameters.has("circuit_training"))
        trainingTemplate.SetCircuitTraining(parameters["circuit_training"].asBool());
}

std::unique_ptr<WebTrainingTemplate> ReadTemplate(const JsonNode &element)
{
    auto trainingTemplate = std::make_unique<WebTrainingTemplate>();
    trainingTemplate->SetId(element["id"].asInt());
    trainingTemplate->SetFacility(element["facility"].asInt());
    trainingTemplate->SetName(element["name"].asString());
    trainingTemplate->SetActive(element["active"].asBool());
    trainingTemplate->SetUpdate1rmValues(element["update_1rm_values"].asBool());
    trainingTemplate->SetFastMode(element["fast_mode"].asBool());
    ReadParameters(element, *trainingTemplate);
    const JsonNode activities = element["activities"];
    for (int i = 0; i < activities.size(); ++i)
        ReadTemplateActivity(activities[i], *trainingTemplate);
    return trainingTemplate;
}

void Store(std::unique_ptr<WebTrainingTemplate> trainingTemplate, kiosk::TrainingTemplates &templates)
{
    // The search also sees templates stored earlier from the same answer, so of two elements with
    // one id the later wins.
    const auto same = std::find_if(templates.begin(), templates.end(),
                                   [&](const auto &t) { return t->GetId() == trainingTemplate->GetId(); });
    if (same == templates.end())
        templates.push_back(std::move(trainingTemplate));
    else
        *same = std::move(trainingTemplate);
}

// Only a JSON false switches a template off; null, numbers and texts let it through.
bool SwitchedOff(const JsonNode &element)
{
    static_cast<void>(element["id"]); // required of every template
    const JsonNode active = element["active"];
    return active.isBool() && !active.asBool();
}

}

bool ParseTemplates(const kiosk::JsonNode &answer, kiosk::TrainingTemplates &templates)
{
    try {
        for (int i = 0; i < answer.size(); ++i) {
            const JsonNode element = answer[i];
            // A switched-off template does not remove an entry with its id that the list already
            // holds.
            if (!SwitchedOff(element))
                Store(ReadTemplate(element), templates);
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

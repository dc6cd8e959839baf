/*
 * Builds the whole webTrProg in a local unique_ptr, running each active element of "activities"
 * through the catalogue and the per-kind readers. The member is touched only after the last read,
 * so a JsonError on the way destroys the partial program and leaves nothing to undo.
 */
#include "CreatedProgramReader.h"

#include "ActivityCatalogue.h"
#include "KindReaders.h"
#include "model/webPerson.h"

namespace kiosk {

namespace {

void ReadCreatedActivity(const JsonNode &element, webTrProg &program)
{
    if (!element["active"].asBool())
        return;
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivityName(element["activity_name"].asString());
    activity->SetActivity(element["activity"].asInt());
    // The kind returned here picks the block that reads the rest, and that block expects the
    // activity number to be set already.
    const int kind = StoreCatalogueData(*activity, kMainCatalogue);
    if (element.has("id"))
        activity->SetTrainingActivity(element["id"].asInt());
    // A dropped activity is destroyed with its unique_ptr. Added also covers a kind without a
    // route, which joins the program without settings.
    if (ReadActivityByKind(Reader::CreatedProgram, kind, element, *activity) == ActivityFate::Added)
        program.GetActivities().push_back(std::move(activity));
}

}

void ParseCreatedProgram(const JsonNode &answer, webPerson &member)
{
    if (!answer["active"].asBool())
        return;
    auto program = std::make_unique<webTrProg>();
    program->SetId(answer["id"].asInt());
    program->SetName(answer["name"].asString());
    program->SetTrainingCategory(answer["training_category"].asInt());
    program->SetActive(answer["active"].asBool());
    program->SetCurrent(answer["current"].asBool());
    program->SetFacility(answer["facility"].asInt());
    // Here fast mode is the number 2; true and 1 are not fast mode.
    program->SetFastMode(answer["fast_mode"].asInt() == 2);
    const JsonNode activities = answer["activities"];
    for (int i = 0; i < activities.size(); ++i)
        ReadCreatedActivity(activities[i], *program);
    // Only a program that was read whole becomes the current one.
    if (program->IsCurrent())
        member.SetCurrentProgramId(program->GetId());
    member.GetTrainingPrograms().push_back(std::move(program));
}

}

/*
 * Turns a JSON array of training programs into webTrProg objects on the member's list.
 * ParseTrainingPrograms passes each element through Selected, has ReadProgram build the program
 * with its active activities, and appends it only once complete, so an exception midway leaves no
 * half-read program in the list. ReadProgram also writes the current program id to the member
 * while it works.
 */
#include "TrainingProgramReader.h"

#include "ActivityCatalogue.h"
#include "KindReaders.h"
#include "model/webPerson.h"

namespace kiosk {

namespace {

void ReadProgramActivity(const JsonNode &element, webTrProg &program)
{
    // Tested before anything else is read, so the other fields of an inactive activity are never
    // looked at.
    if (!element["active"].asBool())
        return;
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivityName(element["activity_name"].asString());
    activity->SetActivity(element["activity"].asInt());
    activity->SetInstruction(OptionalText(element, "instruction"));
    activity->SetComments(OptionalText(element, "comments"));
    if (element.has("id"))
        activity->SetTrainingActivity(element["id"].asInt());
    // The kind comes from the activity and the catalogue alone, so this must follow the setters
    // above; the kind then picks the reader below.
    const int kind = StoreCatalogueData(*activity, kMainCatalogue);
    if (ReadActivityByKind(Reader::Program, kind, element, *activity) == ActivityFate::Added)
        program.GetActivities().push_back(std::move(activity));
}

bool Selected(const JsonNode &element, const webPerson &member, bool forToday)
{
    // For today's programs the active flag is not consulted; only the id decides.
    return forToday ? !member.FindProgramById(element["id"].asInt()) : element["active"].asBool();
}

std::unique_ptr<webTrProg> ReadProgram(const JsonNode &element, webPerson &member, bool forToday)
{
    auto program = std::make_unique<webTrProg>();
    program->SetForToday(forToday);
    program->SetId(element["id"].asInt());
    program->SetName(element["name"].asString());
    program->SetTrainingCategory(element["training_category"].asInt());
    program->SetActive(element["active"].asBool());
    program->SetCurrent(element["current"].asBool());
    // When several elements are marked current, the last one read wins: ids 5 and then 9 leave 9.
    if (program->IsCurrent())
        member.SetCurrentProgramId(program->GetId());
    program->SetFacility(element["facility"].asInt());
    program->SetFastMode(element["fast_mode"].asBool());
    const JsonNode activities = element["activities"];
    for (int i = 0; i < activities.size(); ++i)
        ReadProgramActivity(activities[i], *program);
    return program;
}

}

bool ParseAllTrainingPrograms(const JsonNode &answer, webPerson &member)
{
    return ParseTrainingPrograms(answer, member, false);
}

}

bool ParseTrainingPrograms(const kiosk::JsonNode &answer, webPerson &member, bool forToday)
{
    if (answer.size() < 1)
        return false;
    try {
        for (int i = 0; i < answer.size(); ++i) {
            const kiosk::JsonNode element = answer[i];
            if (kiosk::Selected(element, member, forToday))
                member.GetTrainingPrograms().push_back(kiosk::ReadProgram(element, member, forToday));
        }
    } catch (...) {
        // A malformed program ends the reading; the programs before it stay.
    }
    return true;
}

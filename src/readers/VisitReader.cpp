/*
 * Builds webVisit objects from JSON, with the Reader value handed down through every step to
 * choose the catalogue, the optional program name and the way each activity kind is read.
 * ParseVisitHeader fills the header and then has ParseVisitActivities add the activities. The two
 * last-visit functions differ only in the Reader they pass to ParseFirstVisitAsLast, which alone
 * turns exceptions into false.
 */
#include "VisitReader.h"

#include "ActivityCatalogue.h"
#include "KeyRules.h"
#include "model/webPerson.h"

namespace kiosk {

namespace {

constexpr ReaderSet kReadsProgramName{Reader::LastVisit};

// Every reader but the card user's shares the main catalogue.
const ActivityCatalogue &CatalogueOf(Reader reader)
{
    return reader == Reader::CardUserVisit ? kCardUserCatalogue : kMainCatalogue;
}

std::unique_ptr<webTrProgActivity> ParseVisitActivity(const JsonNode &element, Reader reader)
{
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivityName(element["activity_name"].asString());
    activity->SetStatus(element["status"].asString());
    activity->SetId(element["id"].asInt());
    activity->SetActivity(element["activity"].asInt());
    if (element.has("training_activity"))
        activity->SetTrainingActivity(element["training_activity"].asInt());
    const int kind = StoreCatalogueData(*activity, CatalogueOf(reader));
    // Null means the activity was dropped on purpose, and the caller goes on with the next one; a
    // failed read throws instead.
    if (ReadActivityByKind(reader, kind, element, *activity) == ActivityFate::Dropped)
        return nullptr;
    return activity;
}

bool ParseFirstVisitAsLast(const JsonNode &answer, webPerson &person, Reader reader)
{
    try {
        if (answer.size() == 0)
            return true;
        // The visit is parsed in full before SetLastVisit is called, so an exception leaves the
        // previous last visit in place.
        person.SetLastVisit(ParseVisitHeader(answer[0], reader));
        return true;
    } catch (...) {
        return false;
    }
}

}

std::unique_ptr<webVisit> ParseVisitHeader(const JsonNode &element, Reader reader)
{
    auto visit = std::make_unique<webVisit>();
    visit->SetId(element["id"].asInt());
    visit->SetVisitType(element["visit_type"].asInt());
    visit->SetFacility(element["facility"].asInt());
    visit->SetUser(element["user"].asInt());
    visit->SetLogin(element["login"].asString());
    visit->SetLogout(element["logout"].asString());
    visit->SetTrainingProgram(element["training_program"].asInt());
    visit->SetComments(element["comments"].asString());
    // For other readers the name stays unset even when the answer carries it.
    if (kReadsProgramName.contains(reader) && element.has("training_program_name"))
        visit->SetTrainingProgramName(element["training_program_name"].asString());
    ParseVisitActivities(element["activities"], *visit, reader);
    return visit;
}

// Appends without clearing, and an exception leaves the activities read so far in the visit;
// ParseVisitHeader then destroys its unfinished visit.
void ParseVisitActivities(const JsonNode &activities, webVisit &visit, Reader reader)
{
    for (int i = 0; i < activities.size(); ++i) {
        if (auto activity = ParseVisitActivity(activities[i], reader))
            visit.GetActivities().push_back(std::move(activity));
    }
}

bool ParseLastVisit(const JsonNode &answer, webPerson &member)
{
    return ParseFirstVisitAsLast(answer, member, Reader::LastVisit);
}

bool ParseCardUserVisit(const JsonNode &answer, webPerson &cardUser)
{
    return ParseFirstVisitAsLast(answer, cardUser, Reader::CardUserVisit);
}

}

// libFuzzer target over every reader of the server's answers.
//
// An input is the name of a reader, a line break and the answer text, as the
// seeds in fuzz/corpus are written; a mutated name that no reader has picks
// one by its bytes, so that every input reaches a reader. The activity and
// equipment catalogues are the demo gym's, read by the catalogue readers, with
// machines of every machine-program group added.
//
// A reader reports a malformed answer by its result or by throwing KioskError
// (JsonError among them), which the answer dispatcher catches. Anything else
// escaping a reader, a sanitizer report or a leak is a finding.

#include "comm/AvailableActivitiesReader.h"
#include "comm/ClassScheduleReader.h"
#include "comm/CommunicationCtrl.h"
#include "comm/ConfigReader.h"
#include "comm/EquipmentReader.h"
#include "comm/MemberRecordReader.h"
#include "comm/MessageReader.h"
#include "comm/TagsReader.h"
#include "model/webPerson.h"
#include "model/webVisit.h"
#include "platform/JsonDocument.h"
#include "readers/CreatedProgramReader.h"
#include "readers/LodeReader.h"
#include "readers/NewVisitReader.h"
#include "readers/TemplateReader.h"
#include "readers/TrainingProgramReader.h"
#include "readers/VisitListReaders.h"
#include "readers/VisitReader.h"
#include "catalogue/Catalogues.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using kiosk::JsonNode;

namespace {

const QByteArray kCard = "04A1B2C3";

// A person read from the answer, replacing the one before.
template <auto Reader>
void ReadPerson(const JsonNode &answer)
{
    auto person = std::make_unique<webPerson>();
    Reader(answer, person, kCard);
}

template <auto Reader>
void ReadIntoMember(const JsonNode &answer)
{
    webPerson member;
    Reader(answer, member);
}

void ReadErgometer(const JsonNode &answer)
{
    for (const int kind : {49, 50, 57}) {
        webTrprogSettings settings;
        ParseLodeSteps(settings, kind, answer);
        ParseLodeResult(settings, kind, answer);
    }
}

struct Entry
{
    std::string_view name;
    void (*read)(const JsonNode &answer);
};

const Entry kReaders[] = {
    {"user", ReadPerson<kiosk::ParseUser>},
    {"card-user", ReadPerson<kiosk::ParseCardUser>},
    {"card-user-variant", ReadPerson<kiosk::ParseCardUserVariant>},
    {"user-with-profile", ReadPerson<kiosk::ParseUserWithProfile>},
    {"registered-user",
     [](const JsonNode &answer) {
         auto person = std::make_unique<webPerson>();
         kiosk::ParseRegisteredUser(answer, person);
     }},
    {"messages", ReadIntoMember<kiosk::ParseMessages>},
    {"card-ids", [](const JsonNode &answer) { kiosk::ParseCardIds(answer); }},
    {"config", [](const JsonNode &answer) { kiosk::ParseConfig(answer); }},
    {"tags",
     [](const JsonNode &answer) {
         QString next;
         kiosk::TagList tags;
         ParseTags(next, tags, answer);
     }},
    {"class-schedule",
     [](const JsonNode &answer) {
         kiosk::ScheduledActivityList classes;
         kiosk::ParseClassSchedule(answer, classes);
     }},
    {"bookings",
     [](const JsonNode &answer) {
         kiosk::BookingList bookings;
         kiosk::ParseBookings(answer, bookings);
         kiosk::ParseBookingAnswer(answer, bookings);
     }},
    {"available-activities",
     [](const JsonNode &answer) {
         kiosk::AvailableActivities activities;
         ParseAvailableActivities(answer, activities);
     }},
    {"equipments",
     [](const JsonNode &answer) {
         kiosk::Equipment equipment;
         ParseEquipments(answer, equipment);
     }},
    {"facility",
     [](const JsonNode &answer) {
         int equipmentId = 0;
         int facilityId = 0;
         CommunicationCtrl::ParseFacility(answer, equipmentId, facilityId);
     }},
    {"templates", [](const JsonNode &answer) { ParseTemplates(answer); }},
    {"training-programs", ReadIntoMember<kiosk::ParseAllTrainingPrograms>},
    {"todays-programs",
     [](const JsonNode &answer) {
         webPerson member;
         ParseTrainingPrograms(answer, member, true);
     }},
    {"created-program", ReadIntoMember<kiosk::ParseCreatedProgram>},
    {"new-visit", [](const JsonNode &answer) { ParseNewVisit(answer, 120); }},
    {"last-visit", ReadIntoMember<kiosk::ParseLastVisit>},
    {"card-user-visit", ReadIntoMember<kiosk::ParseCardUserVisit>},
    {"program-visits",
     [](const JsonNode &answer) {
         webPerson member;
         kiosk::ParseProgramVisits(answer, &member);
     }},
    {"all-visits",
     [](const JsonNode &answer) {
         webPerson member;
         kiosk::ParseAllVisits(answer, &member);
     }},
    {"visit-history",
     [](const JsonNode &answer) {
         std::vector<std::unique_ptr<webVisit>> visits;
         QString next;
         kiosk::ParseVisitHistoryPage(answer, 1, visits, next);
     }},
    {"card-user-visits",
     [](const JsonNode &answer) {
         // Searched for the member of the first visit, so that the seeds' visits
         // are read, before a moment amid the fixtures' visits and one after all.
         int member = 1;
         try {
             member = answer["results"][0]["user"].asInt();
         } catch (...) {
         }
         // By moment, and the first visit by its number.
         for (const double moment : {43'987.5, 50'000.0}) { // 2020-06-05 12:00, 2036-11-21
             kiosk::VisitPage found;
             QString next;
             kiosk::FindVisitOnPage(answer, {member, 0, kiosk::DateTime(moment)}, found, next);
         }
         kiosk::VisitPage found;
         QString next;
         int visit = 1;
         try {
             visit = answer["results"][0]["id"].asInt();
         } catch (...) {
         }
         kiosk::FindVisitOnPage(answer, {member, visit, kiosk::DateTime()}, found, next);
     }},
    {"ergometer", ReadErgometer},
};

const Entry &Pick(std::string_view name)
{
    for (const Entry &entry : kReaders) {
        if (entry.name == name)
            return entry;
    }
    unsigned sum = 0;
    for (const char c : name)
        sum += static_cast<unsigned char>(c);
    return kReaders[sum % std::size(kReaders)];
}

kiosk::JsonDocument LoadCatalogue(const char *file)
{
    QFile f(QStringLiteral(KIOSK_FUZZ_CATALOGUES "/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return kiosk::JsonDocument::parse(std::string_view(f.readAll().toStdString()));
}

// Activities 9026, 9045 and 9046 (kinds 26, 45, 46) on a machine of each
// machine-program group: card machine ids 20, 11, 16 and 5.
void AddMachineGroups(kiosk::AvailableActivities &activities, kiosk::Equipment &equipment)
{
    int group = 0;
    for (const int machineId : {20, 11, 16, 5}) {
        WebMachine machine;
        machine.SetMachine(900 + group);
        machine.SetFacility(1);
        machine.SetMachineId(machineId);
        equipment.push_back(machine);
        for (const int kind : {26, 45, 46}) {
            webAvailable_Activity entry;
            entry.SetId(9000 + 100 * group + kind);
            entry.SetActivityType(kind);
            entry.SetMachine(900 + group);
            entry.SetFacility(1);
            activities[9000 + 100 * group + kind] = entry;
        }
        ++group;
    }
}

struct Catalogues
{
    kiosk::AvailableActivities activities;
    kiosk::Equipment equipment;
};

const Catalogues &DemoCatalogues()
{
    static const Catalogues catalogues = [] {
        Catalogues c;
        if (!ParseAvailableActivities(LoadCatalogue("available_activities.json").root(), c.activities)
            || !ParseEquipments(LoadCatalogue("equipments.json").root(), c.equipment))
            std::abort();
        AddMachineGroups(c.activities, c.equipment);
        return c;
    }();
    return catalogues;
}

// Every input starts from the same catalogues, whatever the last one stored.
void ResetCatalogues()
{
    ClearCatalogues();
    gAvailableActivities = gAvailableActivitiesCardUser = DemoCatalogues().activities;
    gEquipment = gEquipmentCardUser = DemoCatalogues().equipment;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view name = input.substr(0, lineEnd);
    const std::string_view answer = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    kiosk::JsonDocument document;
    try {
        document = kiosk::JsonDocument::parse(answer);
    } catch (const kiosk::JsonError &) {
        return 0; // not JSON: the dispatcher stops before any reader
    }
    ResetCatalogues();
    try {
        Pick(name).read(document.root());
    } catch (const kiosk::KioskError &) {
        // A failure the dispatcher reports.
    }
    return 0;
}

/*
 * Builds the request that creates a member's program from a template. BuildProgramJSON writes the
 * template's own fields, then ActivitiesFor walks the activities, and SettingsFor passes each
 * planned load through LoadForMember. The template itself is left unchanged, so one template can
 * serve members of different gender and age.
 */
#include "WebTrainingTemplate.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The conversion drops the fraction: 25001 at 0.5 gives 12500.
int Scaled(int load, double factor)
{
    return int(load * factor);
}

// The gender factor comes first and the age factor applies to its cut result: 50000 for "F" aged
// 55 becomes 40000, then 30000. Ages are tested from the highest down, so the first match decides;
// 65 still gets 0.75, and 30 gets no age reduction.
int LoadForMember(int load, const QString &gender, int age)
{
    if (gender == u"F")
        load = Scaled(load, 0.8);
    if (age > 65)
        return Scaled(load, 0.5);
    if (age >= 50)
        return Scaled(load, 0.75);
    if (age > 30)
        return Scaled(load, 0.8);
    return load;
}

Json SettingsFor(const webTrprogSettings &settings, const QString &gender, int age)
{
    Json sets = Json::array();
    for (const auto &set : settings.GetSets())
        sets.push_back({{"load", LoadForMember(set->GetLoad(), gender, age)},
                        {"HR", set->GetHR()},
                        {"reps", set->GetReps()},
                        {"update", set->GetUpdate()},
                        {"reps_cond", set->GetRepsCond()},
                        {"load_cond", 0}});
    return {{"units", settings.GetUnits().toStdString()},
            {"rest", settings.GetRest()},
            {"prec", settings.GetPrec()},
            {"sets", std::move(sets)}};
}

Json ActivitiesFor(const kiosk::ActivityList &activities, const QString &gender, int age)
{
    // Stands in for an activity without settings, so its entry still carries a settings object.
    static const webTrprogSettings none;
    Json list = Json::array();
    for (const auto &activity : activities) {
        const webTrprogSettings *settings = activity->GetSettings();
        Json object;
        object["comments"] = "";
        object["order_index"] = activity->GetOrderIndex();
        object["activity"] = activity->GetActivity();
        object["active"] = "true";
        object["activity_name"] = activity->GetActivityName().toStdString();
        object["settings"] = SettingsFor(settings ? *settings : none, gender, age);
        list.push_back(std::move(object));
    }
    return list;
}

}

QByteArray WebTrainingTemplate::BuildProgramJSON(int userId, const QString &gender, int age) const
{
    Json body;
    body["facility"] = facility;
    body["fast_mode"] = fast_mode;
    body["current"] = "true";
    body["update_1rm_values"] = update_1rm_values;
    body["user"] = userId;
    body["active"] = "true";
    body["training_category"] = 1;
    body["name"] = name.toStdString();
    body["parameters"] = {{"use_performed_load", use_performed_load},
                          {"update_type", update_type},
                          {"circuit_training", circuit_training}};
    body["activities"] = ActivitiesFor(activities, gender, age);
    return QByteArray::fromStdString(body.dump());
}

// The bodies that send an activity's results to the server.

#include "webTrProgActivity.h"

#include "KindMap.h"
#include "platform/Format.h"
#include "platform/JsonBridge.h"

#include <cmath>
#include <span>

namespace {

using Json = nlohmann::ordered_json;


// A double as the shortest JSON number: whole values without a fraction.
Json Number(double value)
{
    // Whole values go out as integers because the JSON library would write 5.0 with its fraction;
    // 5.0 becomes 5 and 5.5 stays as it is. Below 9.0e15 a double holds whole numbers exactly and
    // the cast fits. Values that are not finite skip the cast, and the library writes them as
    // null.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return Json(std::int64_t(value));
    return Json(value);
}

// Tenths as a number with one decimal: 123 gives 12.3.
Json Tenths(double value)
{
    // Multiplying by 0.1 can leave a tiny binary error, which rounding to one decimal removes
    // before it reaches the JSON. 120 gives 12, without a fraction.
    return Number(kiosk::RoundHalfAwayFromZero(value * 0.1, 1));
}

// Lets the builders read an activity without settings as one with default settings, so they need
// no null checks. The fallback is static, so the returned reference stays valid.
const webTrprogSettings &SettingsOf(const webTrProgActivity &activity)
{
    static const webTrprogSettings none;
    return activity.GetSettings() ? *activity.GetSettings() : none;
}

// Starts every body with the same keys. The ordered JSON type keeps insertion order, so the order
// of these assignments is the order in the text sent.
Json Head(const webTrProgActivity &activity, int visitId, Json settings)
{
    Json body;
    body["activity"] = activity.GetActivity();
    body["visit"] = visitId;
    body["training_activity"] = activity.GetTrainingActivity();
    body["status"] = activity.GetStatus().toStdString();
    body["settings"] = std::move(settings);
    return body;
}

// Returns a copy, because `stored` refers into `document`, which ends with this function. A null
// value becomes an empty object, so the body's "settings" is not null.
Json StoredSettings(const webTrProgActivity &activity)
{
    const kiosk::JsonDocument document = SettingsOf(activity).GetSettingsObject();
    const Json &stored = kiosk::JsonBridge::value(document);
    return stored.is_null() ? Json::object() : stored;
}

// Completes a body begun by Head: the three comment fields go out empty, then come the results.
// BuildSettingsJSON bypasses this step, so its body has none of these keys.
QByteArray WithResults(Json body, Json results)
{
    body["comments"] = "";
    body["supervisor_comments"] = "";
    body["user_comment"] = "";
    body["results"] = std::move(results);
    return QByteArray::fromStdString(body.dump());
}

// Totals of a cardio machine program.
enum class Total {
    LinearDistance, VerticalDistance, MaxHr, AvgHr, Calories, MaxWatt, AvgWatt, MaxMets, AvgMets
};

// Writes one total under its server key. Distance and METs pass through Number to drop an empty
// fraction; the vertical distance and the others are written as the getters return them.
void AddTotal(Json &results, const webTrprogSettings &s, Total total)
{
    switch (total) {
    case Total::LinearDistance: results["linear_distance"] = Number(s.GetLinearDistance()); break;
    case Total::VerticalDistance: results["vertical_distance"] = s.GetVerticalDistance(); break;
    case Total::MaxHr: results["max_hr"] = s.GetMaxHR(); break;
    case Total::AvgHr: results["avg_hr"] = s.GetAvgHR(); break;
    case Total::Calories: results["calories"] = s.GetCalories(); break;
    case Total::MaxWatt: results["max_watt"] = s.GetMaxWatt(); break;
    case Total::AvgWatt: results["avg_watt"] = s.GetAvgWatt(); break;
    case Total::MaxMets: results["max_mets"] = Number(s.GetMaxMets()); break;
    case Total::AvgMets: results["avg_mets"] = Number(s.GetAvgMets()); break;
    }
}

// Which totals each machine reports, in the order the server expects them.
std::span<const Total> TotalsOfMachine(int machineId)
{
    using enum Total;
    static constexpr Total distanceAndMets[] = {LinearDistance, VerticalDistance, MaxHr,
                                                AvgHr, Calories, AvgMets};
    static constexpr Total verticalOnly[] = {VerticalDistance, MaxHr, AvgHr, Calories};
    static constexpr Total verticalWattsAndMets[] = {VerticalDistance, MaxHr, AvgHr, Calories,
                                                     MaxWatt, AvgWatt, MaxMets, AvgMets};
    static constexpr Total wattsDistanceAndMets[] = {MaxWatt, AvgWatt, LinearDistance, MaxHr,
                                                     AvgHr, Calories, MaxMets, AvgMets};
    switch (machineId) {
    case 20: case 22: case 30: return distanceAndMets;
    case 11: case 17: return verticalOnly;
    case 16: return verticalWattsAndMets;
    default: return wattsDistanceAndMets;
    }
}

// The same two sample fields mean different things by machine: speed and elevation as they stand
// for 20, 22 and 30, level in tenths and steps for 16, level in tenths and rpm for the rest. A
// stored level of 85 is sent as 8.5.
Json Sample(const resultPOMS &sample, int machineId, int typeCode)
{
    Json object;
    object["time"] = sample.time;
    object["hr"] = sample.hr;
    switch (machineId) {
    case 20: case 22: case 30:
        object["speed"] = Number(sample.speed_or_level);
        object["elevation"] = Number(sample.elevation_or_steps_or_rpm);
        // Returning here leaves out "watt", which the samples of the other machines carry.
        return object;
    case 16:
        object["level"] = Tenths(sample.speed_or_level);
        object["steps"] = Number(sample.elevation_or_steps_or_rpm);
        break;
    default:
        if (typeCode != kiosk::kinds::PedalRateProgram) // its samples carry no level
            object["level"] = Tenths(sample.speed_or_level);
        object["rpm"] = Number(sample.elevation_or_steps_or_rpm);
        break;
    }
    object["watt"] = Number(sample.watt);
    return object;
}

// The server names a planned set's heart rate "HR" and a performed set's "max_hr".
Json StrengthSets(const kiosk::SetList &sets, const char *heartRateKey)
{
    // Starting from an array makes an empty set list go out as [] instead of null.
    Json list = Json::array();
    for (const auto &set : sets)
        list.push_back({{"load", set->GetLoad()},
                        {"reps", set->GetReps()},
                        {heartRateKey, set->GetHR()},
                        {"update", set->GetUpdate()}});
    return list;
}

// Combines a performed step with the increments of its planned step; without a plan the increments
// are 0. For treadmill steps the performed values are tenths, so a resistance of 25 is sent as
// elevation 2.5, while the planned increments are not scaled.
Json StepObject(const webTrprogSet &step, const webTrprogSet *planned, int typeCode)
{
    const int update = planned ? planned->GetUpdate() : 0;
    Json object;
    if (typeCode == kiosk::kinds::TreadmillSteps) {
        object["elevation"] = Tenths(step.GetRes());
        object["speed"] = Tenths(step.GetRpm());
        object["time"] = step.GetTime();
        object["HR"] = step.GetHR();
        object["up_inc_speed"] = update;
        object["up_inc_elevation"] = Number(planned ? planned->GetUpIncElevation() : 0.0);
    } else {
        object["HR"] = step.GetHR();
        object["res"] = Number(step.GetRes());
        object["rpm"] = Number(step.GetRpm());
        object["update"] = update;
        object["time"] = step.GetTime();
    }
    return object;
}

}

// Builds "settings" from the units, rest, prec and planned sets instead of the stored settings
// object that the other bodies use. The performed sets go under "results".
QByteArray webTrProgActivity::BuildStrengthResultJSON(int visitId) const
{
    const webTrprogSettings &s = SettingsOf(*this);
    Json settings;
    settings["units"] = s.GetUnits().toStdString();
    settings["rest"] = s.GetRest();
    settings["prec"] = s.GetPrec();
    settings["sets"] = StrengthSets(s.GetSets(), "HR");
    Json results;
    results["sets"] = StrengthSets(s.GetResults(), "max_hr");
    return WithResults(Head(*this, visitId, std::move(settings)), std::move(results));
}

QByteArray webTrProgActivity::BuildCardioResultJSON(int visitId) const
{
    const webTrprogSettings &s = SettingsOf(*this);
    Json results;
    results["duration"] = s.GetResultDuration();
    // The machine id picks the totals and their order, while the samples below also depend on the
    // type code.
    for (const Total total : TotalsOfMachine(machine_id))
        AddTotal(results, s, total);
    results["poms"] = Json::array();
    for (const resultPOMS &sample : s.GetPoms())
        results["poms"].push_back(Sample(sample, machine_id, type_code));
    return WithResults(Head(*this, visitId, StoredSettings(*this)), std::move(results));
}

QByteArray webTrProgActivity::BuildStepResultJSON(int visitId) const
{
    const webTrprogSettings &s = SettingsOf(*this);
    Json results;
    results["total_calories"] = s.GetTotalCalories();
    results["total_distance"] = s.GetTotalDistance();
    results["avg_hr"] = s.GetAvgHR();
    results["max_hr"] = s.GetMaxHR();
    results["poms"] = Json::array();
    const kiosk::SetList &planned = s.GetSets();
    // With 3 planned and 5 performed steps, the last two both use planned step 3. The empty check
    // must come first, since size() - 1 would wrap round on an empty plan.
    for (std::size_t i = 0; i < s.GetResults().size(); ++i) {
        // Steps past the plan keep the last planned step's increments.
        const webTrprogSet *plan =
            planned.empty() ? nullptr : planned[std::min(i, planned.size() - 1)].get();
        results["poms"].push_back(StepObject(*s.GetResults()[i], plan, type_code));
    }
    return WithResults(Head(*this, visitId, StoredSettings(*this)), std::move(results));
}

// The choice rests on the activity's type code, not its machine id. Callers must expect an empty
// array, which is no JSON body.
QByteArray webTrProgActivity::BuildCardResultJSON(int visitId) const
{
    switch (kiosk::ResultBodyOf(type_code)) {
    case kiosk::ResultBody::Strength: return BuildStrengthResultJSON(visitId);
    case kiosk::ResultBody::Steps: return BuildStepResultJSON(visitId);
    case kiosk::ResultBody::Cardio: return BuildCardioResultJSON(visitId);
    case kiosk::ResultBody::None: break;
    }
    return {};
}

QByteArray webTrProgActivity::BuildSettingsJSON(int visitId) const
{
    return QByteArray::fromStdString(Head(*this, visitId, StoredSettings(*this)).dump());
}

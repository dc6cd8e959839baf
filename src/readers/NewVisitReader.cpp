#include "NewVisitReader.h"

#include "KeyRules.h"
#include "VisitReader.h"
#include "model/Units.h"
#include "model/webVisit.h"
#include "platform/JsonBridge.h"
#include "catalogue/Catalogues.h"

#include <string_view>

namespace kiosk {

namespace {

using Json = nlohmann::ordered_json;

// What a rated start scales in the planned list of a kind. The new visit keeps
// only the kinds listed here.
struct Scaling
{
    KindSet kinds;
    std::string_view list;
    std::string_view key;
    Json (*scale)(int percent, const JsonNode &value);
    bool clearsUpdate; // a strength set's "update" becomes 0
};

Json ScaledLoad(int percent, const JsonNode &value)
{
    return ScaleLoadByPercent(percent, value.asInt());
}

Json ScaledSpeed(int percent, const JsonNode &value)
{
    return ScaleSpeedByPercent(percent, value.asDouble());
}

Json ScaledResistance(int percent, const JsonNode &value)
{
    return ScaleResistanceByPercent(percent, value.asInt());
}

constexpr Scaling kScalings[] = {
    {{kinds::Strength}, "sets", "load", ScaledLoad, true},
    {{kinds::SpeedErgometer}, "steps", "speed", ScaledSpeed, false},
    {kinds::ResistanceErgometers, "steps", "res", ScaledResistance, false},
};

const Scaling *ScalingOf(int kind)
{
    for (const Scaling &scaling : kScalings) {
        if (scaling.kinds.contains(kind))
            return &scaling;
    }
    return nullptr;
}

// The activity's element with its planned values scaled. Reads through the
// node so that the values follow the readers' conversions; throws when the
// settings, the list or a value is missing.
Json ScaledActivity(const JsonNode &element, const Scaling &scaling, int percent)
{
    Json scaled = JsonBridge::value(element);
    const JsonNode items = element["settings"][scaling.list];
    Json &scaledItems = scaled["settings"][scaling.list];
    for (int i = 0; i < items.size(); ++i) {
        Json &item = scaledItems[static_cast<std::size_t>(i)];
        item[scaling.key] = scaling.scale(percent, items[i][scaling.key]);
        if (scaling.clearsUpdate && item.contains("update"))
            item["update"] = 0;
    }
    return scaled;
}

// The answer with the kept activities alone, scaled.
JsonDocument ScaledAnswer(const JsonNode &answer, int percent)
{
    Json scaled = JsonBridge::value(answer);
    Json kept = Json::array();
    const JsonNode activities = answer["activities"];
    for (int i = 0; i < activities.size(); ++i) {
        const JsonNode element = activities[i];
        if (const Scaling *scaling = ScalingOf(GetActivityType(element["activity"].asInt())))
            kept.push_back(ScaledActivity(element, *scaling, percent));
    }
    scaled["activities"] = std::move(kept);
    return JsonBridge::document(std::move(scaled));
}

}

}

std::unique_ptr<webVisit> ParseNewVisit(const kiosk::JsonNode &answer, int loadPercent)
{
    try {
        const kiosk::JsonDocument scaled = kiosk::ScaledAnswer(answer, loadPercent);
        return kiosk::ParseVisitHeader(scaled.root(), kiosk::Reader::NewVisit);
    } catch (...) {
        return nullptr;
    }
}

#include "LodeReader.h"

#include "KindBlocks.h"

namespace kiosk {

namespace {

using C = Conversion;
using S = webTrprogSettings;
using Set = webTrprogSet;

// The ergometer keys are the same in every reader, so the rows name them all.
constexpr KindSet kResistanceKinds = kinds::ResistanceErgometers;
constexpr KindSet kSpeedKinds{kinds::SpeedErgometer};

constexpr KeyRule<Set> kStep[] = {
    {kEveryReader, kResistanceKinds, "res", C::Integer, &Set::SetRes},
    {kEveryReader, kSpeedKinds, "speed", C::Number, &Set::SetRpm},
    {kEveryReader, kSpeedKinds, "grade", C::Number, &Set::SetRes},
    {kEveryReader, "duration", C::Integer, &Set::SetTime},
};

constexpr KeyRule<S> kTotals[] = {
    {kEveryReader, "calories", C::Integer, &S::SetCalories},
    {kEveryReader, "max_hr", C::Integer, &S::SetMaxHR},
    {kEveryReader, "avg_hr", C::Integer, &S::SetAvgHR},
    {kEveryReader, "avg_mets", C::Integer, &S::SetAvgMets},
    {kEveryReader, "linear_distance", C::Number, &S::SetLinearDistance},
    {kEveryReader, "vertical_distance", C::Integer, &S::SetVerticalDistance},
    {kEveryReader, "duration", C::Integer, &S::SetResultDuration},
};

// "hr" wins over "HR": read "HR" first and let "hr" overwrite it.
constexpr KeyRule<Set> kSample[] = {
    {kEveryReader, kResistanceKinds, "res", C::Integer, &Set::SetRes},
    {kEveryReader, kResistanceKinds, "rpm", C::Integer, &Set::SetRpm},
    {kEveryReader, kSpeedKinds, "speed", C::Number, &Set::SetRpm},
    {kEveryReader, kSpeedKinds, "elevation", C::Number, &Set::SetRes},
    {kEveryReader, "HR", C::Integer, &Set::SetHR, Optional},
    {kEveryReader, "hr", C::Integer, &Set::SetHR, Optional},
    {kEveryReader, "time", C::Integer, &Set::SetTime},
};

constexpr ListRule kSteps{"steps", kEveryReader, kStep};
constexpr ListRule kSamples{"poms", kEveryReader, kSample};
constexpr Reader kAnyReader = Reader::Program;

// The training program keeps the "settings" value for the load change it sends back.
constexpr ReaderSet kKeepsSettings{Reader::Program};

// A rated visit start keeps its scaled steps in the settings value alone, which
// it sends back as a load change: the step records carry nothing.
constexpr KindTable kScaledSteps{.planned = {"steps", {}, {}}, .keepsSettingsIn = {Reader::NewVisit}};

std::unique_ptr<webTrprogSettings> ReadSteps(const KindInput &input)
{
    try {
        const JsonNode settingsNode = input.element["settings"];
        auto settings = std::make_unique<webTrprogSettings>();
        if (!ParseLodeSteps(*settings, input.kind, settingsNode))
            return nullptr;
        if (kKeepsSettings.contains(input.reader))
            settings->SetSettingsObject(JsonDocument(settingsNode));
        return settings;
    } catch (...) {
        return nullptr;
    }
}

}

ActivityFate ReadScaledSteps(const KindInput &input)
{
    return ReadKindTable(kScaledSteps, input);
}

// An ergometer whose steps cannot be read is left out; one whose results
// cannot be read keeps its steps and what was read of the results.
ActivityFate ReadErgometer(const KindInput &input)
{
    std::unique_ptr<webTrprogSettings> settings = ReadSteps(input);
    if (!settings)
        return ActivityFate::Dropped;
    webTrprogSettings &record = *settings;
    input.activity.SetSettings(std::move(settings));
    if (kResultReaders.contains(input.reader) && Performed(input.activity) && input.element.has("results"))
        ParseLodeResult(record, input.kind, input.element["results"]);
    return ActivityFate::Added;
}

}

bool ParseLodeSteps(webTrprogSettings &settings, int exerciseKind, const kiosk::JsonNode &settingsNode)
{
    using namespace kiosk;
    try {
        ReadList(kSteps, kAnyReader, exerciseKind, settingsNode, settings.GetSets());
        return true;
    } catch (...) {
        return false;
    }
}

bool ParseLodeResult(webTrprogSettings &settings, int exerciseKind, const kiosk::JsonNode &resultsNode)
{
    using namespace kiosk;
    try {
        if (!resultsNode.has("poms"))
            return true;
        ReadKeys<webTrprogSettings>(kTotals, kAnyReader, exerciseKind, resultsNode, settings);
        ReadList(kSamples, kAnyReader, exerciseKind, resultsNode, settings.GetResults());
        return true;
    } catch (...) {
        return false;
    }
}

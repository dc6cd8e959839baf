/*
 * Turns the decoded results of one card exercise into the web model's result records. Both entry
 * points branch on the card's manufacturer and share the same three fillers: performed sets for
 * strength, timed points for step programmes, and a repeated summary for the third maker. One
 * entry point builds a fresh activity around new settings. The other looks up an activity in an
 * existing visit, fills the settings it already has and then derives a status letter. That status
 * is read from the settings just filled, so the filler has to run first.
 */
#include "CardWebResults.h"

#include "CardResults.h"
#include "model/ExerciseKinds.h"
#include "model/ResultRecords.h"
#include "model/ResultStatus.h"
#include "model/Units.h"
#include "model/webVisit.h"

#include <algorithm>
#include <cstdint>

namespace kiosk {

namespace {

constexpr int kTreadmill = 2;

// For these machines the summary's maxRpmSpeedFpm is stored as a speed and maxGrade as an
// elevation. For the others the same maxRpmSpeedFpm goes into the sample's cadence slot.
bool ReportsSpeed(int machineId)
{
    return machineId == 20 || machineId == 22 || machineId == 30;
}

// Appends one result per set and removes nothing, so a caller that passes settings already in use
// has to clear their results first.
void AddStrengthSets(const CardExerciseResult &card, webTrprogSettings &settings, const QString &weightUnit)
{
    for (const CardSetResult &performed : card.sets) {
        auto set = std::make_unique<webTrprogSet>();
        set->SetReps(performed.repetitions);
        set->SetLoad(ConvertWeightToGrams(performed.load, 0, weightUnit));
        set->SetHR(performed.heartRate);
        set->SetTime(performed.setTime);
        settings.GetResults().push_back(std::move(set));
    }
}

// Stores one result per recorded point; the number of points becomes the card parameter.
void AddSteps(const CardExerciseResult &card, webTrprogSettings &settings)
{
    settings.SetCardParameter(int(card.points.size()));
    settings.SetTotalDistance(card.distance);
    settings.SetTotalCalories(card.calories);
    settings.SetAvgHR(0);
    // A treadmill's step records carry elevation and speed where the others
    // carry resistance and cadence.
    const bool treadmill = card.machineId == kTreadmill;
    int maxHeartRate = 0;
    for (const CardPointResult &point : card.points) {
        auto step = std::make_unique<webTrprogSet>();
        step->SetTime(point.time);
        step->SetHR(point.heartRate);
        step->SetRes(treadmill ? point.elevation : point.resistance);
        step->SetRpm(treadmill ? point.speed : point.rpm);
        settings.GetResults().push_back(std::move(step));
        // Each point overwrites the duration, so the last one stands: points at 60, 120 and 180
        // leave 180. Without points the duration is not touched.
        settings.SetResultDuration(point.time);
        maxHeartRate = std::max(maxHeartRate, point.heartRate);
    }
    settings.SetMaxHR(maxHeartRate);
}

// The machine keeps one summary at the start of the results area; every
// performed set stands for it once, so the samples repeat it.
void AddCardioSummary(const CardExerciseResult &card, webTrprogSettings &settings)
{
    QList<resultPOMS> samples;
    // The summary is read with front(), which needs a non-empty list. When either condition fails,
    // the settings only get card parameter 1 and an empty sample list.
    if (card.performedSets > 0 && !card.scifit.empty()) {
        const CardScifitResult &summary = card.scifit.front();
        settings.SetResultDuration(summary.actualTime);
        settings.SetMaxHR(summary.maxHeartRate);
        settings.SetAvgHR(summary.averageHeartRate);
        settings.SetCalories(summary.calories);
        settings.SetMaxMets(0);
        settings.SetAvgMets(0);
        const auto linear = std::int32_t(summary.distanceLinear);
        const auto vertical = std::int32_t(summary.distanceVertical);
        resultPOMS sample;
        sample.time = summary.actualTime;
        sample.hr = summary.maxHeartRate;
        if (ReportsSpeed(card.machineId)) {
            settings.SetLinearDistance(linear);
            settings.SetVerticalDistance(vertical);
            sample.speed_or_level = summary.maxRpmSpeedFpm;
            sample.elevation_or_steps_or_rpm = summary.maxGrade;
        } else {
            // Outside the speed machines one distance is kept: vertical for machine 16, linear for
            // the rest.
            if (card.machineId == 16)
                settings.SetVerticalDistance(vertical);
            else
                settings.SetLinearDistance(linear);
            settings.SetMaxWatt(summary.maxWatts);
            settings.SetAvgWatt(summary.averageWatts);
            sample.speed_or_level = summary.maxLevel;
            sample.elevation_or_steps_or_rpm = summary.maxRpmSpeedFpm;
            sample.watt = summary.maxWatts;
        }
        for (int set = 0; set < card.performedSets; ++set)
            samples.append(sample);
    }
    settings.SetCardParameter(1);
    settings.SetPoms(samples);
}

}

// The result is null for an exercise without a performed set, an unknown manufacturer or an
// unknown step programme. Whatever was built up to that point is released with its unique_ptr.
std::unique_ptr<webTrProgActivity> NewActivityFromCardResult(const CardExerciseResult &card,
                                                             const QString &weightUnit)
{
    if (card.performedSets < 1)
        return nullptr;
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivityName(card.name);
    activity->SetMachine(card.machineId, card.machineMode, card.exerciseTypeId);
    activity->SetManufacturerId(card.manufactureId);
    auto settings = std::make_unique<webTrprogSettings>();
    switch (card.manufactureId) {
    case kVekMaker:
        AddStrengthSets(card, *settings, weightUnit);
        break;
    case kCardioMaker: {
        const int kind = kinds::StepProgramOfCardMachine(card.machineId);
        // Checked before any step is added, because without a kind the activity cannot say which
        // programme its steps belong to.
        if (kind == kinds::None)
            return nullptr;
        activity->SetExerciseType(kind);
        AddSteps(card, *settings);
        break;
    }
    case kScifitMaker:
        AddCardioSummary(card, *settings);
        break;
    default:
        return nullptr;
    }
    activity->SetSettings(std::move(settings));
    return activity;
}

// The set of taken activities is only read here. A caller merging several exercises adds each
// returned activity itself, or two alike exercises could land in the same one.
webTrProgActivity *MergeCardResultIntoVisit(const CardExerciseResult &card, webVisit &lastVisit, const QString &weightUnit,
                                            const std::set<const webTrProgActivity *> &taken)
{
    webTrProgActivity *activity = FindActivityForCardExercise(lastVisit.GetActivities(), card.machineId,
                                                              card.machineMode, card.exerciseTypeId,
                                                              card.manufactureId, card.name, taken);
    if (activity == nullptr || activity->GetSettings() == nullptr)
        return nullptr;
    webTrprogSettings &settings = *activity->GetSettings();
    const bool performed = card.performedSets > 0;
    switch (card.manufactureId) {
    case kVekMaker:
        // The filler appends, so earlier results go first; otherwise the card's sets would be
        // added behind them.
        settings.GetResults().clear();
        AddStrengthSets(card, settings, weightUnit);
        activity->SetStatus(StrengthResultStatus(settings));
        return activity;
    case kCardioMaker:
        AddSteps(card, settings);
        // Compares the planned total time with the duration AddSteps has just written. Without a
        // performed set the letter is "N", whatever the times say.
        activity->SetStatus(performed ? ResultAgainstPlan(settings.GetTotalTime(), settings.GetResultDuration())
                                      : QStringLiteral("N"));
        return activity;
    case kScifitMaker:
        AddCardioSummary(card, settings);
        // The plan's side of the comparison is the settings' duration here, not the total time
        // used for step programmes.
        activity->SetStatus(performed ? ResultAgainstPlan(settings.GetDuration(), settings.GetResultDuration())
                                      : QStringLiteral("N"));
        return activity;
    default:
        return nullptr;
    }
}

}

/*
 * Builds visits, activities and sets in one expression, so that a test states only the numbers it
 * is about. Strength and Cardio both go through Activity, which fills a settings object by way of
 * AddSets and hands the finished activity to the caller.
 */
#pragma once

#include "model/webVisit.h"

#include <initializer_list>
#include <memory>
#include <utility>

// Small visits and activities for the visit and member tests.
namespace modeltest {

// (load in grams, repetitions)
using Sets = std::initializer_list<std::pair<int, int>>;

// Appends in order and keeps what the list already holds.
inline void AddSets(kiosk::SetList &list, Sets sets)
{
    for (const auto &[load, reps] : sets) {
        list.push_back(std::make_unique<webTrprogSet>());
        list.back()->SetLoad(load);
        list.back()->SetReps(reps);
    }
}

// The activity gets a settings object even when both lists are empty, so a test can reach its sets
// without a null check. Planned sets land in GetSets, performed ones in GetResults.
inline std::unique_ptr<webTrProgActivity> Activity(int activityId, int typeCode,
                                                   const QString &status = QStringLiteral("F"),
                                                   Sets planned = {}, Sets performed = {})
{
    auto activity = std::make_unique<webTrProgActivity>();
    activity->SetActivity(activityId);
    activity->SetExerciseType(typeCode);
    activity->SetStatus(status);
    auto settings = std::make_unique<webTrprogSettings>();
    AddSets(settings->GetSets(), planned);
    AddSets(settings->GetResults(), performed);
    activity->SetSettings(std::move(settings));
    return activity;
}

// The status comes last here, unlike in Activity, so results can be given without it.
inline std::unique_ptr<webTrProgActivity> Strength(int activityId, Sets planned, Sets performed = {},
                                                   const QString &status = QStringLiteral("F"))
{
    return Activity(activityId, 1, status, planned, performed);
}

inline std::unique_ptr<webTrProgActivity> Cardio(int activityId)
{
    return Activity(activityId, 26);
}

inline std::unique_ptr<webVisit> Visit(int id = 0)
{
    auto visit = std::make_unique<webVisit>();
    visit->SetId(id);
    return visit;
}

}

/*
 * Turns the merge of a card read into one decision per exercise, then hands that decision to the
 * steps that note, plan and send it. DecideReadFates asks FateOf about each card exercise and then
 * walks the visit, so givenUp follows card order and uploads follow visit order. The uploads point
 * at the visit's own activities: they hold only while the visit keeps those, and NextUpload needs
 * the same visit, since it matches by address.
 */
#include "CardExerciseFate.h"

#include "model/KindMap.h"
#include "model/webVisit.h"

#include <algorithm>
#include <map>

namespace kiosk {

CardExerciseFate FateOf(const MergedCardExercise &merged, bool sentOrEarlierReads)
{
    // Tested before the match, so an exercise already sent or carried by an earlier read is not
    // given up even when it found no visit exercise.
    if (sentOrEarlierReads)
        return {CardExerciseFate::NotThisReads, {}};
    if (merged.into == nullptr)
        return {CardExerciseFate::GiveUp, kNoMatchingExercise};
    // The kind first: the home screen's merge judges an exercise of a kind
    // that takes no card results "N", the card login's by the card's sets.
    if (!TakesCardResults(merged.into->GetExerciseType()))
        return {CardExerciseFate::GiveUp, QStringLiteral("marked sent without an upload")};
    if (merged.into->GetStatus() == QLatin1String("N"))
        return {CardExerciseFate::GiveUp, QStringLiteral("not performed")};
    return {CardExerciseFate::Send, {}};
}

ReadFates DecideReadFates(const webVisit &visit, const MergedCardExercises &merged,
                          const std::function<bool(int)> &sentOrEarlierReads)
{
    ReadFates fates;
    // The card exercise each visit exercise sends the results of; -1 for one
    // that took a card exercise's results but sends none.
    std::map<const webTrProgActivity *, int> sending;
    bool ownResults = false;
    bool ownResultMatched = false;
    for (const MergedCardExercise &card : merged) {
        const CardExerciseFate fate = FateOf(card, sentOrEarlierReads(card.exercise));
        if (fate.kind == CardExerciseFate::GiveUp)
            fates.givenUp.emplace_back(card.exercise, fate.reason);
        if (fate.kind != CardExerciseFate::NotThisReads) {
            ownResults = true;
            ownResultMatched = ownResultMatched || card.into != nullptr;
        }
        // The -1 keeps a visit exercise whose card exercise sends nothing from looking untouched
        // below, where a missing entry may still be sent.
        if (card.into != nullptr)
            sending[card.into] = fate.kind == CardExerciseFate::Send ? card.exercise : -1;
    }
    fates.nothingMatched = ownResults && !ownResultMatched;
    for (const auto &activity : visit.GetActivities()) {
        const auto found = sending.find(activity.get());
        // An entry decides by its number: 4 is sent, -1 is not. Without an entry, FateOf judges
        // kind and status alone, and a Send goes out with exercise -1.
        if (found == sending.end() ? FateOf({-1, activity.get()}, false).kind == CardExerciseFate::Send
                                   : found->second >= 0)
            fates.uploads.push_back({activity.get(), found == sending.end() ? -1 : found->second});
    }
    return fates;
}

bool ReadFates::NoteGivenUp(CardUploadRecord &record) const
{
    bool noted = true;
    // The call stands left of the && so that one failed note does not keep the later ones from
    // being tried.
    for (const auto &[exercise, reason] : givenUp)
        noted = record.MarkExerciseDropped(exercise, reason) && noted;
    return noted;
}

std::vector<PlannedUpload> ReadFates::Planned(int visitId) const
{
    std::vector<PlannedUpload> planned;
    for (const VisitUpload &upload : uploads) {
        if (upload.exercise >= 0)
            planned.push_back(PlannedUploadOf(*upload.activity, upload.exercise, visitId));
    }
    return planned;
}

std::optional<VisitUpload> ReadFates::NextUpload(webVisit &visit) const
{
    for (const auto &activity : visit.GetActivities()) {
        if (activity->IsUploaded())
            continue;
        // Marked before the look-up, so the next call resumes behind this exercise whether or not
        // it is sent.
        activity->SetUploaded(true);
        const auto upload = std::find_if(uploads.begin(), uploads.end(),
                                         [&](const VisitUpload &u) { return u.activity == activity.get(); });
        if (upload != uploads.end())
            return VisitUpload{activity.get(), upload->exercise};
    }
    return std::nullopt;
}

}

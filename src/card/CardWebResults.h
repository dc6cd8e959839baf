#pragma once

#include <QString>
#include <memory>
#include <set>

class webTrProgActivity;
class webVisit;

namespace kiosk {

struct CardExerciseResult;

// Card results become the web model's results in two ways. A card read while
// a member is logged in gives a visit of new activities, which the server
// merges into the card owner's last visit; a card read at a card login writes
// its results straight into the matching activities of the member's own last
// visit, which the login then uploads. Card loads are in the kiosk's weight
// unit (weightUnit) and stored in grams.

// A new activity holding one exercise's results; null when the exercise
// carries nothing the server could take (no performed set, a programme
// machine the kiosk does not know).
std::unique_ptr<webTrProgActivity> NewActivityFromCardResult(const CardExerciseResult &card,
                                                             const QString &weightUnit);

// Writes the results into the last visit's activity for this exercise, of
// those no other exercise of the card was written into (`taken`), and sets its
// status letter ("F" as planned, "U" under, "O" over, "N" not performed). The
// activity written to; null when none with settings matches.
webTrProgActivity *MergeCardResultIntoVisit(const CardExerciseResult &card, webVisit &lastVisit, const QString &weightUnit,
                                            const std::set<const webTrProgActivity *> &taken = {});

}

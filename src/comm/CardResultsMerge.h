#pragma once

#include <map>
#include <vector>

class webTrProgActivity;
class webVisit;

namespace kiosk {

// The server exercise each merged card exercise went into, with that card
// exercise's number among the read's results.
using MergedExercises = std::map<const webTrProgActivity *, int>;

// Merges the exercises of a visit built from a card into the matching
// exercises of a visit on the server (the read's own, or the last of its
// member) and judges each against its plan. `exerciseNumbers` gives the
// number of each card visit exercise in order (missing ones count by
// position). The number of each card exercise that matched no exercise of
// the visit goes into `unmatched`, when given.
MergedExercises MergeCardResults(const webVisit &cardVisit, webVisit &lastVisit,
                                 const std::vector<int> &exerciseNumbers, std::vector<int> *unmatched = nullptr);

}

#pragma once

#include "CardExerciseFate.h"

#include <vector>

class webVisit;

namespace kiosk {

// Merges the exercises of a visit built from a card into the matching
// exercises of a visit on the server (the read's own, or the last of its
// member) and judges each against its plan. `exerciseNumbers` gives the
// number of each card visit exercise in order (missing ones count by
// position). A program may hold one machine twice: the n-th card exercise of
// a machine goes into the n-th exercise of the visit that matches it, never
// into one an earlier card exercise took. Each card exercise, in order, with
// the visit exercise it went into (none when none was left).
MergedCardExercises MergeCardResults(const webVisit &cardVisit, webVisit &lastVisit,
                                     const std::vector<int> &exerciseNumbers);

}

#pragma once

#include <QString>

class webTrprogSettings;

// The status letter of an exercise's results against its plan: "F" as
// planned, "U" under it, "O" over it, "N" nothing to judge. Both card result
// paths (the card login and a card read on the home screen) judge alike.
namespace kiosk {

// Set by set: one set under the plan makes the exercise "U"; one over it, or
// a set the plan does not have, makes it "O" unless a later one is under.
// "N" without performed sets.
QString StrengthResultStatus(const webTrprogSettings &settings);

// A planned total (time, duration) against the one performed.
QString ResultAgainstPlan(int planned, int performed);

}

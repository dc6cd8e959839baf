#pragma once

// The blocks of the kind families; KindDispatch.cpp routes kinds to them.

#include "KeyRules.h"

namespace kiosk {

// Every reader that meets the step programs and the heart-rate zone.
inline constexpr ReaderSet kCardioReaders = kProgramReaders | kSingleVisitReaders | kVisitListReaders;

ActivityFate ReadStrength(const KindInput &input);          // 1
ActivityFate ReadInitialLoad(const KindInput &input);       // 6
ActivityFate ReadIsometric(const KindInput &input);         // 12
ActivityFate ReadCadenceSteps(const KindInput &input);      // 13, 15, 16, 17
ActivityFate ReadSpeedSteps(const KindInput &input);        // 14
ActivityFate ReadRateSteps(const KindInput &input);         // 47
ActivityFate ReadHeartRateZone(const KindInput &input);     // 59
ActivityFate ReadBalance(const KindInput &input);           // 18 to 25 (programs), 18 to 23 (visits)
ActivityFate ReadPlatformTest(const KindInput &input);      // 24, 25 and 44 of a visit
ActivityFate ReadMachineProgram(const KindInput &input);    // 26 to 37, 45, 46
ActivityFate ReadBodyComposition(const KindInput &input);   // 38
ActivityFate ReadTimeRepsLoad(const KindInput &input);      // 7, 8, 9
ActivityFate ReadErgometer(const KindInput &input);         // 49, 50, 57
ActivityFate ReadScaledSteps(const KindInput &input);       // 49, 50, 57 of a rated visit start

}

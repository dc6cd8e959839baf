#pragma once

#include "platform/Regional.h"

class webPerson;

namespace kiosk {

class ChartModel;

enum class ProgressPeriod { Year, All };

// The load chart of the progress screen: a translucent area of the target and
// one of the performed average strength load per visit, over the days since
// the first visit shown. SetUpProgressChart gives an empty model its series
// and axes once; BuildProgressChart fills it for a period and a program
// (0: every program). A build that finds no visit leaves the axes as they were.
void SetUpProgressChart(ChartModel &chart);
void BuildProgressChart(ChartModel &chart, const webPerson &member, ProgressPeriod period, int programId,
                        const Regional &regional = Regional::Current());

}

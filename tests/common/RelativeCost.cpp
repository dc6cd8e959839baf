/*
 * Times two actions in turn and keeps the least time of each, which OddWithin then compares.
 */
#include "RelativeCost.h"

#include <QElapsedTimer>
#include <algorithm>
#include <limits>

namespace kiosktest {

namespace {

// Below this a run is too short to tell a stall from the clock's jitter.
constexpr double kTimingFloorMs = 20;

double Ms(const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

}

bool Costs::OddWithin(double times) const
{
    // With times 3 and an ordinary cost of 10 ms, the odd case may take up to 50 ms.
    return oddMs <= times * ordinaryMs + kTimingFloorMs;
}

Costs CompareCosts(const std::function<void()> &ordinary, const std::function<void()> &odd, int rounds,
                   const std::function<void(bool odd)> &prepare)
{
    // Starting from the largest double lets the first run of each replace it.
    Costs least{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (int round = 0; round < rounds; ++round) {
        for (const bool isOdd : {false, true}) {
            if (prepare)
                prepare(isOdd);
            double &cost = isOdd ? least.oddMs : least.ordinaryMs;
            cost = std::min(cost, Ms(isOdd ? odd : ordinary));
        }
    }
    return least;
}

}

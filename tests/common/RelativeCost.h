#pragma once

#include <functional>

namespace kiosktest {

// What an odd case and the ordinary case it stands beside cost, in
// milliseconds: the least of several runs of each, run in turn. Load on the
// machine only ever adds to a run and slows both alike, while a stall is paid
// every time; so an odd case that must cost about what the ordinary one does
// can be held to a few times the ordinary cost on any machine, fast or busy.
struct Costs
{
    double ordinaryMs = 0;
    double oddMs = 0;

    // True when the odd case stays within `times` the ordinary cost, plus a
    // few milliseconds for cases too cheap to time.
    bool OddWithin(double times) const;
};

// `prepare`, when given, is called untimed before each run, told whether the
// odd case comes next.
Costs CompareCosts(const std::function<void()> &ordinary, const std::function<void()> &odd, int rounds = 5,
                   const std::function<void(bool odd)> &prepare = {});

}

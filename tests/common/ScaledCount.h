#pragma once

namespace kiosktest {

// A count a test's work grows with (reads queued, passes, rounds), for this
// build: `release` in the Release build; under the sanitizers and the race
// checker `instrumented`, the smaller count that still shows the test's
// fault there, so that the test stays a few seconds of work in every build.
// The sanitizers' build (AddressSanitizer with UndefinedBehaviorSanitizer,
// unoptimised) runs a test's own work ten to fifty times slower than the
// Release build, the race checker's five to fifteen times.
int ScaledCount(int release, int instrumented);

// The same with a count of its own for the race checker, whose optimised
// code differs from the sanitizers' where the count is a depth: a test that
// nothing recurses takes, in each build, a count that a recursion of that
// build would overflow the stack with.
int ScaledCount(int release, int sanitizers, int raceChecker);

}

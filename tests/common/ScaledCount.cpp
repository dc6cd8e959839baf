/*
 * Picks one of a test's counts by the kind of build, which preprocessor definitions fix at compile
 * time.
 */
#include "ScaledCount.h"

namespace kiosktest {

namespace {

enum class TestBuild { Release, Sanitizers, RaceChecker };

// Told by the build's options (tests/CMakeLists.txt).
constexpr TestBuild kThisBuild =
#if defined(KIOSK_TEST_BUILD_SANITIZERS)
    TestBuild::Sanitizers;
#elif defined(KIOSK_TEST_BUILD_RACE_CHECKER)
    TestBuild::RaceChecker;
#else
    // A build with neither definition counts as Release.
    TestBuild::Release;
#endif

}

int ScaledCount(int release, int instrumented)
{
    // One instrumented count serves both the sanitizers and the race checker.
    return ScaledCount(release, instrumented, instrumented);
}

int ScaledCount(int release, int sanitizers, int raceChecker)
{
    switch (kThisBuild) {
    case TestBuild::Sanitizers:
        return sanitizers;
    case TestBuild::RaceChecker:
        return raceChecker;
    case TestBuild::Release:
        break;
    }
    return release;
}

}

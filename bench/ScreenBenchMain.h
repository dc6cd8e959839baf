#pragma once

#include "common/TestEnvironment.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <clocale>

namespace kioskbench {

// The main of a benchmark that draws screens offscreen: the tests' screen set-up,
// then every benchmark of the program.
inline int RunScreenBenchmarks(int argc, char **argv)
{
    kiosktest::prepareTestEnvironment();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}

#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// The end of a benchmark's main, once it has set up what its benchmarks read: runs the
// benchmarks the command line names (all by default).
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}

#pragma once
// Registers a benchmark the way every figure here is taken: wall-clock time in microseconds
// (or the time the benchmark reports itself, when only part of each pass counts), and a single
// pass in a smoke run.
#include "BenchData.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>

template <class Function>
benchmark::internal::Benchmark* AddBenchmark(const std::string& name, Function&& function,
                                             bool timedByItself = false) {
    benchmark::internal::Benchmark* added =
        benchmark::RegisterBenchmark(name.c_str(), std::forward<Function>(function));
    added->Unit(benchmark::kMicrosecond);
    if (timedByItself)
        added->UseManualTime();
    else
        added->UseRealTime();
    if (SmokeRun())
        added->Iterations(1);
    return added;
}

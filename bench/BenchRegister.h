// SPDX-License-Identifier: MIT
#pragma once
// Registers a benchmark the way every figure here is taken: wall-clock time in microseconds
// (or the time the benchmark reports itself, when only part of each pass counts, over a fixed
// number of passes), and a single pass in a smoke run.
#include "BenchData.h"

#include <benchmark/benchmark.h>
#include <string>
#include <utility>

// How many times a benchmark that times itself runs.
constexpr int kTimedByItselfRuns = 50;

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
    // A benchmark that times itself leaves its setup untimed, and the library runs it until the
    // timed part adds up: a closing of 12 µs after a window of a million rates made in 40 ms ran
    // for half an hour. Such a benchmark runs a fixed number of times instead.
    if (SmokeRun())
        added->Iterations(1);
    else if (timedByItself)
        added->Iterations(kTimedByItselfRuns);
    return added;
}

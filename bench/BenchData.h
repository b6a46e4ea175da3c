// SPDX-License-Identifier: MIT
#pragma once
// What the benchmarks work on: rate lists and record files of chosen sizes, made alike by
// every benchmark program, and the sizes to run at.
#include "RateList.h"

#include <string>
#include <vector>

// `count` rate list entries of about 30 GBK bytes each, all different.
CRateList RateEntries(int count);
// RateEntries(count) as a rate table file.
std::string EncodedRateEntries(int count);
// Record blocks, whole, up to about `bytes` bytes of GBK text.
std::string RecordText(long bytes);

// Writes bytes to a file, replacing it; raises a CFileException on failure.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Before a pass that is timed, leaves none of what the last pass touched in the processor's
// caches, as a user's command finds them. Without it a small size ran from the cache, its table
// and its list already there from the last pass, as no single command does: the growth from it
// to a size that fits in no cache was the cache's, not the work's. Files stay in the system's
// cache, and the allocator keeps what it keeps.
void EvictProcessorCaches();

// CORVEL_BENCH_SMOKE=1: every benchmark runs once at a tiny size, only to show it still works.
bool SmokeRun();
// The sizes for this run: `sizes` itself, or only `tiny` in a smoke run.
std::vector<long> SizesForRun(std::vector<long> sizes, long tiny);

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

// CORVEL_BENCH_SMOKE=1: every benchmark runs once at a tiny size, only to show it still works.
bool SmokeRun();
// The sizes for this run: `sizes` itself, or only `tiny` in a smoke run.
std::vector<long> SizesForRun(std::vector<long> sizes, long tiny);

// SPDX-License-Identifier: MIT
#include "BenchData.h"

#include "File.h"
#include "GbkText.h"
#include "RateTable.h"
#include "RecordText.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

// Makes the input of the benchmarks and moves whole files between memory and disk. Rate lists go
// from RateEntries through EncodeRateTable into a byte string, which callers store with
// WriteBytes, while record text is one formatted block repeated. The run's sizes depend on the
// environment, and the cache sweep keeps one buffer for the life of the process.
CRateList RateEntries(int count) {
    const std::string& tail = " 年利率 预设条目"_gbk.Bytes();
    CRateList entries;
    for (int i = 0; i < count; ++i) {
        std::string number = std::to_string(i);
        // Pads the number to seven digits, so 42 gives "0.035 0000042". The min keeps the unsigned
        // subtraction from wrapping round once a number is longer than seven digits.
        entries.push_back("0.035 " + std::string(7 - std::min<std::size_t>(7, number.size()), '0') +
                          number + tail);
    }
    return entries;
}

std::string EncodedRateEntries(int count) {
    StringWriter encoded;
    EncodeRateTable(RateEntries(count), encoded);
    return encoded.Bytes();
}

std::string RecordText(long bytes) {
    const GbkText record =
        RecordBlock(RecordFields{.principal = PrincipalText("10000"_gbk),
                                 .principalLabel = DigitLabel(5),
                                 .rate = RateText("0.035"_gbk),
                                 .time = TimeText(TimeWithUnit("1"_gbk, TimeUnit::Year)),
                                 .interest = "350.00"_gbk,
                                 .interestLabel = DigitLabel(3)});
    const std::string& block = record.Bytes();
    std::string text;
    text.reserve(static_cast<std::size_t>(bytes) + block.size());
    // The first block goes in before the size is tested, so the text is never empty: with blocks
    // of 300 bytes, a limit of 1000 gives 900 and a limit of 100 still gives 300.
    do
        text += block;
    while (static_cast<long>(text.size()) + static_cast<long>(block.size()) <= bytes);
    return text;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    file.Write(bytes.data(), bytes.size());
    file.Close();
}

std::string ReadBytes(const std::string& path) {
    CFile file(path, CFile::modeRead);
    std::string bytes(file.GetLength(), '\0');
    file.Read(bytes.data(), bytes.size());
    file.Close();
    return bytes;
}

bool SmokeRun() {
    const char* smoke = std::getenv("CORVEL_BENCH_SMOKE");
    // An unset variable gives null, which must be ruled out before strcmp reads it.
    return smoke && std::strcmp(smoke, "1") == 0;
}

std::vector<long> SizesForRun(std::vector<long> sizes, long tiny) {
    return SmokeRun() ? std::vector<long>{tiny} : sizes;
}

namespace {
// What the sweep read, kept so that the reading is not left out.
volatile long g_swept = 0;
} // namespace

void EvictProcessorCaches() {
    // Reading four times the last-level cache leaves none of the last pass in it. Read, not
    // written: dirty lines would be written back during the pass.
    static const std::vector<char> sweep = [] {
        // sysconf gives 0 or -1 where the size is not known; 32 MiB then stands in, making a sweep
        // of 128 MiB.
        const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
        return std::vector<char>(4 * static_cast<std::size_t>(cache > 0 ? cache : 32L << 20), 1);
    }();
    long read = 0;
    for (std::size_t at = 0; at < sweep.size(); at += 64)
        read += sweep[at];
    g_swept = read;
}

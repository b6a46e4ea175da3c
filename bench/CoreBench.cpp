// SPDX-License-Identifier: MIT
// In-process figures without windows, each with its floor:
//   number/TextToNumber against number/from_chars on the same strings,
//   number/FormatInterest against number/snprintf ("%.17g") on the same products,
//   ratetable/decode/N and ratetable/encode/N (a file of N entries) against
//   ratetable/rawread/N and ratetable/rawwrite/N of the same bytes, each pass with the
//   processor's caches emptied first.
#include "BenchData.h"
#include "BenchRegister.h"
#include "File.h"
#include "Interest.h"
#include "RateTable.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What users type into the three edits, and a few longer numbers.
const std::vector<std::string> kTyped = {
    "10000", "0.035", "1",         "2.5",         "123456.78",      "0.0275",
    "-3",    "1e6",   "3.5E-2",    "99999999.99", "0.000123456789", "12345678901234567890",
    "  42",  "7.125", "100000000", "0.1"};

// One iteration converts all 16 strings, so the figure is for the set, not for one number.
// FromCharsAll does the same, which keeps the two comparable.
void TextToNumberAll(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : kTyped)
            benchmark::DoNotOptimize(TextToNumber(text));
}

void FromCharsAll(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : kTyped) {
            // from_chars takes no leading space; TextToNumber skips it.
            const std::size_t begin = text.find_first_not_of(' ');
            // from_chars leaves its target unchanged when it fails, so the zero gives
            // DoNotOptimize a defined value in that case too.
            double value = 0;
            std::from_chars(text.data() + begin, text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
}

// Both formatting benchmarks call this before their timed loop, so they format the same doubles
// and parsing isn't counted. "10000", for example, becomes about 10000 * 0.035 * 3 = 1050.
std::vector<double> Products() {
    std::vector<double> products;
    for (const std::string& text : kTyped)
        products.push_back(TextToNumber(text) * 0.035 * 3);
    return products;
}

void FormatInterestAll(benchmark::State& state) {
    const std::vector<double> products = Products();
    for (auto _ : state)
        for (double product : products)
            benchmark::DoNotOptimize(FormatInterest(product));
}

void SnprintfAll(benchmark::State& state) {
    const std::vector<double> products = Products();
    for (auto _ : state)
        for (double product : products) {
            // The longest "%.17g" result for a double takes 24 characters: sign, 17 digits, point
            // and an exponent such as e-308. With the terminating null that is 25, so 32 is
            // enough.
            char text[32];
            benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.17g", product));
        }
}

// A file of `count` encoded entries in the scratch folder, written once per size.
std::string RateFile(const fs::path& folder, long count) {
    // The name holds only the count, so an existing file is taken to have the right contents. That
    // relies on main giving each process its own folder.
    const std::string path = (folder / ("list-" + std::to_string(count) + ".lilv")).string();
    if (!fs::exists(path))
        WriteBytes(path, EncodedRateEntries(static_cast<int>(count)));
    return path;
}

// Runs the passes of `state`, each with the processor's caches emptied first
// (EvictProcessorCaches), as a command reads or writes a table once, and times `pass` alone.
template <class Pass> void TimeFromEmptyCaches(benchmark::State& state, Pass&& pass) {
    for (auto _ : state) {
        EvictProcessorCaches();
        const auto start = std::chrono::steady_clock::now();
        pass();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void RegisterRateTable(const fs::path& folder) {
    for (long count : SizesForRun({1000, 100000, 1000000}, 100)) {
        const std::string size = "/" + std::to_string(count);
        const std::string path = RateFile(folder, count);
        const std::string written = (folder / "written.lilv").string();
        AddBenchmark(
            "ratetable/decode" + size,
            [path](benchmark::State& state) {
                TimeFromEmptyCaches(state, [&] {
                    CFile file(path, CFile::modeRead);
                    CRateList entries;
                    DecodeRateTable(file, entries);
                    file.Close();
                    benchmark::DoNotOptimize(entries.TextSize());
                });
            },
            true);
        AddBenchmark(
            "ratetable/rawread" + size,
            [path](benchmark::State& state) {
                TimeFromEmptyCaches(state,
                                    [&] { benchmark::DoNotOptimize(ReadBytes(path).data()); });
            },
            true);
        AddBenchmark(
            "ratetable/encode" + size,
            [count, written](benchmark::State& state) {
                const CRateList entries = RateEntries(static_cast<int>(count));
                TimeFromEmptyCaches(state, [&] {
                    CFile file(written, CFile::modeCreate | CFile::modeWrite);
                    EncodeRateTable(entries, file);
                    file.Close();
                });
            },
            true);
        AddBenchmark(
            "ratetable/rawwrite" + size,
            [path, written](benchmark::State& state) {
                const std::string bytes = ReadBytes(path);
                TimeFromEmptyCaches(state, [&] { WriteBytes(written, bytes); });
            },
            true);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv before any benchmark is run.
    benchmark::Initialize(&argc, argv);
    // The process id keeps programs running at the same time out of each other's files.
    const fs::path folder =
        fs::temp_directory_path() / ("corvel-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    AddBenchmark("number/TextToNumber", TextToNumberAll);
    AddBenchmark("number/from_chars", FromCharsAll);
    AddBenchmark("number/FormatInterest", FormatInterestAll);
    AddBenchmark("number/snprintf", SnprintfAll);
    RegisterRateTable(folder);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Must come after the run, since the registered lambdas open files in this folder.
    fs::remove_all(folder);
    return 0;
}

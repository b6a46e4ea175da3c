// SPDX-License-Identifier: MIT
// In-process figures through the real windows on Qt's offscreen platform, each with its floor:
//   window/open/N        the main window made and initialised with a rate list of N entries
//   window/close/N       closing it: the list written back
//   window/replace/N     "打开利率表" replacing a list of N entries with another of N
//                        (each of the three with the processor's caches emptied first)
//   record/open/KIB      "打开利息记录": from the command to the record manager ready to show
//   record/close/KIB     closing the record manager without an edit
//   record/save/KIB      saving it
//   record/floor/KIB     reading the same bytes, converting them and appending them into a bare
//                        QScintilla editor without wrapping
// With the arguments "peak KIND" it opens the record manager once on a large record file and
// prints "peak:record/KIND" with the whole program's peak resident memory (KiB), its resident
// memory before (KiB), the file's size (bytes), the time from the command to the manager shown
// and painted (ms), the floor's time for the same bytes (ms), the median of 20 times of typing
// one character at the end of the text and repainting (ms), the median of 5 times of saving it
// (ms) and of a raw write of its bytes with fsync (ms), the processor time the program took in the
// 3 s after the manager was shown (ms) and in 2 s left alone after the typing (ms):
//   records2, records50, records200   2, 50 and 200 MiB of record blocks
//   breaks                            5,000,000 lines, every one empty
//   line, lineN                       2 MiB, or N MiB, in one line
// With the arguments "opening KIB" it opens the record manager on KIB KiB of record blocks and
// prints how soon and how steadily its progress dialog answered the user (PrintOpening).
#include "BenchData.h"
#include "BenchModals.h"
#include "BenchRegister.h"
#include "Constants.h"
#include "File.h"
#include "Gbk.h"
#include "GbkText.h"
#include "OpenJieGuo.h"
#include "RateListKeeper.h"
#include "RateTable.h"
#include "RecordFiles.h"
#include "ResourceIds.h"
#include "TavoDlg.h"

#include "DialogWindow.h"
#include "TextEditorPlugin.h"

#include <QApplication>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A program folder whose rate list holds `count` entries; it becomes the working directory.
fs::path ProgramFolderWith(const fs::path& scratch, long count) {
    const fs::path folder = scratch / ("program-" + std::to_string(count));
    fs::create_directories(folder / "App");
    WriteBytes((folder / "App" / "ListData.lsd").string(),
               EncodedRateEntries(static_cast<int>(count)));
    return folder;
}

// `keeper` stands for the application's, which outlives the window.
std::unique_ptr<CTavoDlg> OpenMainWindow(const fs::path& folder, CRateListKeeper& keeper) {
    fs::current_path(folder);
    auto window = std::make_unique<CTavoDlg>(keeper);
    window->Create();
    return window;
}

void RegisterRateList(const fs::path& scratch, BenchModals& modals) {
    for (long count : SizesForRun({1000, 100000, 1000000}, 100)) {
        const std::string size = "/" + std::to_string(count);
        const fs::path folder = ProgramFolderWith(scratch, count);
        const std::string other = (scratch / ("other" + size.substr(1) + ".lilv")).string();
        WriteBytes(other, EncodedRateEntries(static_cast<int>(count)));
        AddBenchmark(
            "window/open" + size,
            [folder](benchmark::State& state) {
                for (auto _ : state) {
                    EvictProcessorCaches();
                    const auto start = Clock::now();
                    CRateListKeeper keeper;
                    auto window = OpenMainWindow(folder, keeper);
                    state.SetIterationTime(Seconds(start));
                }
            },
            true);
        AddBenchmark(
            "window/close" + size,
            [folder](benchmark::State& state) {
                for (auto _ : state) {
                    CRateListKeeper keeper;
                    auto window = OpenMainWindow(folder, keeper);
                    EvictProcessorCaches();
                    const auto start = Clock::now();
                    window->SendCommand(MainWindowId::Cancel);
                    state.SetIterationTime(Seconds(start));
                }
            },
            true);
        AddBenchmark(
            "window/replace" + size,
            [folder, other, &modals](benchmark::State& state) {
                for (auto _ : state) {
                    CRateListKeeper keeper;
                    auto window = OpenMainWindow(folder, keeper);
                    modals.ChooseFile(other);
                    EvictProcessorCaches();
                    const auto start = Clock::now();
                    window->SendCommand(MainWindowId::OpenRateTable);
                    state.SetIterationTime(Seconds(start));
                }
            },
            true);
    }
}

// Paints the widget and everything in it now, as the screen would show it; on the offscreen
// platform a repaint alone may paint nothing.
void Paint(QWidget& widget) {
    static_cast<void>(widget.grab());
}

// The floor of the record manager's opening: the same bytes read, converted and appended into a
// bare QScintilla editor without wrapping; with `show`, until it is shown and painted.
double FloorSeconds(const std::string& record, bool show) {
    QsciScintilla edit;
    edit.setUtf8(true);
    edit.resize(690, 480);
    const auto start = Clock::now();
    const std::string utf8 = GbkToUtf8(ReadBytes(record));
    edit.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    edit.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()),
                       utf8.data());
    edit.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    if (show) {
        edit.show();
        Paint(edit);
    }
    return Seconds(start);
}

// Times one command of the record manager opened on `record`; the manager is then closed.
auto TimeManagerCommand(const fs::path& folder, const std::string& record, BenchModals& modals,
                        RecordManagerId command) {
    return [folder, record, &modals, command](benchmark::State& state) {
        CRateListKeeper keeper;
        auto window = OpenMainWindow(folder, keeper);
        for (auto _ : state) {
            double seconds = 0;
            modals.ChooseFile(record);
            modals.DriveDialog<COpenJieGuo>([&](COpenJieGuo& manager) {
                const auto start = Clock::now();
                manager.SendCommand(command);
                seconds = Seconds(start);
                if (!manager.IsEnded())
                    manager.SendCommand(RecordManagerId::Cancel);
            });
            window->SendCommand(MainWindowId::OpenRecord);
            state.SetIterationTime(seconds);
        }
    };
}

void RegisterRecords(const fs::path& scratch, BenchModals& modals) {
    for (long kibibytes : SizesForRun({256, 1024, 2048}, 1)) {
        const std::string size = "/" + std::to_string(kibibytes);
        const fs::path folder = ProgramFolderWith(scratch, 5);
        const std::string record = (scratch / ("record" + size.substr(1) + ".tavo")).string();
        WriteBytes(record, RecordText(kibibytes << 10));
        AddBenchmark(
            "record/open" + size,
            [folder, record, &modals](benchmark::State& state) {
                CRateListKeeper keeper;
                auto window = OpenMainWindow(folder, keeper);
                for (auto _ : state) {
                    Clock::time_point start;
                    double seconds = 0;
                    modals.ChooseFile(record);
                    modals.DriveDialog<COpenJieGuo>([&](COpenJieGuo& manager) {
                        seconds = Seconds(start);
                        manager.SendCommand(RecordManagerId::Cancel);
                    });
                    start = Clock::now();
                    window->SendCommand(MainWindowId::OpenRecord);
                    state.SetIterationTime(seconds);
                }
            },
            true);
        // Closing takes microseconds and each pass first opens the manager for a second: a set
        // number of passes, where the library would ask for enough to fill half a second.
        for (const auto& [name, command] : {std::pair{"record/close", RecordManagerId::Cancel},
                                            std::pair{"record/save", RecordManagerId::Save}}) {
            benchmark::internal::Benchmark* added = AddBenchmark(
                name + size, TimeManagerCommand(folder, record, modals, command), true);
            if (!SmokeRun())
                added->Iterations(5);
        }
        AddBenchmark(
            "record/floor" + size,
            [record](benchmark::State& state) {
                for (auto _ : state)
                    state.SetIterationTime(FloorSeconds(record, false));
            },
            true);
    }
}

// A status line of /proc/self/status, in KiB.
long StatusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

std::string LargeRecordFile(const std::string& kind) {
    if (kind.rfind("records", 0) == 0)
        return RecordText(std::atol(kind.c_str() + 7) << 20);
    if (kind == "breaks")
        return std::string(5000000, '\n');
    // "line", or "lineN" for N MiB in one line.
    const long mebibytes = kind.size() > 4 ? std::atol(kind.c_str() + 4) : 2;
    std::string line;
    const std::string& word = "利率 0.035 "_gbk.Bytes();
    while (static_cast<long>(line.size() + word.size()) <= (mebibytes << 20))
        line += word;
    return line;
}

double Milliseconds(Clock::time_point since) {
    return Seconds(since) * 1000;
}

// The processor time the whole program took while its event loop ran `milliseconds` with
// nothing to do but what the windows do of themselves (ms).
double IdleProcessorMilliseconds(int milliseconds) {
    const auto processor = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
    };
    const double before = processor();
    QTest::qWait(milliseconds);
    return processor() - before;
}

// Writes `bytes` to `path` and makes them durable, as a save does, with nothing else.
double RawWriteMilliseconds(const std::string& path, const std::string& bytes) {
    const auto start = Clock::now();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t written = write(fd, bytes.data() + at, bytes.size() - at);
        if (written <= 0)
            break;
        at += static_cast<std::size_t>(written);
    }
    fsync(fd);
    close(fd);
    return Milliseconds(start);
}

double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const std::size_t half = figures.size() / 2;
    return figures.size() % 2 ? figures[half] : (figures[half - 1] + figures[half]) / 2;
}

// How many times the save and the raw write are timed.
constexpr int kSaves = 5;

void PrintPeak(const fs::path& scratch, const std::string& kind) {
    const fs::path folder = ProgramFolderWith(scratch, 5);
    const std::string record = (scratch / "large.tavo").string();
    std::size_t size = 0;
    {
        const std::string bytes = LargeRecordFile(kind);
        WriteBytes(record, bytes);
        size = bytes.size();
    }
    BenchModals modals;
    CRateListKeeper keeper;
    auto window = OpenMainWindow(folder, keeper);
    const long before = StatusKib("VmRSS:");
    double openMs = 0;
    double typeMs = 0;
    double saveMs = 0;
    double shownCpuMs = 0;
    double idleCpuMs = 0;
    const auto start = Clock::now();
    modals.ChooseFile(record);
    modals.DriveDialog<COpenJieGuo>([&](COpenJieGuo& manager) {
        manager.ShowWindow(true);
        Paint(manager.Window());
        openMs = Milliseconds(start);
        shownCpuMs = IdleProcessorMilliseconds(3000);
        QWidget& edit = manager.Window().ItemOrThrow(IdNumber(RecordManagerId::Text));
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
        Paint(manager.Window());
        std::vector<double> typing;
        for (int i = 0; i < 20; ++i) {
            const auto typed = Clock::now();
            QTest::keyClick(&edit, Qt::Key_X);
            Paint(manager.Window());
            typing.push_back(Milliseconds(typed));
        }
        typeMs = Median(typing);
        idleCpuMs = IdleProcessorMilliseconds(2000);
        // The machine may be shared: the median of a few saves, each after a key typed.
        std::vector<double> saving;
        for (int i = 0; i < kSaves; ++i) {
            QTest::keyClick(&edit, Qt::Key_X);
            const auto began = Clock::now();
            manager.SendCommand(RecordManagerId::Save);
            saving.push_back(Milliseconds(began));
        }
        saveMs = Median(saving);
        manager.SendCommand(RecordManagerId::Cancel);
    });
    window->SendCommand(MainWindowId::OpenRecord);
    const long peak = StatusKib("VmHWM:");
    window.reset();
    const double floorMs = FloorSeconds(record, true) * 1000;
    const std::string saved = ReadBytes(record);
    std::vector<double> raw;
    for (int i = 0; i < kSaves; ++i)
        raw.push_back(RawWriteMilliseconds((scratch / "raw.tavo").string(), saved));
    const double rawMs = Median(raw);
    std::printf("peak:record/%s %ld %ld %zu %.1f %.1f %.2f %.1f %.1f %.1f %.1f\n", kind.c_str(),
                peak, before, size, openMs, floorMs, typeMs, saveMs, rawMs, shownCpuMs, idleCpuMs);
}

// Opens the record manager on `kibibytes` KiB of records and prints "opening:record/KIB" with
// the time from the command to the first moment its progress dialog answered the user (ms),
// the longest time between two such moments up to the manager shown (ms), and the whole
// opening (ms).
void PrintOpening(const fs::path& scratch, long kibibytes) {
    const fs::path folder = ProgramFolderWith(scratch, 5);
    const std::string record = (scratch / "opening.tavo").string();
    WriteBytes(record, RecordText(kibibytes << 10));
    BenchModals modals;
    ProgressWatch watch;
    CRateListKeeper keeper;
    auto window = OpenMainWindow(folder, keeper);
    Clock::time_point start;
    Clock::time_point shown;
    modals.ChooseFile(record);
    modals.DriveDialog<COpenJieGuo>([&](COpenJieGuo& manager) {
        shown = Clock::now();
        manager.SendCommand(RecordManagerId::Cancel);
    });
    modals.WatchProgress(&watch);
    start = Clock::now();
    window->SendCommand(MainWindowId::OpenRecord);
    modals.WatchProgress(nullptr);
    const auto ms = [](Clock::duration span) {
        return std::chrono::duration<double, std::milli>(span).count();
    };
    double longest = 0;
    Clock::time_point last = watch.answers.empty() ? shown : watch.answers.front();
    watch.answers.push_back(shown);
    for (const Clock::time_point answer : watch.answers) {
        longest = std::max(longest, ms(answer - last));
        last = answer;
    }
    std::printf("opening:record/%ld %.1f %.1f %.1f\n", kibibytes, ms(watch.answers.front() - start),
                longest, ms(shown - start));
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    SetTextEditorFolder(CORVEL_EDITOR_FOLDER);
    const fs::path scratch =
        fs::temp_directory_path() / ("corvel-bench-windows-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    if (argc == 3 && (std::strcmp(argv[1], "peak") == 0 || std::strcmp(argv[1], "opening") == 0)) {
        if (argv[1][0] == 'p')
            PrintPeak(scratch, argv[2]);
        else
            PrintOpening(scratch, std::atol(argv[2]));
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(scratch);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    {
        BenchModals modals;
        RegisterRateList(scratch, modals);
        RegisterRecords(scratch, modals);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(scratch);
    return 0;
}

// SPDX-License-Identifier: MIT
// The windows go on answering while a long piece of work runs: the record manager's opening of
// a large text, its save, and the close of the version the save replaced, each with Qt's own
// progress dialog. A timer of no interval fires whenever the program's thread of windows runs
// its events; the longest stretch without one is how long the windows stopped answering.
#include "Gbk.h"
#include "MainWindowFixture.h"
#include "OpenJieGuo.h"
#include "ResourceIds.h"
#include "ScopedSystemCalls.h"
#include "TextEditor.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Longer than this and a user sees the window hang.
constexpr milliseconds kLongestSilence{100};

// The longest stretch, from its start on, in which the events were not run.
class Heartbeat {
public:
    Heartbeat() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Beat(); });
        m_timer.start(0);
    }

    milliseconds Longest() {
        Beat();
        return std::chrono::duration_cast<milliseconds>(m_longest);
    }

private:
    void Beat() {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    Clock::time_point m_last = Clock::now();
    Clock::duration m_longest{};
};

// About 16 MB of records: a save converts and writes them in some 60 pieces, an opening reads
// them in 16 pieces. Without stalls, the opening's longest silence grows with the text, about 1
// ms a megabyte (13 ms here, some 20 ms under the sanitizers on a loaded machine); with the
// stalling disk and engine below it is the first showing of the progress dialog, some 40 ms, or
// the 50 ms the opening waits for a slow engine before it lets the windows answer, so the size
// leaves a wide margin below the limit while any wait of the work's own length on this thread,
// or a stall, goes beyond it.
std::string LargeText() {
    const std::string line =
        Utf8ToGbk("第 1 条：本金：10000，利率：0.035，时间：1 年，利息：350.00\r\n");
    std::string text;
    while (text.size() < (16u << 20))
        text += line;
    return text;
}

std::atomic<bool> g_slowLastClose = false;
std::atomic<bool> g_slowlyClosed = false;

} // namespace

// The system's close, which this test program is linked to pass through (-Wl,--wrap=close): the
// file layer closes the version a save replaced through the system's own calls, which the seam
// of system calls does not reach. Closing a version that has lost its name gives its space
// back, which takes a while for a large file on a real disk: here it takes 300 ms for a file of
// a megabyte or more, whatever the folder's file system, while the test wants it. A small file
// that has lost its name (the record of saves in flight) closes at once, as it does on a disk.
extern "C" int __real_close(int fd);
extern "C" int __wrap_close(int fd) {
    struct stat info {};
    if (g_slowLastClose && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 0 &&
        info.st_size >= (1 << 20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        g_slowlyClosed = true;
    }
    return __real_close(fd);
}

namespace {

// A disk that takes a millisecond for every 64 KiB written, as a slow USB stick does, for the
// scope: the save of the large text lasts some 250 ms, long enough for the windows to need to
// answer meanwhile.
class SlowDisk : public ScopedSystemCalls {
public:
    SlowDisk() {
        Calls().write = [](int fd, const void* buffer, size_t count) {
            std::this_thread::sleep_for(std::chrono::microseconds(count / 64));
            return SystemCalls::System().write(fd, buffer, count);
        };
    }
};

// A disk that stalls for a quarter of a second on every eighth read, as one waking up or a
// network folder does, for the scope: the opening of the large text stalls twice, each time
// longer than the windows may stop answering, so the opening must wait for its reads without
// holding up their thread.
class StallingDisk : public ScopedSystemCalls {
public:
    static constexpr milliseconds kStall{250};

    StallingDisk() {
        s_reads = 0;
        Calls().read = [](int fd, void* buffer, size_t count) {
            if (++s_reads % 8 == 0)
                std::this_thread::sleep_for(kStall);
            return SystemCalls::System().read(fd, buffer, count);
        };
    }

private:
    static inline std::atomic<int> s_reads = 0;
};

// An editor engine that takes a quarter of a second over every eighth piece of a text it loads,
// as it does over a very large one (its index of lines grows by copying it whole), for the scope:
// the opening of the large text waits for it twice, each time longer than the windows may stop
// answering, so the opening must wait for the engine without holding up their thread. Counted as
// the stalling disk counts its reads, each of its stalls comes after the disk's, which shows the
// progress dialog, and while the next piece is read at once.
class StallingEngine {
public:
    static constexpr milliseconds kStall{250};

    StallingEngine() {
        s_pieces = 0;
        if (m_plugin)
            m_taking = static_cast<EngineTaking*>(dlsym(m_plugin, CORVEL_ENGINE_TAKING));
        if (!m_taking) {
            ADD_FAILURE() << "the editor plugin's " CORVEL_ENGINE_TAKING " was not found";
            return;
        }
        m_own = *m_taking;
        *m_taking = [](const std::function<int()>& take) {
            if (++s_pieces % 8 == 0)
                std::this_thread::sleep_for(kStall);
            return take();
        };
    }
    // How many times the engine stalled.
    static int Stalls() { return s_pieces / 8; }
    ~StallingEngine() {
        if (m_taking)
            *m_taking = m_own;
        if (m_plugin)
            dlclose(m_plugin);
    }
    StallingEngine(const StallingEngine&) = delete;
    StallingEngine& operator=(const StallingEngine&) = delete;

private:
    static inline std::atomic<int> s_pieces = 0;
    // The plugin that the opening of the small text loaded.
    void* m_plugin = dlopen(CORVEL_EDITOR_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    EngineTaking* m_taking = nullptr;
    EngineTaking m_own = nullptr;
};

// The last close of a version that lost its name is slow for the scope.
class SlowLastClose {
public:
    SlowLastClose() {
        g_slowlyClosed = false;
        g_slowLastClose = true;
    }
    ~SlowLastClose() { g_slowLastClose = false; }
    SlowLastClose(const SlowLastClose&) = delete;
    SlowLastClose& operator=(const SlowLastClose&) = delete;

    // Waits, five seconds at most, for that close; false if it never came.
    static bool Closed() {
        for (int i = 0; i < 500 && !g_slowlyClosed; ++i)
            std::this_thread::sleep_for(milliseconds(10));
        return g_slowlyClosed;
    }
};

class Answering : public MainWindowFixture {
protected:
    void SetUp() override {
        WriteList({});
        Open();
    }

    // Opens `name` in the record manager through the main window's menu, with Qt's own
    // progress dialog when `large`; `drive` must close the manager.
    void RunManager(const std::string& name, const std::function<void(COpenJieGuo&)>& drive,
                    bool large) {
        modals.ExpectChooserChoosing(folder.PathText(name));
        if (large)
            modals.ExpectRealProgress("正在打开 " + name + "……", true);
        modals.ExpectDialog<COpenJieGuo>(IDD_RECORD_MANAGER, drive);
        m_dialog->SendCommand(MainWindowId::OpenRecord);
        modals.VerifyDone();
    }
};

// The longest silences of one opening of a large text, its save and the close of the version it
// replaced.
struct Silences {
    milliseconds opening{};
    milliseconds saving{};
    bool Within() const { return opening <= kLongestSilence && saving <= kLongestSilence; }
};

// A machine busy with other work may hold up the thread now and then; a silence of the program's
// own comes back every time. So the measure is taken up to three times, and the quietest counts.
TEST_F(Answering, WhileALargeTextOpensAndIsSavedAndItsOldVersionCloses) {
    // A small file first, so that the engine's library is loaded before anything is timed.
    folder.Write("小.tavo", Utf8ToGbk("利率：0.035\r\n"));
    RunManager(
        "小.tavo", [](COpenJieGuo& manager) { manager.SendCommand(RecordManagerId::Cancel); },
        false);

    const std::string large = LargeText();
    Silences quietest{milliseconds::max(), milliseconds::max()};
    for (int attempt = 0; attempt < 3 && !quietest.Within(); ++attempt) {
        folder.Write("大.tavo", large);
        Silences silences;
        std::optional<StallingDisk> stallingDisk(std::in_place);
        std::optional<StallingEngine> stallingEngine(std::in_place);
        std::optional<Heartbeat> opening(std::in_place);
        RunManager(
            "大.tavo",
            [&](COpenJieGuo& manager) {
                silences.opening = opening->Longest();
                opening.reset();
                EXPECT_EQ(StallingEngine::Stalls(), 2) << "the engine stalled twice";
                stallingEngine.reset();
                stallingDisk.reset();
                manager.SetDlgItemText(RecordManagerId::Text,
                                       "X"_gbk + manager.GetDlgItemText(RecordManagerId::Text));
                manager.SendNotify(Notify::Change, RecordManagerId::Text);
                modals.ExpectRealProgress("正在保存 大.tavo……", false);
                const SlowLastClose slowClose;
                const SlowDisk slowDisk;
                Heartbeat saving;
                manager.SendCommand(RecordManagerId::Save);
                silences.saving = saving.Longest();
                EXPECT_TRUE(SlowLastClose::Closed()) << "the replaced version was closed";
                modals.VerifyDone();
                manager.SendCommand(RecordManagerId::Cancel);
                EXPECT_TRUE(manager.IsEnded());
            },
            true);
        EXPECT_TRUE(folder.Read("大.tavo") == "X" + large);
        std::cout << "longest silences: opening " << silences.opening.count() << " ms, saving "
                  << silences.saving.count() << " ms\n";
        if (std::max(silences.opening, silences.saving) <
            std::max(quietest.opening, quietest.saving))
            quietest = silences;
    }
    EXPECT_LE(quietest.opening, kLongestSilence) << "while the text opened";
    EXPECT_LE(quietest.saving, kLongestSilence)
        << "while the text was saved and its old version closed";
}

} // namespace

// SPDX-License-Identifier: MIT
// The program itself, as a process: it starts in its folder and ends when the system tells it
// to stop.
#include "ProgramFolder.h"
#include "RateListFiles.h"
#include "RateListKeeper.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Starts the program in `folder` with `arguments`; its standard error goes to `errors`. It shows
// its windows offscreen, or on the X display `xDisplay` when one is given.
pid_t StartProgram(const ProgramFolder& folder, std::vector<std::string> arguments = {},
                   const std::filesystem::path& errors = "/dev/null",
                   const std::string& xDisplay = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder.Path().c_str()) == 0 && errorFd >= 0 && dup2(errorFd, 2) == 2) {
            setenv("QT_QPA_PLATFORM", xDisplay.empty() ? "offscreen" : "xcb", 1);
            if (!xDisplay.empty())
                setenv("DISPLAY", xDisplay.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("LANG", "C", 1);
            unsetenv("LC_ALL");
            unsetenv("LC_MESSAGES");
            std::vector<char*> argv{const_cast<char*>(CORVEL_PROGRAM)};
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(CORVEL_PROGRAM, argv.data());
        }
        _exit(127);
    }
    return pid;
}

// Waits until `ready` holds or about ten seconds have passed.
template <class F> bool WaitFor(F&& ready) {
    for (int i = 0; i < 500; ++i) {
        if (ready())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Waits up to five seconds for `pid` to end, looking every millisecond so that the time it took
// can be told; its wait status, or none.
std::optional<int> WaitForEnd(pid_t pid) {
    for (int i = 0; i < 5000; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

// What the program said on its standard error, for a failure's message.
std::string ErrorsOf(const ProgramFolder& folder) {
    return folder.Exists("stderr.txt") ? folder.Read("stderr.txt") : "(no stderr.txt)";
}

// Whether `program` can be run from the search path.
bool Installed(const std::string& program) {
    std::istringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// An X server of the test's own (Xvfb, on the first free display), which the test may end as a
// desktop session's end or a crash ends one; and xdotool to type and find windows on it.
class PrivateXServer {
public:
    static bool Available() { return Installed("Xvfb") && Installed("xdotool"); }

    PrivateXServer() {
        // Servers started at once on the first free display may both take the same one: each
        // of the tests' servers takes a display of its own, held by a lock of the tests' own,
        // and moves on where another server of the machine has it.
        for (int number = kFirstDisplay; number < kFirstDisplay + 200 && m_display.empty();
             ++number) {
            const std::string held = "/tmp/corvel-test-display-" + std::to_string(number);
            m_lock = open(held.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
            if (m_lock >= 0 && flock(m_lock, LOCK_EX | LOCK_NB) == 0 && Start(number))
                m_display = ":" + std::to_string(number);
            else if (m_lock >= 0)
                close(m_lock);
        }
    }
    ~PrivateXServer() {
        End(SIGTERM);
        if (!m_display.empty())
            close(m_lock);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The display's name, empty when no server started.
    const std::string& Display() const { return m_display; }

    void End(int signal) {
        if (m_pid <= 0)
            return;
        kill(m_pid, signal);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        // A server killed leaves its display's lock and socket behind.
        if (signal == SIGKILL) {
            const std::string number = m_display.substr(1);
            unlink(("/tmp/.X11-unix/X" + number).c_str());
            unlink(("/tmp/.X" + number + "-lock").c_str());
        }
    }

    // Runs xdotool with `arguments` on this display; true when it succeeded. What it prints
    // goes to `output`, when given.
    bool Xdotool(std::vector<std::string> arguments, std::string* output = nullptr) const {
        int printed[2];
        if (pipe(printed) != 0)
            return false;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(printed[1], 1);
            close(printed[0]);
            // A window that closes while it is searched for is named on its error output.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 2);
            setenv("DISPLAY", m_display.c_str(), 1);
            // The windows' titles are UTF-8.
            setenv("LC_ALL", "C.UTF-8", 1);
            std::vector<char*> argv{const_cast<char*>("xdotool")};
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execvp("xdotool", argv.data());
            _exit(127);
        }
        close(printed[1]);
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = read(printed[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(got));
        close(printed[0]);
        if (output)
            *output = text;
        int status = 0;
        return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The program's windows that are shown, one a line: its id, a space and its title. Qt gives
    // a title to X in UTF-8 only, which xdotool's search by name does not match: titles are
    // compared here.
    std::string Windows() const {
        std::string ids;
        Xdotool({"search", "--onlyvisible", "--classname", "corvel"}, &ids);
        std::string windows;
        std::istringstream lines(ids);
        for (std::string id; std::getline(lines, id);) {
            std::string title;
            if (Xdotool({"getwindowname", id}, &title))
                windows += id + " " + title;
        }
        return windows;
    }
    // The id of the shown window titled `title`, or empty.
    std::string WindowTitled(const std::string& title) const {
        std::istringstream lines(Windows());
        for (std::string line; std::getline(lines, line);)
            if (line.substr(line.find(' ') + 1) == title)
                return line.substr(0, line.find(' '));
        return {};
    }
    bool Shows(const std::string& title) const { return !WindowTitled(title).empty(); }
    // Gives the window titled `title` the keyboard, as a click would (there is no window manager
    // to do it), and runs the xdotool `command` (keys, or text to type) in it.
    bool InWindow(const std::string& title, std::vector<std::string> command) const {
        const std::string id = WindowTitled(title);
        if (id.empty())
            return false;
        std::vector<std::string> arguments = {"windowfocus", "--sync", id};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return Xdotool(arguments);
    }

private:
    static constexpr int kFirstDisplay = 300;

    // Starts a server on display `number`; false when it did not start (another has it).
    bool Start(int number) {
        int ready[2];
        if (pipe(ready) != 0)
            return false;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            const std::string display = ":" + std::to_string(number);
            // Without -noreset, the server starts afresh whenever its last client leaves (the
            // test's xdotool), refusing the program's connection meanwhile.
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp",
                   "-noreset", "-screen", "0", "1024x768x24", nullptr);
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display's number and a line break once it takes connections,
        // and nothing when it ends first. It ends when the line break finds the pipe closed, so
        // the whole line is read.
        std::string written;
        char byte = 0;
        while (written.find('\n') == std::string::npos && read(ready[0], &byte, 1) == 1)
            written += byte;
        close(ready[0]);
        if (written.find('\n') != std::string::npos)
            return true;
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return false;
    }

    pid_t m_pid = -1;
    int m_lock = -1;
    std::string m_display;
};

// The system's request to stop ends the program as the end of a session does: a list that has
// not changed since it was loaded is not written, not even to put it in its shortest form.
TEST(ProgramProcess, ASignalToStopEndsTheProgramWithoutWritingAnUnchangedList) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        ProgramFolder folder;
        // An over-long prefix, which a write would put in its shortest form.
        const std::string list("\x01\x00\x00\x00\xFF\x03\x00"
                               "0.1",
                               10);
        folder.Write(CProgramFiles::kListFile, list);
        // The flag file turns from "1" to "0" once the main window is initialised.
        folder.Write(CProgramFiles::kFirstStartFlag, "1");
        const pid_t pid = StartProgram(folder);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(
            WaitFor([&] { return folder.Read(CProgramFiles::kFirstStartFlag).front() == '0'; }));
        kill(pid, signal);
        int status = 0;
        ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(folder.Read(CProgramFiles::kListFile), list);
    }
}

// A table named after "--" (as a file manager passes a name that begins with a dash) is opened,
// and its question waits for the user. The end of the session meanwhile ends the program within
// a second: the question counts as unanswered, so the list stays, and is not written.
TEST(ProgramProcess, TheSessionEndsWhileAQuestionIsOpenWithinASecondKeepingTheList) {
    ProgramFolder folder;
    const std::string list = EncodeRateList({"0.035 一年定期"});
    folder.Write(CProgramFiles::kListFile, list);
    folder.Write("-dash.lilv", EncodeRateList({"0.1 other", "0.2 more"}));
    folder.Write(CProgramFiles::kFirstStartFlag, "1");
    const std::filesystem::path errors = folder / "stderr.txt";
    const pid_t pid = StartProgram(folder, {"--", "-dash.lilv"}, errors);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(
        WaitFor([&] { return folder.Read(CProgramFiles::kFirstStartFlag).front() == '0'; }));
    // The question comes once the main window shows.
    std::this_thread::sleep_for(500ms);
    const auto asked = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folder.Read(CProgramFiles::kListFile), list);
    // Nothing of the program's own (its lines begin with its name); the desktop's opener may
    // have said why it found nothing to show the read-me with.
    EXPECT_EQ(folder.Read("stderr.txt").find("corvel:"), std::string::npos)
        << folder.Read("stderr.txt");
}

// A megabyte of text where the note of the last session's end should be once held the start
// for minutes, laying it out in a box, deaf to SIGTERM. It is now set aside unread, and a
// program at that point of its start ends within a second on SIGTERM, the list it has not
// changed as it was.
TEST(ProgramProcess, AnOversizedNoteAtStartStillLetsSIGTERMEndTheProgramKeepingTheList) {
    ProgramFolder folder;
    const std::string list = EncodeRateList({"0.035 一年定期"});
    folder.Write(CProgramFiles::kListFile, list);
    folder.Write(CProgramFiles::kSessionEndNote, std::string(1 << 20, 'a') + "\n");
    folder.Write(CProgramFiles::kFirstStartFlag, "1");
    const pid_t pid = StartProgram(folder);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(
        WaitFor([&] { return folder.Read(CProgramFiles::kFirstStartFlag).front() == '0'; }));
    // The note's box comes once the main window shows.
    std::this_thread::sleep_for(500ms);
    const auto told = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    const std::optional<int> status = WaitForEnd(pid);
    if (!status)
        kill(pid, SIGKILL);
    ASSERT_TRUE(status) << "still running 5 s after SIGTERM";
    const auto took = std::chrono::steady_clock::now() - told;
    std::printf("SIGTERM at a start that met an oversized note: ended in %.1f ms\n",
                std::chrono::duration<double, std::milli>(took).count());
    EXPECT_LT(took, 1s);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(folder.Read(CProgramFiles::kListFile), list);
}

// The presets of a session are kept also when the display goes first: an X server that ends
// before its programs (as some desktop sessions end) or crashes. The list is written as at a
// session's end before the toolkit ends the program.
TEST(ProgramProcess, ALostDisplayKeepsThePresetsAddedInTheSession) {
    if (!PrivateXServer::Available())
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian's xvfb and xdotool; "
                        "sh tools/setup-deps test installs them)";
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        ProgramFolder folder;
        folder.Write(CProgramFiles::kListFile, EncodeRateList({"0.035 一年定期"}));
        folder.Write(CProgramFiles::kFirstStartFlag, "0");
        folder.Write("table.lilv", EncodeRateList({"0.1 other", "0.2 more"}));
        PrivateXServer x;
        ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
        const pid_t pid = StartProgram(folder, {"table.lilv"}, folder / "stderr.txt", x.Display());
        ASSERT_GT(pid, 0);
        // Yes to the table's question replaces the list; then a preset is typed and added.
        ASSERT_TRUE(WaitFor([&] { return x.InWindow("提示", {"key", "y"}); })) << x.Windows();
        ASSERT_TRUE(WaitFor([&] { return !x.Shows("提示"); }));
        // From the principal, which has the focus, to the rate entry, and on to its button.
        // Enter in the rate entry then computes: once its box shows, the keys before it were
        // taken.
        ASSERT_TRUE(x.InWindow("Corvel V1.0", {"key", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"}));
        ASSERT_TRUE(x.Xdotool({"type", "0.05 added"}));
        ASSERT_TRUE(x.Xdotool({"key", "Tab", "space", "shift+Tab", "Return"}));
        ASSERT_TRUE(WaitFor([&] { return x.Shows("计算利息"); })) << x.Windows();
        x.End(signal);
        const std::optional<int> status = WaitForEnd(pid);
        if (!status)
            kill(pid, SIGKILL);
        ASSERT_TRUE(status) << "still running 5 s after its display ended";
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(folder.Read(CProgramFiles::kListFile),
                  EncodeRateList({"0.1 other", "0.2 more", "0.05 added"}));
        EXPECT_EQ(folder.Read("stderr.txt").find("corvel:"), std::string::npos)
            << folder.Read("stderr.txt");
    }
}

// SIGTERM ends the program at once whatever window is open, the window's question unanswered and
// its text not saved, and the list written when it has changed. The time each took is printed.
TEST(ProgramProcess, SIGTERMEndsTheProgramAtOnceWhateverWindowIsOpen) {
    if (!PrivateXServer::Available())
        GTEST_SKIP() << "needs Xvfb and xdotool (Debian's xvfb and xdotool; "
                        "sh tools/setup-deps test installs them)";
    const std::vector<std::string> list = {"0.035 一年定期"};
    const std::vector<std::string> table = {"0.1 other", "0.2 more"};
    const std::string manager = "records.tavo - 利息记录管理器";
    // The keys that open each window, from the main window or from the record manager.
    using Keys = std::vector<std::string>;
    const struct Case {
        const char* window;
        Keys keys;
        const char* title;
        bool fromManager;
    } kCases[] = {
        {"the record manager", {}, manager.c_str(), true},
        {"the record manager's find box", {"ctrl+f"}, "查找", true},
        {"the record manager's chooser", {"ctrl+o"}, "打开利息记录", true},
        {"a box", {"Return"}, "计算利息", false},
        {"a chooser", {"alt+f", "b"}, "利率表另存为", false},
    };
    for (const bool listChanged : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.window) + (listChanged ? ", the list changed" : ""));
            ProgramFolder folder;
            folder.Write(CProgramFiles::kListFile, EncodeRateList(list));
            folder.Write(CProgramFiles::kFirstStartFlag, "0");
            folder.Write("table.lilv", EncodeRateList(table));
            folder.Write("records.tavo", "records\r\n");
            PrivateXServer x;
            ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
            // A table given at the start replaces the list once the user says Yes; the record
            // manager is then opened from the menu.
            const pid_t pid = StartProgram(
                folder, {listChanged || !c.fromManager ? "table.lilv" : "records.tavo"},
                folder / "stderr.txt", x.Display());
            ASSERT_GT(pid, 0);
            if (listChanged || !c.fromManager) {
                ASSERT_TRUE(WaitFor([&] {
                    return x.InWindow("提示", {"key", listChanged ? "y" : "n"});
                })) << x.Windows()
                    << ErrorsOf(folder);
                ASSERT_TRUE(WaitFor([&] { return !x.Shows("提示"); }));
                if (c.fromManager) {
                    ASSERT_TRUE(x.InWindow("Corvel V1.0", {"key", "alt+f", "o"}));
                    ASSERT_TRUE(WaitFor([&] { return x.Shows("打开利息记录"); })) << x.Windows();
                    ASSERT_TRUE(x.InWindow("打开利息记录", {"type", "records.tavo"}));
                    ASSERT_TRUE(x.Xdotool({"key", "Return"}));
                }
            }
            if (!c.keys.empty()) {
                const std::string from = c.fromManager ? manager : "Corvel V1.0";
                Keys keys = {"key"};
                keys.insert(keys.end(), c.keys.begin(), c.keys.end());
                ASSERT_TRUE(WaitFor([&] { return x.Shows(from); })) << x.Windows();
                ASSERT_TRUE(x.InWindow(from, keys));
            }
            ASSERT_TRUE(WaitFor([&] { return x.Shows(c.title); }))
                << x.Windows() << ErrorsOf(folder);
            const auto told = std::chrono::steady_clock::now();
            kill(pid, SIGTERM);
            const std::optional<int> status = WaitForEnd(pid);
            if (!status)
                kill(pid, SIGKILL);
            ASSERT_TRUE(status) << "still running 5 s after SIGTERM";
            const auto took = std::chrono::steady_clock::now() - told;
            std::printf("SIGTERM with %s open%s: ended in %.1f ms\n", c.window,
                        listChanged ? ", the list changed" : "",
                        std::chrono::duration<double, std::milli>(took).count());
            EXPECT_LT(took, 1s);
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
                << "wait status " << *status << ", " << ErrorsOf(folder);
            EXPECT_EQ(folder.Read(CProgramFiles::kListFile),
                      EncodeRateList(listChanged ? table : list));
            EXPECT_EQ(folder.Read("records.tavo"), "records\r\n");
        }
    }
}

// A desktop or a script that passes something unexpected still gets the window: what the
// program does not take is named, one line each, and the program starts as usual.
TEST(ProgramProcess, ArgumentsItDoesNotTakeAreNamedAndTheProgramStarts) {
    ProgramFolder folder;
    folder.Write(CProgramFiles::kListFile, std::string("\0\0\0\0", 4));
    // The flag file turns from "1" to "0" once the main window is initialised.
    folder.Write(CProgramFiles::kFirstStartFlag, "1");
    const std::filesystem::path errors = folder / "stderr.txt";
    const pid_t pid = StartProgram(folder, {"-style", "fusion", "--no-such-option", "-x"}, errors);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] { return folder.Read(CProgramFiles::kFirstStartFlag).front() == '0'; }))
        << "the main window did not open";
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Qt may add lines of its own (a missing XDG_RUNTIME_DIR).
    std::string named;
    std::istringstream lines(folder.Read("stderr.txt"));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("corvel", 0) == 0)
            named += line + "\n";
    EXPECT_EQ(named, "corvel: argument '--no-such-option' ignored\n"
                     "corvel: argument '-x' ignored\n");
}

// --help tells where the presets live as it is for the way the program was started.
TEST(ProgramProcess, HelpSaysWhereThePresetsLive) {
    ProgramFolder folder;
    const std::filesystem::path output = folder / "help.txt";
    const std::string here = std::filesystem::current_path().string();
    for (const bool launched : {false, true}) {
        SCOPED_TRACE(launched);
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0 && dup2(fd, 1) == 1) {
                setenv("LANG", "C", 1);
                unsetenv("LC_ALL");
                unsetenv("LC_MESSAGES");
                if (launched)
                    setenv("CORVEL_LAUNCHED_FROM", "/somewhere", 1);
                else
                    unsetenv("CORVEL_LAUNCHED_FROM");
                execl(CORVEL_PROGRAM, CORVEL_PROGRAM, "--help", nullptr);
            }
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const std::string help = ReadBytes(output);
        EXPECT_EQ(help.find("~/.local/share/corvel") != std::string::npos, launched) << help;
        EXPECT_EQ(help.find("folder it is started in, here " + here + "/App") != std::string::npos,
                  !launched)
            << help;
    }
}

} // namespace

// The program itself, as a process: it starts in its folder and ends when the system tells it
// to stop.
#include "ProgramFolder.h"
#include "RateListFiles.h"
#include "RateListKeeper.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Starts the program in `folder` with `arguments`; its standard error goes to `errors`.
pid_t StartProgram(const ProgramFolder& folder, std::vector<std::string> arguments = {},
                   const std::filesystem::path& errors = "/dev/null") {
    const pid_t pid = fork();
    if (pid == 0) {
        const int errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder.Path().c_str()) == 0 && errorFd >= 0 && dup2(errorFd, 2) == 2) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
        folder.Write(CRateListKeeper::kListFile, list);
        // The flag file turns from "1" to "0" once the main window is initialised.
        folder.Write(CRateListKeeper::kFirstStartFlag, "1");
        const pid_t pid = StartProgram(folder);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(
            WaitFor([&] { return folder.Read(CRateListKeeper::kFirstStartFlag).front() == '0'; }));
        kill(pid, signal);
        int status = 0;
        ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(folder.Read(CRateListKeeper::kListFile), list);
    }
}

// A table named after "--" (as a file manager passes a name that begins with a dash) is opened,
// and its question waits for the user. The end of the session meanwhile ends the program within
// a second: the question counts as unanswered, so the list stays, and is not written.
TEST(ProgramProcess, TheSessionEndsWhileAQuestionIsOpenWithinASecondKeepingTheList) {
    ProgramFolder folder;
    const std::string list = EncodeRateList({"0.035 一年定期"});
    folder.Write(CRateListKeeper::kListFile, list);
    folder.Write("-dash.lilv", EncodeRateList({"0.1 other", "0.2 more"}));
    folder.Write(CRateListKeeper::kFirstStartFlag, "1");
    const std::filesystem::path errors = folder / "stderr.txt";
    const pid_t pid = StartProgram(folder, {"--", "-dash.lilv"}, errors);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(
        WaitFor([&] { return folder.Read(CRateListKeeper::kFirstStartFlag).front() == '0'; }));
    // The question comes once the main window shows.
    std::this_thread::sleep_for(500ms);
    const auto asked = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(folder.Read(CRateListKeeper::kListFile), list);
    // Nothing of the program's own (its lines begin with its name); the desktop's opener may
    // have said why it found nothing to show the read-me with.
    EXPECT_EQ(folder.Read("stderr.txt").find("corvel:"), std::string::npos)
        << folder.Read("stderr.txt");
}

// A desktop or a script that passes something unexpected still gets the window: what the
// program does not take is named, one line each, and the program starts as usual.
TEST(ProgramProcess, ArgumentsItDoesNotTakeAreNamedAndTheProgramStarts) {
    ProgramFolder folder;
    folder.Write(CRateListKeeper::kListFile, std::string("\0\0\0\0", 4));
    // The flag file turns from "1" to "0" once the main window is initialised.
    folder.Write(CRateListKeeper::kFirstStartFlag, "1");
    const std::filesystem::path errors = folder / "stderr.txt";
    const pid_t pid = StartProgram(folder, {"-style", "fusion", "--no-such-option", "-x"}, errors);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitFor([&] {
        return folder.Read(CRateListKeeper::kFirstStartFlag).front() == '0';
    })) << "the main window did not open";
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

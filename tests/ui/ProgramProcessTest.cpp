// The program itself, as a process: it starts in its folder and ends when the system tells it
// to stop.
#include "ProgramFolder.h"
#include "RateListFiles.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

pid_t StartProgram(const ProgramFolder& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.Path().c_str()) == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(CORVEL_PROGRAM, CORVEL_PROGRAM, nullptr);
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
        folder.Write("App/ListData.lsd", list);
        // The flag file turns from "1" to "0" once the main window is initialised.
        folder.Write("App/QiDong.init", "1");
        const pid_t pid = StartProgram(folder);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(WaitFor([&] { return folder.Read("App/QiDong.init").front() == '0'; }));
        kill(pid, signal);
        int status = 0;
        ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(folder.Read("App/ListData.lsd"), list);
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// Starts a program and prints, on one line, the milliseconds from its exec to the first Expose
// of a top-level window it made (the server asking for the first paint of a mapped window)
// and its resident memory in KiB one second later; then kills it. The X events are watched as
// they come, so nothing polls.
//
//   bench_startwatch [-C folder] program [arguments...]
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kGiveUpMs = 30000;

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bench_startwatch: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    const char* folder = nullptr;
    if (argc > 3 && std::strcmp(argv[1], "-C") == 0) {
        folder = argv[2];
        first = 3;
    }
    if (first >= argc)
        Fail("usage: bench_startwatch [-C folder] program [arguments...]");

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        Fail("cannot open the X display");
    const Window root = DefaultRootWindow(display);
    // New top-level windows are the root's children: their creation is told to the watcher.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        Fail("cannot fork");
    if (pid == 0) {
        if (folder && chdir(folder) != 0)
            _exit(126);
        execvp(argv[first], argv + first);
        _exit(127);
    }

    std::set<Window> windows;
    double milliseconds = -1;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (milliseconds < 0) {
        if (XPending(display) == 0) {
            if (poll(&connection, 1, kGiveUpMs) == 0)
                Fail("no window was painted in time");
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                Fail("the program ended before its window was painted");
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        const auto now = [&] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                             start)
                .count();
        };
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            const Window window = event.xcreatewindow.window;
            XSelectInput(display, window, ExposureMask);
            windows.insert(window);
            // A program that maps its window at once may have had its Expose before the
            // watcher asked for it; then the map, just seen, is the time.
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable)
                milliseconds = now();
        } else if (event.type == Expose && windows.count(event.xexpose.window)) {
            milliseconds = now();
        }
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long resident = ResidentKiB(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::printf("%.1f %ld\n", milliseconds, resident);
    return 0;
}

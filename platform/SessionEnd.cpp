// SPDX-License-Identifier: MIT
#include "SessionEnd.h"

#include "Application.h"
#include "FailureReporter.h"
#include "ModalHost.h"

#include <QApplication>
#include <QSessionManager>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// How long a signal waits for the main thread to take the end of the session. A main thread
// busy longer than that (a start that reads a large file, a box that lays out a long text)
// cannot save yet: the program then ends at once if it holds nothing unsaved, and otherwise
// waits until the main thread saves it.
constexpr std::chrono::milliseconds kGrace = 100ms;
// How often a waiting signal looks again whether something is still unsaved.
constexpr std::chrono::milliseconds kLookAgain = 10ms;
// How long the toolkit's own thread, which tells of a lost Wayland connection and ends the
// program when it returns, is held for the main thread to save.
constexpr std::chrono::milliseconds kLostDisplayHold = 3s;

CWinApp* g_pApp = nullptr;
QtMessageHandler g_qtMessages = nullptr;
int g_signalPipe[2] = {-1, -1};

// Whether the main thread has taken the end of the session, from then on the program's end is
// its own.
std::mutex g_endMutex;
std::condition_variable g_endTaken;
bool g_bEndTaken = false;

// Nothing can be shown or asked at the end of a session: a question counts as unanswered, a
// chooser as cancelled, and long work shows no progress. A progress dialog would run the event
// loop, in which the toolkit ends the program once it sees that the display is gone.
class QuietModalHost : public ModalHost {
public:
    MessageAnswer MessageBox(CDialog*, const GbkText&, const GbkText&, MessageStyle) override {
        return IDCANCEL;
    }
    int RunFileDialog(CFileDialog&) override { return IDCANCEL; }
    int RunDialog(CDialog&) override { return IDCANCEL; }
    bool ShellOpen(CDialog*, const std::filesystem::path&, int) override { return false; }
};

// The application's last moment to save, on the main thread.
void SaveForSessionEnd() {
    static bool saving = false;
    if (saving)
        return;
    saving = true;
    QuietModalHost quiet;
    const ScopedModalHost nothingShown(quiet);
    RunReportingFailuresToConsole([] { g_pApp->OnEndSession(); });
    saving = false;
}

// Makes the end of the session the main thread's; false when it is already.
bool TakeEnd() {
    const std::lock_guard lock(g_endMutex);
    if (g_bEndTaken)
        return false;
    g_bEndTaken = true;
    g_endTaken.notify_all();
    return true;
}

// On the main thread: saves and ends the program with `status`.
void EndSession(int status) {
    if (!TakeEnd())
        return;
    SaveForSessionEnd();
    std::_Exit(status);
}

// Asks the main thread to end the session, from another thread, and waits until it has taken
// the end: true then. False when it has not, after the grace, and nothing unsaved would be lost
// without it, or once `longest` has passed.
bool MainThreadTookEnd(int status, std::chrono::steady_clock::duration longest) {
    QMetaObject::invokeMethod(
        qApp, [status] { EndSession(status); }, Qt::QueuedConnection);
    const auto asked = std::chrono::steady_clock::now();
    std::unique_lock lock(g_endMutex);
    while (!g_endTaken.wait_for(lock, kLookAgain, [] { return g_bEndTaken; })) {
        const auto waited = std::chrono::steady_clock::now() - asked;
        if ((waited >= kGrace && !g_pApp->HoldsUnsavedWork()) || waited >= longest)
            return false;
    }
    return true;
}

void OnTerminateSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t sent = write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGHUP end the session through the main thread, where saving is safe; this thread
// waits for them so that a busy main thread does not keep the program from ending.
void WatchTerminateSignals() {
    char byte = 0;
    while (read(g_signalPipe[0], &byte, 1) != 1)
        if (errno != EINTR)
            return;
    if (!MainThreadTookEnd(0, std::chrono::steady_clock::duration::max()))
        std::_Exit(0);
}

void HandleTerminateSignals() {
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    std::thread(WatchTerminateSignals).detach();
    struct sigaction action = {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// What Qt's X11 and Wayland platforms say when the display's connection is gone, just before
// they end the program (with exit() or _exit(), in which nothing of the program's can run).
bool TellsOfLostDisplay(const QString& text) {
    static const QLatin1String kWords[] = {
        QLatin1String("The X11 connection broke"),
        QLatin1String("The Wayland connection broke"),
        QLatin1String("The Wayland connection experienced a fatal error"),
    };
    for (const QLatin1String words : kWords)
        if (text.startsWith(words))
            return true;
    return false;
}

// The message is the last moment the program has once the display is gone: it saves as at the
// end of a session before the toolkit ends it.
void SaveBeforeLostDisplayEnds(QtMsgType type, const QMessageLogContext& context,
                               const QString& text) {
    g_qtMessages(type, context, text);
    if (!qApp || !TellsOfLostDisplay(text))
        return;
    if (QThread::currentThread() == qApp->thread()) {
        SaveForSessionEnd();
        return;
    }
    // Told on the toolkit's own thread: the main thread saves and ends the program, and this
    // thread, which would end it when it returns, waits for that.
    if (MainThreadTookEnd(1, kLostDisplayHold))
        for (;;)
            std::this_thread::sleep_for(1h);
}

} // namespace

void HandleSessionEnd(CWinApp& app) {
    g_pApp = &app;
    HandleTerminateSignals();
    g_qtMessages = qInstallMessageHandler(SaveBeforeLostDisplayEnds);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest,
                     [](QSessionManager&) { SaveForSessionEnd(); });
}

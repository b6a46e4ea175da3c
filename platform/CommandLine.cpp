// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include "File.h"
#include "ToolkitTexts.h"

#include <QLibraryInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Set by the launcher, which starts the program in the user's own folder: the folder the
// launcher itself was started in.
constexpr const char* kLaunchedFrom = "CORVEL_LAUNCHED_FROM";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The language of messages, as the C library chooses the language of its own: the first of
// LC_ALL, LC_MESSAGES and LANG that is set decides.
const ToolkitTexts::CommandLineMessages& UserMessages() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (IsSet(name))
            return std::strncmp(std::getenv(name), "zh", 2) == 0
                       ? ToolkitTexts::kChineseCommandLine
                       : ToolkitTexts::kEnglishCommandLine;
    }
    return ToolkitTexts::kEnglishCommandLine;
}

// The platform named by -platform, kept to name it should it fail to start.
std::string g_platformOption;
// Set when the program, not the user, named Wayland as the platform.
bool g_waylandChosen = false;

// Qt takes a platform from QT_QPA_PLATFORM or from -platform (also spelt --platform); one
// named there may need no display at all (offscreen, vnc), so only Qt can tell.

bool NamesPlatform(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            g_platformOption =
                std::string(argv[i]) + (i + 1 < argc ? " " + std::string(argv[i + 1]) : "");
            return true;
        }
    }
    return IsSet("QT_QPA_PLATFORM");
}

// Qt's Wayland plugin is a package of its own (qt6-wayland), which a desktop without X needs.
bool HasWaylandPlugin() {
    const std::filesystem::path platforms =
        QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
    return NameTaken(platforms / "libqwayland-generic.so");
}

// What Qt was given to reach a display, as the user would set it.
std::string DisplaysGiven() {
    std::string given = g_platformOption;
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (IsSet(name) && !(g_waylandChosen && std::strcmp(name, "QT_QPA_PLATFORM") == 0))
            given += (given.empty() ? "" : ", ") + std::string(name) + "=" + std::getenv(name);
    }
    return given;
}

// Where the presets live depends on who started the program: the launcher starts it in the
// user's own folder and says so; otherwise it is the working folder.
void PrintUsage(const ToolkitTexts::CommandLineMessages& messages) {
    std::fputs(messages.usage, stdout);
    if (IsSet(kLaunchedFrom)) {
        std::fputs(messages.userFolder, stdout);
    } else {
        std::error_code failed;
        const std::filesystem::path folder = std::filesystem::current_path(failed);
        std::printf(messages.workingFolder, failed ? "." : folder.c_str());
    }
    std::fputs(messages.options, stdout);
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    const ToolkitTexts::CommandLineMessages& messages = UserMessages();
    // What follows "--" is a file name, whatever it looks like.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(messages);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Corvel %s\n", CORVEL_VERSION);
            return 0;
        }
    }
    if (NamesPlatform(argc, argv) || IsSet("DISPLAY"))
        return std::nullopt;
    if (!IsSet("WAYLAND_DISPLAY")) {
        std::fputs(messages.displayUnset, stderr);
        return 1;
    }
    // Wayland is the only way to the display: Qt, left to itself, may try X first unless the
    // session says it is Wayland's.
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    g_waylandChosen = true;
    return std::nullopt;
}

std::filesystem::path TakeFileArgument(int argc, char** argv) {
    std::filesystem::path file;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        // "--" ends the options, as everywhere: "corvel -- -dash.tavo" opens "-dash.tavo".
        if (options && std::strcmp(argv[i], "--") == 0) {
            options = false;
            continue;
        }
        if (file.empty() && (!options || argv[i][0] != '-') && argv[i][0] != '\0') {
            file = argv[i];
            // The launcher has left the folder a relative name was given in.
            if (file.is_relative() && IsSet(kLaunchedFrom))
                file = std::filesystem::path(std::getenv(kLaunchedFrom)) / file;
        } else {
            std::fprintf(stderr, UserMessages().ignoredArgument, argv[i]);
        }
    }
    return file;
}

std::optional<int> ShowLauncherFailure() {
    const char* failure = std::getenv("CORVEL_LAUNCHER_FAILURE");
    if (!failure || !*failure)
        return std::nullopt;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Corvel"), QString::fromUtf8(failure));
    box.setTextFormat(Qt::PlainText);
    box.addButton(QString::fromUtf8(UserMessages().ok), QMessageBox::AcceptRole);
    box.exec();
    return 1;
}

void EndWithoutDisplay() {
    const ToolkitTexts::CommandLineMessages& messages = UserMessages();
    if (g_waylandChosen && !HasWaylandPlugin())
        std::fputs(messages.waylandMissing, stderr);
    else
        std::fprintf(stderr, messages.displayFailed, DisplaysGiven().c_str());
    std::_Exit(1);
}

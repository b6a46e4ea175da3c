#include "CommandLine.h"

#include "ToolkitTexts.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Qt takes a platform from QT_QPA_PLATFORM or from -platform (also spelt --platform); one
// named there may need no display at all (offscreen, vnc), so only Qt can tell.
bool NamesPlatform(int argc, char** argv) {
    if (IsSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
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
    if (!NamesPlatform(argc, argv) && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::fputs(messages.displayUnset, stderr);
        return 1;
    }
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
    std::fputs(UserMessages().displayFailed, stderr);
    std::_Exit(1);
}

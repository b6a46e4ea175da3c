#include "CommandLine.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace {

struct Messages {
    const char* usage;
    const char* userFolder;    // started by the launcher, which gives each user a folder
    const char* workingFolder; // started directly; %s: the working folder
    const char* options;
    const char* ignoredArgument; // %s: the argument
    const char* displayUnset;    // neither DISPLAY nor WAYLAND_DISPLAY is set
    const char* displayFailed;   // Qt could not open the display it was given
    const char* ok;
};

const Messages kEnglish = {
    "Usage: corvel [QT-OPTION]... [FILE]\n"
    "       corvel --help | --version\n"
    "\n"
    "Corvel computes simple interest (principal x rate x time) in a window with a\n"
    "Chinese interface. Given a record file (.tavo), it opens it in its record\n"
    "manager; given a rate table (.lilv), it loads the table into its preset list.\n"
    "\n",
    "It keeps its preset rates and its first-start flag in the user's folder\n"
    "~/.local/share/corvel ($XDG_DATA_HOME/corvel when XDG_DATA_HOME is set);\n"
    "see corvel(1).\n",
    "It keeps its preset rates and its first-start flag in the App folder of the\n"
    "folder it is started in, here %s/App; see corvel(1).\n",
    "\n"
    "  --help      show this help and exit\n"
    "  --version   show the name and version and exit\n"
    "\n"
    "Qt's own options, such as -platform offscreen or -style fusion, go to Qt.\n",
    "corvel: argument '%s' ignored\n",
    "corvel: cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)\n",
    "corvel: cannot open a display (Qt could not start its platform plugin)\n",
    "OK",
};

const Messages kChinese = {
    "用法：corvel [Qt 选项]... [文件]\n"
    "      corvel --help | --version\n"
    "\n"
    "Corvel 在中文界面的窗口中计算单利（本金 × 利率 × 时间）。给出利息记录文件（.tavo）\n"
    "时，在利息记录管理器中打开它；给出利率表文件（.lilv）时，把它载入预设利率列表。\n"
    "\n",
    "预设利率表和首次启动标志保存在用户自己的文件夹 ~/.local/share/corvel 中（设置了\n"
    "XDG_DATA_HOME 时为 $XDG_DATA_HOME/corvel）；详见 man corvel。\n",
    "预设利率表和首次启动标志保存在启动时所在文件夹的 App 文件夹中，此处为 %s/App；\n"
    "详见 man corvel。\n",
    "\n"
    "  --help      显示本帮助并退出\n"
    "  --version   显示程序名称和版本并退出\n"
    "\n"
    "Qt 自身的选项（如 -platform offscreen、-style fusion）交给 Qt 处理。\n",
    "corvel：已忽略参数“%s”\n",
    "corvel：无法打开显示（DISPLAY 和 WAYLAND_DISPLAY 均未设置）\n",
    "corvel：无法打开显示（Qt 无法启动其平台插件）\n",
    "确定",
};

// Set by the launcher, which starts the program in the user's own folder: the folder the
// launcher itself was started in.
constexpr const char* kLaunchedFrom = "CORVEL_LAUNCHED_FROM";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The language of messages, as the C library chooses the language of its own: the first of
// LC_ALL, LC_MESSAGES and LANG that is set decides.
const Messages& UserMessages() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (IsSet(name))
            return std::strncmp(std::getenv(name), "zh", 2) == 0 ? kChinese : kEnglish;
    }
    return kEnglish;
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
void PrintUsage(const Messages& messages) {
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
    const Messages& messages = UserMessages();
    for (int i = 1; i < argc; ++i) {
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
    for (int i = 1; i < argc; ++i) {
        if (file.empty() && argv[i][0] != '-' && argv[i][0] != '\0') {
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

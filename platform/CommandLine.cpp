#include "CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Messages {
    const char* usage;
    const char* unknownOption;      // %s: the option
    const char* unexpectedArgument; // %s: the argument
    const char* tryHelp;
    const char* displayUnset;  // neither DISPLAY nor WAYLAND_DISPLAY is set
    const char* displayFailed; // Qt could not open the display it was given
};

const Messages kEnglish = {
    "Usage: corvel [QT-OPTION]...\n"
    "       corvel --help | --version\n"
    "\n"
    "Corvel computes simple interest (principal x rate x time) in a window with a\n"
    "Chinese interface. It keeps its preset rates and its first-start flag in the\n"
    "user's folder ~/.local/share/corvel; see corvel(1).\n"
    "\n"
    "  --help      show this help and exit\n"
    "  --version   show the name and version and exit\n"
    "\n"
    "Qt's own options, such as -platform offscreen or -style fusion, go to Qt.\n",
    "corvel: unknown option '%s'\n",
    "corvel: unexpected argument '%s'\n",
    "Try 'corvel --help' for more information.\n",
    "corvel: cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)\n",
    "corvel: cannot open a display (Qt could not start its platform plugin)\n",
};

const Messages kChinese = {
    "用法：corvel [Qt 选项]...\n"
    "      corvel --help | --version\n"
    "\n"
    "Corvel 在中文界面的窗口中计算单利（本金 × 利率 × 时间）。预设利率表和首次启动\n"
    "标志保存在用户自己的文件夹 ~/.local/share/corvel 中；详见 man corvel。\n"
    "\n"
    "  --help      显示本帮助并退出\n"
    "  --version   显示程序名称和版本并退出\n"
    "\n"
    "Qt 自身的选项（如 -platform offscreen、-style fusion）交给 Qt 处理。\n",
    "corvel：未知选项“%s”\n",
    "corvel：多余的参数“%s”\n",
    "请用“corvel --help”查看用法。\n",
    "corvel：无法打开显示（DISPLAY 和 WAYLAND_DISPLAY 均未设置）\n",
    "corvel：无法打开显示（Qt 无法启动其平台插件）\n",
};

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

} // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
    const Messages& messages = UserMessages();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(messages.usage, stdout);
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

std::optional<int> RejectLeftoverArguments(int argc, char** argv) {
    if (argc < 2)
        return std::nullopt;
    const Messages& messages = UserMessages();
    std::fprintf(stderr, argv[1][0] == '-' ? messages.unknownOption : messages.unexpectedArgument,
                 argv[1]);
    std::fputs(messages.tryHelp, stderr);
    return 2;
}

void EndWithoutDisplay() {
    std::fputs(UserMessages().displayFailed, stderr);
    std::_Exit(1);
}

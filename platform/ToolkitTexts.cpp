// SPDX-License-Identifier: MIT
#include "ToolkitTexts.h"

namespace ToolkitTexts {

// Holds the toolkit's fixed wording in two encodings. Labels, buttons and failure messages are GBK
// texts for windows, while the two command-line tables are plain UTF-8 strings for a terminal.
// Fixed words are returned by reference, so each literal must yield an object that outlives the
// call; messages built around an argument are returned by value.
const GbkText& LookInLabel() {
    return "查找范围："_gbk;
}

const GbkText& FileNameLabel() {
    return "文件名："_gbk;
}

const GbkText& FileTypeLabel() {
    return "文件类型："_gbk;
}

// The ampersand makes O the access key; the letter stands in parentheses because the Chinese word
// contains none.
const GbkText& OpenButton() {
    return "打开(&O)"_gbk;
}

const GbkText& SaveButton() {
    return "保存(&S)"_gbk;
}

const GbkText& YesButton() {
    return "是(&Y)"_gbk;
}

const GbkText& NoButton() {
    return "否(&N)"_gbk;
}

const GbkText& OkButton() {
    return "确定"_gbk;
}

const GbkText& CancelButton() {
    return "取消"_gbk;
}

// The reason comes last because CEditorPluginException cuts the message to 511 bytes: the 11
// two-byte characters here take 22, leaving at most 489 for it.
GbkText EditorPluginFailure(const GbkText& reason) {
    return "无法载入文本编辑组件："_gbk + reason;
}

GbkText NoProgramToOpen(const GbkText& path) {
    return "没有可以打开“"_gbk + path + "”的程序。"_gbk;
}

// Both arguments have the same type, so swapping them compiles but names the wrong file: the path
// goes inside the quotes, the opener after the colon.
GbkText OpenerMissing(const GbkText& path, const GbkText& opener) {
    return "无法打开“"_gbk + path + "”：找不到桌面的打开程序 "_gbk + opener + "。"_gbk;
}

// Entries fill CommandLineMessages by position. Adjacent literals join into one entry, so a lost
// comma would shift all later ones and leave `ok` null.
const CommandLineMessages kEnglishCommandLine = {
    "Usage: corvel [QT-OPTION]... [FILE]\n"
    "       corvel --help | --version\n"
    "\n"
    "Corvel computes simple interest (principal x rate x time) in a window with a\n"
    "Chinese interface. Given a record file (.tavo), it opens it in its record\n"
    "manager; given a rate table (.lilv), it asks whether the table's entries are\n"
    "to replace its preset list.\n"
    "\n",
    "It keeps its preset rates and its first-start flag in the user's folder\n"
    "~/.local/share/corvel ($XDG_DATA_HOME/corvel when XDG_DATA_HOME is set);\n"
    "see corvel(1).\n",
    "It keeps its preset rates and its first-start flag in the App folder of the\n"
    "folder it is started in, here %s/App; see corvel(1).\n",
    "\n"
    "  --help      show this help and exit\n"
    "  --version   show the name and version and exit\n"
    "  --          end of the options: what follows is a file name\n"
    "\n"
    "Qt's own options, such as -platform offscreen or -style fusion, go to Qt.\n",
    "corvel: argument '%s' ignored\n",
    "corvel: cannot open a display (DISPLAY and WAYLAND_DISPLAY are not set)\n",
    "corvel: cannot open a display (WAYLAND_DISPLAY is set, but Qt's Wayland plugin is not\n"
    "installed: Debian package qt6-wayland)\n",
    "corvel: cannot open a display (Qt could not start its platform plugin for %s)\n",
    "OK",
};

// Must keep the English table's order and its single %s in the same three entries.
const CommandLineMessages kChineseCommandLine = {
    "用法：corvel [Qt 选项]... [文件]\n"
    "      corvel --help | --version\n"
    "\n"
    "Corvel 在中文界面的窗口中计算单利（本金 × 利率 × 时间）。给出利息记录文件（.tavo）\n"
    "时，在利息记录管理器中打开它；给出利率表文件（.lilv）时，询问是否用其中的条目替换\n"
    "预设利率列表。\n"
    "\n",
    "预设利率表和首次启动标志保存在用户自己的文件夹 ~/.local/share/corvel 中（设置了\n"
    "XDG_DATA_HOME 时为 $XDG_DATA_HOME/corvel）；详见 man corvel。\n",
    "预设利率表和首次启动标志保存在启动时所在文件夹的 App 文件夹中，此处为 %s/App；\n"
    "详见 man corvel。\n",
    "\n"
    "  --help      显示本帮助并退出\n"
    "  --version   显示程序名称和版本并退出\n"
    "  --          选项到此结束：其后为文件名\n"
    "\n"
    "Qt 自身的选项（如 -platform offscreen、-style fusion）交给 Qt 处理。\n",
    "corvel：已忽略参数“%s”\n",
    "corvel：无法打开显示（DISPLAY 和 WAYLAND_DISPLAY 均未设置）\n",
    "corvel：无法打开显示（已设置 WAYLAND_DISPLAY，但未安装 Qt 的 Wayland 插件：Debian 软件包\n"
    "qt6-wayland）\n",
    "corvel：无法打开显示（Qt 无法为 %s 启动其平台插件）\n",
    "确定",
};

} // namespace ToolkitTexts

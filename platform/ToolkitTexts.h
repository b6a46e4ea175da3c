// SPDX-License-Identifier: MIT
#pragma once
// The words the toolkit says: the choosers' labels and buttons, the message boxes' buttons,
// its failures, and what the program answers on the command line before any window exists.
#include "GbkText.h"

namespace ToolkitTexts {

// The chooser's labels and buttons.
const GbkText& LookInLabel();
const GbkText& FileNameLabel();
const GbkText& FileTypeLabel();
const GbkText& OpenButton();
const GbkText& SaveButton();

// The buttons of message boxes and progress dialogs.
const GbkText& YesButton();
const GbkText& NoButton();
const GbkText& OkButton();
const GbkText& CancelButton();

// The text editor's engine could not be loaded, for `reason`.
GbkText EditorPluginFailure(const GbkText& reason);

// The desktop's opener found no program that opens the document at `path`.
GbkText NoProgramToOpen(const GbkText& path);
// The desktop's opener, the program `opener`, could not be started for the document at `path`.
GbkText OpenerMissing(const GbkText& path, const GbkText& opener);

// The command line's answers, in UTF-8 for the terminal, in the language of the user's locale.
struct CommandLineMessages {
    const char* usage;
    const char* userFolder;    // started by the launcher, which gives each user a folder
    const char* workingFolder; // started directly; %s: the working folder
    const char* options;
    const char* ignoredArgument; // %s: the argument
    const char* displayUnset;    // neither DISPLAY nor WAYLAND_DISPLAY is set
    const char* waylandMissing;  // WAYLAND_DISPLAY alone is set, Qt's Wayland plugin is absent
    const char* displayFailed;   // Qt could not open the display it was given; %s: which
    const char* ok;
};

extern const CommandLineMessages kEnglishCommandLine;
extern const CommandLineMessages kChineseCommandLine;

} // namespace ToolkitTexts

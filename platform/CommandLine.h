// SPDX-License-Identifier: MIT
#pragma once
// The program's command line: a file to open, or a request for its usage or its version; the
// toolkit's options (-platform, -style, ...) belong to the toolkit. Messages are in Chinese
// under a Chinese locale, in English otherwise.
#include <filesystem>
#include <optional>

// Before the toolkit starts: answers --help and --version, and makes sure there is a display
// to open. Returns the exit status when the program ends here.
std::optional<int> AnswerCommandLine(int argc, char** argv);

// After the toolkit has taken its own options out of argv: the first argument that is not an
// option is the file to open; after "--" every argument counts as a file name. Anything else
// left is named on standard error and set aside, so that a desktop or a script that passes
// something unexpected still gets the window.
std::filesystem::path TakeFileArgument(int argc, char** argv);

// After the toolkit has started: when the launcher could not prepare the user's folder, shows
// its one-line message in a stop box (started from a menu, nobody sees a terminal). Returns
// the exit status when the program ends here.
std::optional<int> ShowLauncherFailure();

// Ends the program, with status 1, when the toolkit found no display to open.
[[noreturn]] void EndWithoutDisplay();

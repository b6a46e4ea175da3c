// SPDX-License-Identifier: MIT
#pragma once
// Where a file chooser opens. Started in a folder of its own, the program's choosers open in its
// working folder, which each choice moves to the chosen file's folder. The launcher starts the
// program in the user's hidden program folder, which the user never chose: there the first
// chooser opens where the user was when they started the program (or in their documents folder,
// or home, when that was the program folder), and each later one in the folder of the last
// choice.
#include <filesystem>
#include <optional>

// Called once at start, in the folder the program was started in. The launcher names the folder
// it was itself started from in CORVEL_LAUNCHED_FROM; without it the choosers open in the
// working folder.
void TakeChooserStartFolder();

// The folder the next chooser opens in; none when it opens in the working folder.
std::optional<std::filesystem::path> NextChooserFolder();

// A chooser's choice made its folder the working folder: later choosers open there.
void ChooserFolderChosen();

// The folder the first chooser opens in when the launcher, started in `launchedFrom`, started the
// program in `programFolder`: `launchedFrom` unless it is not a folder or is the program folder or
// one inside it; else the user's documents folder, when there is one; else home.
std::filesystem::path FirstChooserFolder(const std::filesystem::path& launchedFrom,
                                         const std::filesystem::path& programFolder);

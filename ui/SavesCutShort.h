// SPDX-License-Identifier: MIT
#pragma once
// What the opening of a file the user chose does first about saves of that file that were cut
// short (the program killed, the power lost): the start does the same for every file.
#include <filesystem>

class CDialog;

// Clears or puts back what saves of the file `name` left, before anything reads it, and tells
// the user once, in the start's words, in a box over `owner`.
void RecoverSavesOf(const std::filesystem::path& name, CDialog& owner);

// SPDX-License-Identifier: MIT
#pragma once
// Rate list files for tests: made from UTF-8 entries, and read back as UTF-8 entries.
#include "ProgramFiles.h"

#include <filesystem>
#include <string>
#include <vector>

std::string EncodeRateList(const std::vector<std::string>& utf8Entries);
std::vector<std::string> DecodeRateList(const std::string& bytes);

// The names in `folder` under which the program kept aside a file called `name`: the name without
// its extension, a space, the date and time, a number in brackets when that name was taken, and
// the extension.
std::vector<std::string> KeptAside(const std::filesystem::path& folder,
                                   const std::string& name = CProgramFiles::kListFileName);

// How a box names the copy `name` kept in `folder`: by its name, and the folder in full.
std::string SavedAs(const std::filesystem::path& folder, const std::string& name);

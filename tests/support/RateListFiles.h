#pragma once
// Rate list files for tests: made from UTF-8 entries, and read back as UTF-8 entries.
#include "RateListKeeper.h"

#include <filesystem>
#include <string>
#include <vector>

std::string EncodeRateList(const std::vector<std::string>& utf8Entries);
std::vector<std::string> DecodeRateList(const std::string& bytes);

// The names in `folder` under which the program kept aside a file called `name`: the name, a
// dot, the date and time, and a number when that name was taken.
std::vector<std::string> KeptAside(const std::filesystem::path& folder,
                                   const std::string& name = CRateListKeeper::kListFileName);

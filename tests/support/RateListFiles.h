#pragma once
// Rate list files for tests: made from UTF-8 entries, and read back as UTF-8 entries.
#include <string>
#include <vector>

std::string EncodeRateList(const std::vector<std::string>& utf8Entries);
std::vector<std::string> DecodeRateList(const std::string& bytes);

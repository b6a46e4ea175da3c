#pragma once
// A rate table (".lilv") saved from the preset-rate list.
#include "RateList.h"

#include <filesystem>

// Writes `entries` as the rate table `name`, replacing what was there only once the table is
// wholly written.
void SaveRateTable(const std::filesystem::path& name, const CRateList& entries);

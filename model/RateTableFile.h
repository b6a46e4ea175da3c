// SPDX-License-Identifier: MIT
#pragma once
// A rate table (".lilv"): the preset-rate list saved as one, and one opened to replace the list.
#include "RateList.h"
#include "ShownWork.h"

#include <filesystem>
#include <functional>
#include <optional>

// Writes `entries` as the rate table `name`, replacing what was there only once the table is
// wholly written.
void SaveRateTable(const std::filesystem::path& name, const CRateList& entries);

// What becomes of a table that broke off while read (a write that ran out of disk): called
// while its failure is handled, with the entries read before the break, which are still the
// user's to take.
using TableCutShort = std::function<void(CRateList entriesBeforeBreak)>;

// The entries of the rate table `name`, read whole through what `show` makes, so that a broken
// table, or a read the user stops, leaves the list as it was. None when the read broke off,
// after `cutShort` was called. A failure to open or close the table is raised as it is.
std::optional<CRateList> OpenRateTable(const std::filesystem::path& name, const ShowRead& show,
                                       const TableCutShort& cutShort);

// SPDX-License-Identifier: MIT
#pragma once
// Parts of sentences that several windows say (res/Shared.cpp).
#include "GbkText.h"

#include <cstddef>
#include <filesystem>

namespace Texts::Phrases {

// `count` in decimal digits.
GbkText Number(std::size_t count);
// Where a file was copied: "已另存为“<name>”，位于文件夹“<folder>”中。".
GbkText SavedAs(const std::filesystem::path& aside);
// Who else wrote a file: "另一个窗口或其他程序".
const GbkText& SomeoneElse();
// The record file `name` was written by someone else `since` a moment the user knows of; that
// version went to `aside`, and the file now holds what the user saved (`nowHolds`).
GbkText RecordKeptAside(const GbkText& name, const GbkText& since,
                        const std::filesystem::path& aside, const GbkText& nowHolds);

} // namespace Texts::Phrases

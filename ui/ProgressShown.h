// SPDX-License-Identifier: MIT
#pragma once
// The model's long reads and writes shown as progress dialogs over a window.
#include "Progress.h"
#include "ShownWork.h"

class CDialog;

// Writes shown as "正在保存 <name>……", which cannot be cancelled, once they pass `shownFrom`
// bytes.
ShowWrite SavingProgressOver(CDialog* owner, std::uint64_t shownFrom);
// Reads shown as "正在打开 <name>……", which the user may cancel, once they pass `shownFrom`
// bytes.
ShowRead OpeningProgressOver(CDialog* owner, std::uint64_t shownFrom);

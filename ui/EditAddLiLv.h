// SPDX-License-Identifier: MIT
#pragma once
// The main window's rate entry: a click into it clears the placeholder.
#include "Controls.h"

// The placeholder is Texts::RatePlaceholder; moving into the entry with the keyboard keeps it.
class CEditAddLiLv : public CEdit {
public:
    void OnLButtonDown() override;
};

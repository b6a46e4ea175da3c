#pragma once
#include "Controls.h"

// The rate entry of the main window: a click into it clears the placeholder
// (Texts::RatePlaceholder); moving into it with the keyboard does not.
class CEditAddLiLv : public CEdit {
public:
    void OnLButtonDown() override;
};

#pragma once
#include "Controls.h"

#include <string>

// "请按 0.1 格式输入利率": what the rate entry shows until the user clicks into it.
const std::string& RatePlaceholder();

// The rate entry of the main window: a click into it clears the placeholder; moving into it
// with the keyboard does not.
class CEditAddLiLv : public CEdit {
public:
    void OnLButtonDown() override;
};

#pragma once
#include "Controls.h"

// The principal edit of the save-record dialog: a click into it hides the comma hint above it.
class CEditBenJin : public CEdit {
public:
    void OnLButtonDown() override;
};

#pragma once
#include "Controls.h"

// The interest edit of the save-record dialog: a click into it hides the comma hint below it.
class CEditJieGuo : public CEdit {
public:
    void OnLButtonDown() override;
};

#pragma once
#include "Controls.h"
#include "ResourceIds.h"

// The interest edit of the save-record dialog: a click into it hides the comma hint below it.
class CEditJieGuo : public CEditOf<SaveRecordId> {
public:
    void OnLButtonDown() override;
};

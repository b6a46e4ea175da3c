#pragma once
#include "Controls.h"
#include "ResourceIds.h"

// The principal edit of the save-record dialog: a click into it hides the comma hint above it.
class CEditBenJin : public CEditOf<SaveRecordId> {
public:
    void OnLButtonDown() override;
};

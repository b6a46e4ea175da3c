#pragma once
// The save-record dialog's principal and interest edits: a click into one hides its comma hint.
#include "Controls.h"
#include "ResourceIds.h"

// Told its hint by the save-record dialog's own IDs, so only that dialog can bind it.
class CHintHidingEdit : public CEditOf<SaveRecordId> {
public:
    explicit CHintHidingEdit(SaveRecordId hint) : m_hint(hint) {}

    void OnLButtonDown() override;

private:
    const SaveRecordId m_hint;
};

// SPDX-License-Identifier: MIT
#pragma once
// The save-record dialog's principal and interest edits: a click into one hides its comma hint.
#include "Controls.h"
#include "Dialog.h"
#include "ResourceIds.h"

// Typed by the save-record dialog's own IDs, so only that dialog can bind it; the click goes on
// to the edit's usual handling.
template <const SaveRecordId::Label& Hint> class CHintHidingEdit : public CEditOf<SaveRecordId> {
public:
    void OnLButtonDown() override { GetParent().ShowDlgItem(Hint, false); }
};

// The principal edit: its hint is above it.
using CEditBenJin = CHintHidingEdit<SaveRecordId::PrincipalHint>;
// The interest edit: its hint is below it.
using CEditJieGuo = CHintHidingEdit<SaveRecordId::InterestHint>;

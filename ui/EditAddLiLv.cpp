// SPDX-License-Identifier: MIT
#include "EditAddLiLv.h"

#include "Dialog.h"
#include "Texts.h"

// Empties the entry only while it holds exactly the placeholder, so a typed rate survives clicks.
void CEditAddLiLv::OnLButtonDown() {
    GetParent().UpdateData(true);
    if (GetWindowText() == Texts::RatePlaceholder())
        SetWindowText(GbkText());
}

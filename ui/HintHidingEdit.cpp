/*
 * A click hides the edit's hint through the parent dialog; nothing here shows it again.
 */
#include "HintHidingEdit.h"

#include "Dialog.h"

void CHintHidingEdit::OnLButtonDown() {
    GetParent().ShowDlgItem(m_hint, false);
}

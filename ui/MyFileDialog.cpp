// SPDX-License-Identifier: MIT
#include "MyFileDialog.h"

#include "Texts.h"

void CMyFileDialog::OnInitDone() {
    // A chooser of another look may lack either control; then it stays as it is.
    if (!HasControl(ChooserControl::AcceptButton) || !HasControl(ChooserControl::NameBox))
        return;
    SetControlText(ChooserControl::AcceptButton, Texts::AppendButton());
    SetControlReadOnly(ChooserControl::NameBox);
}

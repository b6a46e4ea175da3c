#include "MyFileDialog.h"

#include "Texts.h"

void CMyFileDialog::OnInitDone() {
    // A chooser of another look may lack either control; then it stays as it is.
    if (!HasControl(kChooserAcceptButton) || !HasControl(kChooserNameBox))
        return;
    SetControlText(kChooserAcceptButton, Texts::AppendButton());
    SetControlReadOnly(kChooserNameBox);
}

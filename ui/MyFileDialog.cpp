#include "MyFileDialog.h"

#include "Gbk.h"

void CMyFileDialog::OnInitDone() {
    // A chooser of another look may lack either control; then it stays as it is.
    if (!HasControl(kChooserAcceptButton) || !HasControl(kChooserNameBox))
        return;
    SetControlText(kChooserAcceptButton, "追加(&A)"_gbk);
    SetControlReadOnly(kChooserNameBox);
}

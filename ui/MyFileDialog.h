#pragma once
#include "FileDialog.h"

// The chooser for appending: its accept button says "追加(&A)" and its name box cannot be typed
// into, so the user picks an existing file from the list.
class CMyFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;

protected:
    void OnInitDone() override;
};

// SPDX-License-Identifier: MIT
#pragma once
// The chooser for appending a record: the user picks an existing file, never types a name.
#include "FileDialog.h"

// Its accept button says "追加(&A)" and its name box cannot be typed into.
class CMyFileDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;

protected:
    void OnInitDone() override;
};

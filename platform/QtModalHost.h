// SPDX-License-Identifier: MIT
#pragma once
// The real modal moments: Qt's message boxes, choosers and progress dialogs, and the desktop's
// opener.
#include "ModalHost.h"

class QtModalHost : public ModalHost {
public:
    MessageAnswer MessageBox(CDialog* owner, const GbkText& text, const GbkText& caption,
                             MessageStyle type) override;
    int RunFileDialog(CFileDialog& chooser) override;
    int RunDialog(CDialog& dialog) override;
    bool ShellOpen(CDialog* owner, const std::filesystem::path& path, int showCommand) override;
    std::unique_ptr<ProgressWindow> BeginProgress(CDialog* owner, const GbkText& text,
                                                  bool cancellable) override;
};

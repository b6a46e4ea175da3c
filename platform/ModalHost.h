// SPDX-License-Identifier: MIT
#pragma once
// Every modal moment of the program passes through the current host: message boxes, file
// choosers, nested dialogs, progress dialogs and the shell. The program uses the real one; a test
// puts its own in place for a scope and answers each moment itself.
#include "Constants.h"
#include "GbkText.h"

#include <filesystem>
#include <memory>

class CDialog;
class CFileDialog;
class ProgressWindow;

class ModalHost {
public:
    virtual ~ModalHost() = default;

    virtual MessageAnswer MessageBox(CDialog* owner, const GbkText& text, const GbkText& caption,
                                     MessageStyle type) = 0;
    // Runs a chooser; on IDOK it has accepted a file.
    virtual int RunFileDialog(CFileDialog& chooser) = 0;
    // Runs a dialog that was created and initialised; returns its end code.
    virtual int RunDialog(CDialog& dialog) = 0;
    // Asks the desktop to open a document that stands at `path` (ShellOpen, in Shell.h, hands
    // only such), named by its own bytes; false when it could not.
    virtual bool ShellOpen(CDialog* owner, const std::filesystem::path& path, int showCommand) = 0;
    // A progress dialog for long work, saying `text`. A host that shows none lets the work run
    // to its end.
    virtual std::unique_ptr<ProgressWindow> BeginProgress(CDialog* owner, const GbkText& text,
                                                          bool cancellable);

    static ModalHost& Current();
};

// Puts a host in place until the end of the scope.
class ScopedModalHost {
public:
    explicit ScopedModalHost(ModalHost& host);
    ~ScopedModalHost();
    ScopedModalHost(const ScopedModalHost&) = delete;
    ScopedModalHost& operator=(const ScopedModalHost&) = delete;

private:
    ModalHost* m_pPrevious;
};

#pragma once
// The benchmarks' answers to the windows' modal moments, in the order they come: a chooser
// accepts a given file, a nested dialog is driven by a given function. Any other moment (a
// message box, a failure report) means the figure is wrong, and stops the run.
#include "ModalHost.h"

#include <deque>
#include <functional>
#include <string>

class BenchModals : public ModalHost {
public:
    BenchModals();

    void ChooseFile(const std::string& path);
    // The next dialog, of class Window; `drive` must end it.
    template <class Window> void DriveDialog(std::function<void(Window&)> drive) {
        m_dialogs.push_back(
            [drive = std::move(drive)](CDialog& dialog) { drive(dynamic_cast<Window&>(dialog)); });
    }

    MessageAnswer MessageBox(CDialog* owner, const GbkText& text, const GbkText& caption,
                             MessageStyle type) override;
    int RunFileDialog(CFileDialog& chooser) override;
    int RunDialog(CDialog& dialog) override;
    bool ShellOpen(CDialog* owner, const std::filesystem::path& path, int showCommand) override;

private:
    std::deque<std::string> m_files;
    std::deque<std::function<void(CDialog&)>> m_dialogs;
    ScopedModalHost m_scope;
};

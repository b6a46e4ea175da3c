// SPDX-License-Identifier: MIT
#pragma once
// The benchmarks' answers to the windows' modal moments, in the order they come: a chooser
// accepts a given file, a nested dialog is driven by a given function. Any other moment (a
// message box, a failure report) means the figure is wrong, and stops the run.
#include "ModalHost.h"

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// When the progress dialogs of the work watched answered the user: at every step and every
// wait, the moments when its Cancel could be pressed.
struct ProgressWatch {
    std::vector<std::chrono::steady_clock::time_point> answers;
};

class BenchModals : public ModalHost {
public:
    BenchModals();

    void ChooseFile(const std::string& path);
    // Work that would show a progress dialog notes its answers into `watch`, until the next
    // call; without one it shows none.
    void WatchProgress(ProgressWatch* watch) { m_watch = watch; }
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
    std::unique_ptr<ProgressWindow> BeginProgress(CDialog* owner, const GbkText& text,
                                                  bool cancellable) override;

private:
    ProgressWatch* m_watch = nullptr;
    std::deque<std::string> m_files;
    std::deque<std::function<void(CDialog&)>> m_dialogs;
    ScopedModalHost m_scope;
};

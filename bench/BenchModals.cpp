// SPDX-License-Identifier: MIT
#include "BenchModals.h"

#include "Constants.h"
#include "Dialog.h"
#include "FileDialog.h"
#include "GbkText.h"
#include "Progress.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Answers modal calls from two first-in, first-out queues that a benchmark fills before it sends
// the command: paths for file choosers, functions for nested dialogs. A call with nothing queued
// ends the process here, and std::exit skips the destructors and cleanup of the callers' frames.
[[noreturn]] void Unexpected(const std::string& what) {
    std::fprintf(stderr, "benchmark stopped: unexpected %s\n", what.c_str());
    std::exit(1);
}

class WatchedProgress : public ProgressWindow {
public:
    explicit WatchedProgress(ProgressWatch& watch) : m_watch(watch) {}
    bool Step(std::uint64_t, std::uint64_t) override { return Wait(); }
    bool Wait() override {
        m_watch.answers.push_back(std::chrono::steady_clock::now());
        return true;
    }

private:
    // Held by reference, so the caller's watch must outlive the progress window.
    ProgressWatch& m_watch;
};

} // namespace

// m_scope is declared last, so the queues exist before it receives this object and are destroyed
// after it.
BenchModals::BenchModals() : m_scope(*this) {}

void BenchModals::ChooseFile(const std::string& path) {
    m_files.push_back(path);
}

MessageAnswer BenchModals::MessageBox(CDialog*, const GbkText& text, const GbkText& caption,
                                      MessageStyle) {
    Unexpected("message box \"" + GbkToUtf8(caption) + "\": " + GbkToUtf8(text));
}

int BenchModals::RunFileDialog(CFileDialog& chooser) {
    if (m_files.empty())
        Unexpected("file chooser");
    chooser.Accept(m_files.front());
    m_files.pop_front();
    return IDOK;
}

int BenchModals::RunDialog(CDialog& dialog) {
    if (m_dialogs.empty())
        Unexpected("dialog " + std::to_string(dialog.TemplateId()));
    // Taken off the queue before it runs, so a dialog opened from inside the function gets the
    // next entry and not this one again.
    const auto drive = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    drive(dialog);
    return dialog.EndCode();
}

bool BenchModals::ShellOpen(CDialog*, const std::filesystem::path& path, int) {
    Unexpected("shell open of " + path.native());
}

std::unique_ptr<ProgressWindow> BenchModals::BeginProgress(CDialog*, const GbkText&, bool) {
    if (!m_watch)
        return nullptr;
    return std::make_unique<WatchedProgress>(*m_watch);
}

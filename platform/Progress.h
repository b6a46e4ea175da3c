#pragma once
// Work that may take over half a second, shown the way desktop programs show it: a progress
// dialog over the window that asked, saying what is done to which file, while the windows go
// on repainting. Cancel is offered only where stopping loses nothing, such as opening a file.
#include <cstdint>
#include <memory>
#include <string>

class CDialog;

// The dialog behind a CProgress; the modal host makes it.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // The work has come to `done` of `total`; false once the user chose to cancel.
    virtual bool Step(std::uint64_t done, std::uint64_t total) = 0;
};

class CProgress {
public:
    enum class Cancel { Offered, NotOffered };

    // Work of `total` units; below `shownFrom` units it is too short to show and cannot be
    // cancelled.
    CProgress(CDialog* owner, const std::string& text, std::uint64_t total, std::uint64_t shownFrom,
              Cancel cancel);
    ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    // Reports the work done so far; false once the user chose to cancel. The work stops then
    // and leaves everything as it was.
    bool Step(std::uint64_t done);
    std::uint64_t Total() const { return m_total; }

private:
    std::unique_ptr<ProgressWindow> m_window;
    std::uint64_t m_total;
};

// SPDX-License-Identifier: MIT
#pragma once
// Work that may take over half a second, shown the way desktop programs show it: a progress
// dialog over the window that asked, saying what is done to which file, while the windows go
// on repainting. Cancel is offered only where stopping loses nothing, such as opening a file.
#include "ByteStream.h"
#include "GbkText.h"

#include <cstdint>
#include <memory>

class CDialog;

// The dialog behind a CProgress; the modal host makes it.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // The work has come to `done` of `total`; false once the user chose to cancel.
    virtual bool Step(std::uint64_t done, std::uint64_t total) = 0;
    // The work waits on something long that has no steps: the dialog shows now, if it has not,
    // and answers the user for a moment; false once the user chose to cancel.
    virtual bool Wait() = 0;
};

class CProgress {
public:
    enum class Cancel { Offered, NotOffered };
    // What stops work read through a CProgressReader once the user cancels; the dispatch
    // boundary ends the command there without a report.
    struct Cancelled {};

    // Work of `total` units; below `shownFrom` units it is too short to show and cannot be
    // cancelled.
    CProgress(CDialog* owner, const GbkText& text, std::uint64_t total, std::uint64_t shownFrom,
              Cancel cancel);
    ~CProgress();
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;

    // Reports the work done so far; false once the user chose to cancel. The work stops then
    // and leaves everything as it was.
    bool Step(std::uint64_t done);
    // Reports `count` more units done, as far as the whole; false once the user chose to cancel.
    bool Advance(std::uint64_t count);
    // Called again and again while the work waits on something long that has no steps (memory
    // being taken): the dialog shows at once, with its Cancel live; false once the user chose to
    // cancel.
    bool Wait();
    std::uint64_t Total() const { return m_total; }

private:
    std::unique_ptr<ProgressWindow> m_window;
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    bool m_bCancelled = false;
};

// Reads a file for a piece of work, stepping its progress with every byte read. Once the user
// cancels, the next read raises CProgress::Cancelled, so that the work stops wherever it is.
class CProgressReader : public ByteReader {
public:
    CProgressReader(ByteReader& file, CProgress& progress) : m_file(file), m_progress(progress) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    std::uint64_t ExpectedSize() const override { return m_file.ExpectedSize(); }
    GbkText NameForFailures() const override { return m_file.NameForFailures(); }

private:
    ByteReader& m_file;
    CProgress& m_progress;
};

// Writes for a piece of work that cannot be cancelled, stepping its progress with every byte
// written.
class CProgressWriter : public ByteWriter {
public:
    CProgressWriter(ByteWriter& file, CProgress& progress) : m_file(file), m_progress(progress) {}
    void Write(const void* buffer, std::size_t count) override;

private:
    ByteWriter& m_file;
    CProgress& m_progress;
};

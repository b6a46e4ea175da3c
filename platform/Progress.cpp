// SPDX-License-Identifier: MIT
#include "Progress.h"

#include "ModalHost.h"

#include <algorithm>

CProgress::CProgress(CDialog* owner, const GbkText& text, std::uint64_t total,
                     std::uint64_t shownFrom, Cancel cancel)
    : m_total(total) {
    // Without a window, Step and Wait answer true and the work runs through.
    if (total >= shownFrom)
        m_window = ModalHost::Current().BeginProgress(owner, text, cancel == Cancel::Offered);
}

CProgress::~CProgress() = default;

bool CProgress::Step(std::uint64_t done) {
    return !m_window || m_window->Step(done, m_total);
}

bool CProgress::Advance(std::uint64_t count) {
    // A step is shown only when the work came further: a file that grew while it was read goes
    // on past its whole.
    const std::uint64_t done = std::min(m_done + count, m_total);
    // With 90 of 100 done, 20 more clamp to 100 and show a step; another 5 stay at 100, so the
    // earlier answer is returned.
    if (done > m_done) {
        m_done = done;
        m_bCancelled = !Step(done);
    }
    return !m_bCancelled;
}

bool CProgress::Wait() {
    if (m_window && !m_bCancelled)
        m_bCancelled = !m_window->Wait();
    return !m_bCancelled;
}

std::size_t CProgressReader::Read(void* buffer, std::size_t count) {
    const std::size_t read = m_file.Read(buffer, count);
    if (!m_progress.Advance(read))
        throw CProgress::Cancelled();
    return read;
}

void CProgressWriter::Write(const void* buffer, std::size_t count) {
    // Counted only after the write, so one that throws leaves the progress where it was.
    m_file.Write(buffer, count);
    m_progress.Advance(count);
}

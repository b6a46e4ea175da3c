// SPDX-License-Identifier: MIT
// Appending: with O_APPEND, so another program's appends are never overwritten, and a failure
// cuts back only this write's own bytes.
#include "FileLayer.h"

#include "Failures.h"

#include <unistd.h>

using namespace FileLayer;

void CFile::Append(const void* buffer, std::size_t count) {
    struct stat info;
    if (Sys().fstat(m_fd, &info) != 0)
        Raise(m_strFullPath);
    const std::uint64_t before = static_cast<std::uint64_t>(info.st_size);
    if (Sys().setfl(m_fd, O_APPEND) != 0)
        Raise(m_strFullPath);
    // Noted with the old length, so that an append cut short (by a kill, or by a power loss
    // before its flush, which may keep part of it) is cut back at the next start.
    SaveInFlight inFlight;
    inFlight.Note(InFlight::kAppend,
                  {PathOfHandle(m_fd).native(), std::to_string(info.st_dev),
                   std::to_string(info.st_ino), std::to_string(before), std::to_string(count)});
    std::size_t written = 0;
    try {
        WriteAll(m_fd, buffer, count, m_strFullPath, written);
        if (Sys().fsync(m_fd) != 0)
            Raise(m_strFullPath);
        inFlight.End();
    } catch (const CFileException&) {
        // The file must not keep part of the new text, nor lose what another program appended
        // meanwhile; the failure itself goes on up.
        struct stat now;
        if (Sys().fstat(m_fd, &now) != 0)
            throw;
        if (static_cast<std::uint64_t>(now.st_size) != before + written ||
            (Sys().ftruncate(m_fd, static_cast<off_t>(before)) == 0 && Sys().fsync(m_fd) == 0))
            inFlight.End();
        throw;
    }
}

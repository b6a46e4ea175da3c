// Appending: with O_APPEND, so another program's appends are never overwritten, and a failure
// cuts back only this write's own bytes.
#include "FileLayer.h"

#include "Failures.h"

#include <unistd.h>

using namespace FileLayer;

void CFile::Append(const void* buffer, std::size_t count) {
    const std::uint64_t before = GetLength();
    if (Sys().setfl(m_fd, O_APPEND) != 0)
        Raise({});
    std::size_t written = 0;
    try {
        WriteAll(m_fd, buffer, count, m_strFullPath, written);
        if (Sys().fsync(m_fd) != 0)
            Raise(m_strFullPath);
    } catch (const CFileException&) {
        // The file must not keep part of the new text, nor lose what another program appended
        // meanwhile; the failure itself goes on up.
        struct stat info;
        if (Sys().fstat(m_fd, &info) == 0 &&
            static_cast<std::uint64_t>(info.st_size) == before + written)
            Sys().ftruncate(m_fd, static_cast<off_t>(before));
        throw;
    }
}

// SPDX-License-Identifier: MIT
// Checked opens of the program's files: only the regular file a name leads to under the link
// rule, opened through the handle that was checked; reads, writes and moves within it.
#include "FileLayer.h"

#include "Failures.h"

#include <unistd.h>

namespace FileLayer {

// Keeps `written` current after each store, so a caller that catches the exception still knows how
// many bytes went out. With a count of 10 and a first write that takes 4, the second pass offers
// the 6 bytes from offset 4.
void WriteAll(int fd, const void* buffer, std::size_t count, const fs::path& fullPath,
              std::size_t& written) {
    const char* at = static_cast<const char*>(buffer);
    written = 0;
    while (written < count) {
        const ssize_t stored = Sys().write(fd, at + written, count - written);
        if (stored < 0) {
            if (errno == EINTR)
                continue;
            Raise(fullPath);
        }
        // A write of nothing sets no errno and makes no progress, so it ends the loop as a full
        // disk instead of spinning.
        if (stored == 0)
            throw CFileException(CFileException::diskFull, -1, DisplayName(fullPath));
        written += static_cast<std::size_t>(stored);
    }
}

void WriteAll(int fd, const void* buffer, std::size_t count, const fs::path& fullPath) {
    std::size_t written = 0;
    WriteAll(fd, buffer, count, fullPath, written);
}

} // namespace FileLayer

using namespace FileLayer;

CFile::CFile(const fs::path& name, unsigned flags) {
    if (!Open(name, flags))
        Raise(name);
}

CFile::~CFile() {
    CloseQuietly();
}

// The handle is set to -1 as it is closed, so a second call, or the destructor after Close, does
// nothing. A failing close goes unreported.
void CFile::CloseQuietly() {
    if (m_fd >= 0)
        Sys().close(std::exchange(m_fd, -1));
}

bool CFile::Open(const fs::path& name, unsigned flags) {
    CloseQuietly();
    int osFlags = (flags & modeReadWrite) ? O_RDWR : (flags & modeWrite) ? O_WRONLY : O_RDONLY;
    if (flags & modeCreate)
        osFlags |= O_CREAT | O_TRUNC;
    // Worked out before the open, since looking up the working directory may change the errno that
    // the constructor reports on failure.
    m_strFullPath = FullPathOf(name);
    m_fd = OpenRegular(Sys(), name, osFlags, &m_nLengthAtOpen);
    return m_fd >= 0;
}

// Walks the name twice, and goes on only when both walks end at the same device and inode, so the
// trust judged on the second holds for the object the first one holds. The open goes through that
// object, not the name, so a rename in between cannot swap the file. It never creates one:
// modeCreate is not looked at.
bool CFile::OpenTrusted(const fs::path& name, unsigned flags) {
    CloseQuietly();
    Reached reached, looked;
    if (!Resolve(Sys(), name, true, false, reached))
        return false;
    // The folders above are only looked at: what cannot be looked at is not trusted.
    if (!Resolve(Look().Calls(), name, true, true, looked) || !looked.Exists() ||
        looked.info.st_dev != reached.info.st_dev || looked.info.st_ino != reached.info.st_ino ||
        !Trusted(looked))
        return false;
    const int osFlags = (flags & modeReadWrite) ? O_RDWR
                        : (flags & modeWrite)   ? O_WRONLY
                                                : O_RDONLY;
    m_strFullPath = FullPathOf(name);
    m_nLengthAtOpen = static_cast<std::uint64_t>(reached.info.st_size);
    m_fd = OpenReached(Sys(), reached, osFlags);
    return m_fd >= 0;
}

GbkText CFile::NameForFailures() const {
    return DisplayName(m_strFullPath);
}

// Loops over short reads, so a result below `count` means the end of the file: with 30 bytes left,
// asking for 100 returns 30, and the next call returns 0.
std::size_t CFile::Read(void* buffer, std::size_t count) {
    char* at = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        const ssize_t got = Sys().read(m_fd, at + total, count - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Raise(m_strFullPath);
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::string CFile::ReadAll() {
    std::string bytes;
    ReadToEnd(m_fd, m_strFullPath,
              [&](const char* piece, std::size_t size) { bytes.append(piece, size); });
    return bytes;
}

void CFile::Write(const void* buffer, std::size_t count) {
    WriteAll(m_fd, buffer, count, m_strFullPath);
}

// Asks for the size as it is now, whereas m_nLengthAtOpen keeps the one found at opening.
std::uint64_t CFile::GetLength() const {
    struct stat info;
    if (Sys().fstat(m_fd, &info) != 0)
        Raise(m_strFullPath);
    return static_cast<std::uint64_t>(info.st_size);
}

FileIdentity CFile::Identity() const {
    struct stat info;
    if (Sys().fstat(m_fd, &info) != 0)
        Raise(m_strFullPath);
    return IdentityOf(info);
}

void CFile::SeekToBegin() {
    if (Sys().lseek(m_fd, 0, SEEK_SET) < 0)
        Raise(m_strFullPath);
}

void CFile::Seek(std::int64_t offset, SeekPosition from) {
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (Sys().lseek(m_fd, static_cast<off_t>(offset), whence) < 0)
        Raise(m_strFullPath);
}

void CFile::Flush() {
    if (Sys().fsync(m_fd) != 0)
        Raise(m_strFullPath);
}

void CFile::Close() {
    // Cleared before the result is looked at, so that when this throws, the destructor does not
    // close the same number again, which may by then belong to another file.
    const int fd = std::exchange(m_fd, -1);
    if (Sys().close(fd) != 0)
        Raise(m_strFullPath);
}

std::optional<std::string> SystemFacts(const char* procFile) {
    const SystemCalls& sys = Look().Calls();
    const Handle file(sys, sys.open(procFile, O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0));
    if (file.Get() < 0)
        return std::nullopt;
    // The system makes the text as it is read, and gives no length beforehand.
    std::string facts;
    // A read that fails midway gives no value at all, not the text gathered so far.
    if (!ReadAll(sys, file.Get(),
                 [&](const char* piece, std::size_t size) { facts.append(piece, size); }))
        return std::nullopt;
    return facts;
}

#include "File.h"

#include "Failures.h"
#include "Gbk.h"
#include "Shell.h"
#include "SystemCalls.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <utility>

namespace {

SystemCalls& Sys() {
    return SystemCalls::Current();
}

[[noreturn]] void Raise(const std::string& name) {
    CFileException::ThrowOsError(errno, name);
}

// Writes all of `buffer`; a write that stores fewer bytes than asked and no error is a full
// disk, as the system gives no other reason.
void WriteAll(int fd, const void* buffer, std::size_t count, const std::string& fullPath) {
    const char* at = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t written = Sys().write(fd, at, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Raise(fullPath);
        }
        if (written == 0)
            throw CFileException(CFileException::diskFull, -1, fullPath);
        at += written;
        count -= static_cast<std::size_t>(written);
    }
}

} // namespace

bool FileExists(const std::string& name) {
    struct stat info;
    return stat(GbkToUtf8(name).c_str(), &info) == 0;
}

std::string FullPathOf(const std::string& name) {
    if (!name.empty() && name.front() == kPathSeparator)
        return name;
    std::string path = GetCurrentDirectory();
    if (path.empty() || path.back() != kPathSeparator)
        path += kPathSeparator;
    return path + name;
}

CFile::CFile(const std::string& name, unsigned flags) {
    m_fd = OpenDescriptor(name, flags);
    if (m_fd < 0)
        Raise(name);
}

CFile::~CFile() {
    if (m_fd >= 0)
        Sys().close(m_fd);
}

bool CFile::Open(const std::string& name, unsigned flags) {
    m_fd = OpenDescriptor(name, flags);
    return m_fd >= 0;
}

int CFile::OpenDescriptor(const std::string& name, unsigned flags) {
    int osFlags = (flags & modeReadWrite) ? O_RDWR : (flags & modeWrite) ? O_WRONLY : O_RDONLY;
    if (flags & modeCreate)
        osFlags |= O_CREAT | O_TRUNC;
    m_strFullPath = FullPathOf(name);
    const int fd = Sys().open(GbkToUtf8(name).c_str(), osFlags, 0666);
    if (fd < 0)
        return fd;
    // A folder opens for reading on this system, but it is no file of the program's.
    struct stat info;
    if (Sys().fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        Sys().close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

std::size_t CFile::Read(void* buffer, std::size_t count) {
    char* at = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        const ssize_t got = Sys().read(m_fd, at + total, count - total);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            Raise({});
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

void CFile::Write(const void* buffer, std::size_t count) {
    WriteAll(m_fd, buffer, count, m_strFullPath);
}

std::uint64_t CFile::GetLength() const {
    struct stat info;
    if (Sys().fstat(m_fd, &info) != 0)
        Raise({});
    return static_cast<std::uint64_t>(info.st_size);
}

void CFile::SeekToBegin() {
    if (Sys().lseek(m_fd, 0, SEEK_SET) < 0)
        Raise({});
}

std::uint64_t CFile::SeekToEnd() {
    const off_t end = Sys().lseek(m_fd, 0, SEEK_END);
    if (end < 0)
        Raise({});
    return static_cast<std::uint64_t>(end);
}

void CFile::Append(const void* buffer, std::size_t count) {
    const std::uint64_t end = SeekToEnd();
    try {
        WriteAll(m_fd, buffer, count, m_strFullPath);
        if (Sys().fsync(m_fd) != 0)
            Raise(m_strFullPath);
    } catch (const CFileException&) {
        // The file must not keep part of the new text; the failure itself goes on up.
        Sys().ftruncate(m_fd, static_cast<off_t>(end));
        throw;
    }
}

void CFile::Close() {
    const int fd = m_fd;
    m_fd = -1;
    if (Sys().close(fd) != 0)
        Raise({});
}

CReplaceFile::CReplaceFile(const std::string& name) : m_strFullPath(FullPathOf(name)) {
    m_target = GbkToUtf8(name);
    // A symbolic link is followed, so the file it names is what changes.
    char resolved[PATH_MAX];
    if (const ssize_t length = readlink(m_target.c_str(), resolved, sizeof resolved - 1);
        length > 0) {
        resolved[length] = '\0';
        const std::string link(resolved);
        const std::size_t slash = m_target.rfind('/');
        m_target = (link.front() == '/' || slash == std::string::npos)
                       ? link
                       : m_target.substr(0, slash + 1) + link;
    }
    // A file the user may not write stays as it is, although its folder would let us
    // replace it.
    struct stat info;
    const bool exists = stat(m_target.c_str(), &info) == 0;
    // Write bits are looked at too, since for the superuser access() always allows.
    if (exists && (S_ISDIR(info.st_mode) || (info.st_mode & 0222) == 0 ||
                   access(m_target.c_str(), W_OK) != 0)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
        Raise(name);
    }
    std::random_device random;
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temporary = m_target + ".corvel-" + std::to_string(random() % 1000000000u);
        m_fd = Sys().open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt > 100))
            Raise(name);
    }
    if (exists && Sys().fchmod(m_fd, info.st_mode & 07777) != 0) {
        const int error = errno;
        Discard();
        CFileException::ThrowOsError(error, name);
    }
}

CReplaceFile::~CReplaceFile() {
    Discard();
}

void CReplaceFile::Discard() {
    if (m_fd >= 0) {
        Sys().close(m_fd);
        Sys().unlink(m_temporary.c_str());
        m_fd = -1;
    }
}

void CReplaceFile::Write(const void* buffer, std::size_t count) {
    WriteAll(m_fd, buffer, count, m_strFullPath);
}

void CReplaceFile::Commit() {
    const int fd = std::exchange(m_fd, -1);
    int error = Sys().fsync(fd) == 0 ? 0 : errno;
    if (Sys().close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && Sys().rename(m_temporary.c_str(), m_target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        Sys().unlink(m_temporary.c_str());
        CFileException::ThrowOsError(error, m_strFullPath);
    }
}

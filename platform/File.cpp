// The rules every file of the program follows:
//
// 1. Only regular files are opened. Opens never wait (O_NONBLOCK), so a FIFO cannot hang the
//    program; a FIFO, device, socket or folder is refused as access denied.
// 2. Appending writes with O_APPEND, so another program's appends are never overwritten. A
//    failed append cuts the file back to its old length only while the file still ends where
//    this write left it.
// 3. A whole-file rewrite follows symbolic links to the end of their chain, so the links stay
//    links. It follows a link only when the link belongs to the program's user or to the owner
//    of what it points to, the rule the kernel applies in shared folders: a link planted by
//    someone else is refused.
// 4. A file without any write bit is never rewritten, also by the superuser.
// 5. The rewrite goes to a scratch file beside the target, renamed over it once wholly written
//    and flushed, when that keeps everything the user had: the target is new, or a regular file
//    with a single name whose owner, group and mode the scratch file can take, in a folder the
//    program may write. Otherwise it writes in place: the old bytes are kept, the space is
//    reserved first, and a failure puts the old bytes and length back.
// 6. Scratch files are named after their target with ".corvel-" and a number, and stay locked
//    while written; a start removes those whose writer is gone.
#include "File.h"

#include "Failures.h"
#include "Gbk.h"
#include "SystemCalls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kScratchMark = ".corvel-";
constexpr int kMaxLinks = 40;

SystemCalls& Sys() {
    return SystemCalls::Current();
}

[[noreturn]] void Raise(int error, const fs::path& name) {
    CFileException::ThrowOsError(error, name.empty() ? std::string() : DisplayName(name));
}

[[noreturn]] void Raise(const fs::path& name) {
    Raise(errno, name);
}

// Writes all of `buffer`, counting in `written` what was stored; a write that stores nothing
// and gives no error is a full disk, as the system gives no other reason.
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
        if (stored == 0)
            throw CFileException(CFileException::diskFull, -1, DisplayName(fullPath));
        written += static_cast<std::size_t>(stored);
    }
}

void WriteAll(int fd, const void* buffer, std::size_t count, const fs::path& fullPath) {
    std::size_t written = 0;
    WriteAll(fd, buffer, count, fullPath, written);
}

// The errno that refuses a file of this kind, or 0 for a regular file.
int RefusalOf(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
}

// Opens a regular file, never waiting on a FIFO or device; -1 with errno otherwise.
// `length`, when given, gets the file's length at the open.
int OpenRegular(const fs::path& name, int flags, mode_t mode = 0666,
                std::uint64_t* length = nullptr) {
    const int fd = Sys().open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY, mode);
    // A FIFO without a reader, or a socket, is refused like any file that is no regular one.
    if (fd < 0 && errno == ENXIO)
        errno = EACCES;
    if (fd < 0)
        return fd;
    struct stat info;
    const int refusal = Sys().fstat(fd, &info) != 0 ? errno : RefusalOf(info);
    if (refusal != 0) {
        Sys().close(fd);
        errno = refusal;
        return -1;
    }
    if (length)
        *length = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

// Where a link at `link` points, as a path usable from the working directory.
fs::path LinkTarget(const fs::path& link, const fs::path& name) {
    char buffer[PATH_MAX];
    const ssize_t length = Sys().readlink(link.c_str(), buffer, sizeof buffer);
    if (length < 0)
        Raise(name);
    if (static_cast<std::size_t>(length) >= sizeof buffer)
        Raise(ENAMETOOLONG, name);
    const fs::path target(std::string(buffer, static_cast<std::size_t>(length)));
    return target.is_absolute() ? target : link.parent_path() / target;
}

// Follows the links at `name` to the file they end in. `info` gets that file's status, and
// the result says whether it exists.
bool ResolveForWriting(const fs::path& name, fs::path& target, struct stat& info) {
    target = name;
    for (int links = 0;; ++links) {
        if (Sys().lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return false;
            Raise(name);
        }
        if (!S_ISLNK(info.st_mode))
            return true;
        if (links == kMaxLinks)
            Raise(ELOOP, name);
        const uid_t linkOwner = info.st_uid;
        const fs::path next = LinkTarget(target, name);
        struct stat pointed;
        const bool pointedExists = Sys().lstat(next.c_str(), &pointed) == 0;
        if (linkOwner != geteuid() && !(pointedExists && pointed.st_uid == linkOwner))
            Raise(EACCES, name);
        target = next;
    }
}

// All of a file from its start.
std::string ReadFromStart(int fd, const fs::path& fullPath) {
    if (Sys().lseek(fd, 0, SEEK_SET) < 0)
        Raise(fullPath);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = Sys().read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Raise(fullPath);
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// Puts a file's old bytes and length back after a failed rewrite in place. It is the last
// thing that can be done, so it goes on past a failure of its own: the first failure is the
// one reported.
void PutBack(int fd, std::string_view old) {
    const std::size_t length = old.size();
    if (Sys().lseek(fd, 0, SEEK_SET) < 0)
        return;
    while (!old.empty()) {
        const ssize_t stored = Sys().write(fd, old.data(), old.size());
        if (stored <= 0 && errno != EINTR)
            return;
        if (stored > 0)
            old.remove_prefix(static_cast<std::size_t>(stored));
    }
    Sys().ftruncate(fd, static_cast<off_t>(length));
    Sys().fsync(fd);
}

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// The moment a file is kept aside, as its new name tells it.
std::string AsideStamp() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return stamp;
}

// The `n`th name beside `name` for a file kept aside at `stamp`.
fs::path AsideName(const fs::path& name, const std::string& stamp, int n) {
    fs::path aside = name;
    aside += "." + stamp + (n == 0 ? "" : "-" + std::to_string(n));
    return aside;
}

// Copies the open file `from`, from its start, to the new file `to`, and flushes it. A failure
// to read names no file, one to write `fullPath`.
void CopyFile(int from, int to, const fs::path& fullPath) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = Sys().read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Raise({});
        if (got == 0)
            break;
        WriteAll(to, buffer, static_cast<std::size_t>(got), fullPath);
    }
    if (Sys().fsync(to) != 0)
        Raise(fullPath);
}

std::string ScratchSuffix() {
    thread_local std::mt19937 random(std::random_device{}());
    return std::string(kScratchMark) + std::to_string(random() % 1000000000u);
}

} // namespace

bool NameTaken(const fs::path& name) {
    struct stat info;
    return Sys().lstat(name.c_str(), &info) == 0;
}

fs::path GetCurrentDirectory() {
    char buffer[PATH_MAX];
    if (Sys().getcwd(buffer, sizeof buffer))
        return buffer;
    // Deeper than a path can name: a handle on the folder names it through /proc.
    const int fd = Sys().open(".", O_PATH | O_DIRECTORY, 0);
    if (fd < 0)
        Raise(fs::path("."));
    return fs::path("/proc/self/fd") / std::to_string(fd);
}

fs::path FullPathOf(const fs::path& name) {
    if (name.is_absolute())
        return name;
    char buffer[PATH_MAX];
    // Only for reports: a folder too deep to be named leaves the name as it was given.
    return Sys().getcwd(buffer, sizeof buffer) ? fs::path(buffer) / name : name;
}

std::string DisplayName(const fs::path& name) {
    return Utf8ToGbk(name.native());
}

CFile::CFile(const fs::path& name, unsigned flags) {
    if (!Open(name, flags))
        Raise(name);
}

CFile::~CFile() {
    CloseQuietly();
}

void CFile::CloseQuietly() {
    if (m_fd >= 0)
        Sys().close(std::exchange(m_fd, -1));
}

bool CFile::Open(const fs::path& name, unsigned flags) {
    CloseQuietly();
    int osFlags = (flags & modeReadWrite) ? O_RDWR : (flags & modeWrite) ? O_WRONLY : O_RDONLY;
    if (flags & modeCreate)
        osFlags |= O_CREAT | O_TRUNC;
    m_strFullPath = FullPathOf(name);
    m_fd = OpenRegular(name, osFlags, 0666, &m_nLengthAtOpen);
    return m_fd >= 0;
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

FileIdentity CFile::Identity() const {
    struct stat info;
    if (Sys().fstat(m_fd, &info) != 0)
        Raise({});
    return IdentityOf(info);
}

void CFile::SeekToBegin() {
    if (Sys().lseek(m_fd, 0, SEEK_SET) < 0)
        Raise({});
}

void CFile::Seek(std::int64_t offset, SeekPosition from) {
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    if (Sys().lseek(m_fd, static_cast<off_t>(offset), whence) < 0)
        Raise({});
}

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

void CFile::Close() {
    const int fd = std::exchange(m_fd, -1);
    if (Sys().close(fd) != 0)
        Raise({});
}

CReplaceFile::CReplaceFile(const fs::path& name) : m_strFullPath(FullPathOf(name)) {
    struct stat info;
    const bool exists = ResolveForWriting(name, m_target, info);
    if (exists) {
        if (const int refusal = RefusalOf(info))
            Raise(refusal, name);
        // Write bits are looked at too, since for the superuser access() always allows.
        if ((info.st_mode & 0222) == 0)
            Raise(EACCES, name);
        if (Sys().access(m_target.c_str(), W_OK) != 0)
            Raise(name);
    }
    const bool keepsEverything =
        !exists || (info.st_nlink == 1 && (info.st_uid == geteuid() || geteuid() == 0));
    if (keepsEverything && CreateScratch(name, exists ? &info : nullptr))
        return;
    if (!exists)
        Raise(name);
    // In place: opened now, so a file that cannot be written is reported before any work.
    m_bInPlace = true;
    m_fd = OpenRegular(m_target, O_RDWR);
    if (m_fd < 0)
        Raise(name);
}

bool CReplaceFile::CreateScratch(const fs::path& name, const struct stat* target) {
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_scratch = m_target;
        m_scratch += ScratchSuffix();
        m_fd = Sys().open(m_scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
        if (m_fd >= 0)
            break;
        // A folder the program may not write: the file itself may still be writable.
        if (target && (errno == EACCES || errno == EPERM || errno == EROFS))
            return false;
        if (errno != EEXIST || attempt > 100)
            Raise(name);
    }
    if (Sys().flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Discard();
        Raise(error, name);
    }
    if (!target)
        return true;
    int error = 0;
    if (Sys().fchmod(m_fd, target->st_mode & 07777) != 0)
        error = errno;
    else if (Sys().fchown(m_fd, target->st_uid, target->st_gid) != 0)
        error = errno;
    if (error == 0)
        return true;
    Discard();
    // An owner or group the scratch file cannot take is kept by writing in place.
    if (error == EPERM)
        return false;
    Raise(error, name);
}

CReplaceFile::~CReplaceFile() {
    Discard();
}

void CReplaceFile::Discard() {
    if (m_fd < 0)
        return;
    Sys().close(std::exchange(m_fd, -1));
    if (!m_bInPlace)
        Sys().unlink(m_scratch.c_str());
}

void CReplaceFile::Write(const void* buffer, std::size_t count) {
    if (m_bInPlace)
        m_inPlaceBytes.append(static_cast<const char*>(buffer), count);
    else
        WriteAll(m_fd, buffer, count, m_strFullPath);
}

void CReplaceFile::Commit() {
    if (m_bInPlace)
        return CommitInPlace();
    int error = Sys().fsync(m_fd) == 0 ? 0 : errno;
    if (Sys().close(std::exchange(m_fd, -1)) != 0 && error == 0)
        error = errno;
    if (error == 0 && Sys().rename(m_scratch.c_str(), m_target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        Sys().unlink(m_scratch.c_str());
        Raise(error, m_strFullPath);
    }
}

void CReplaceFile::CommitInPlace() {
    const std::string old = ReadFromStart(m_fd, m_strFullPath);
    const std::string& bytes = m_inPlaceBytes;
    try {
        if (bytes.size() > old.size() &&
            Sys().fallocate(m_fd, 0, static_cast<off_t>(bytes.size())) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS)
            Raise(m_strFullPath);
        if (Sys().lseek(m_fd, 0, SEEK_SET) < 0)
            Raise(m_strFullPath);
        WriteAll(m_fd, bytes.data(), bytes.size(), m_strFullPath);
        if (Sys().ftruncate(m_fd, static_cast<off_t>(bytes.size())) != 0 || Sys().fsync(m_fd) != 0)
            Raise(m_strFullPath);
    } catch (const CFileException&) {
        // The old bytes and length go back before the failure goes on up.
        PutBack(m_fd, old);
        throw;
    }
    if (Sys().close(std::exchange(m_fd, -1)) != 0)
        Raise(m_strFullPath);
}

bool FileHolds(const fs::path& name, std::string_view bytes) {
    CFileComparison comparison(name);
    comparison.Write(bytes.data(), bytes.size());
    return comparison.Holds();
}

// Only a look: whatever goes wrong here means "write", so it stays outside the calls a test
// makes fail, and the write that follows meets and reports any real failure.
CFileComparison::CFileComparison(const fs::path& name)
    : m_fd(SystemCalls::System().open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0)) {
    struct stat info;
    m_bSame = m_fd >= 0 && SystemCalls::System().fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
    if (m_bSame)
        m_identity = IdentityOf(info);
}

CFileComparison::~CFileComparison() {
    if (m_fd >= 0)
        SystemCalls::System().close(m_fd);
}

void CFileComparison::Write(const void* buffer, std::size_t count) {
    if (!m_bSame)
        return;
    m_held.resize(count);
    std::size_t got = 0;
    while (m_bSame && got < count) {
        const ssize_t n = SystemCalls::System().read(m_fd, m_held.data() + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        m_bSame = n > 0;
        got += m_bSame ? static_cast<std::size_t>(n) : 0;
    }
    m_bSame = m_bSame && (count == 0 || std::memcmp(m_held.data(), buffer, count) == 0);
}

bool CFileComparison::Holds() {
    if (!m_bSame)
        return false;
    // Nothing may follow what was written.
    char more;
    ssize_t n;
    do
        n = SystemCalls::System().read(m_fd, &more, 1);
    while (n < 0 && errno == EINTR);
    return n == 0;
}

fs::path MoveAside(const fs::path& name) {
    const std::string stamp = AsideStamp();
    fs::path aside;
    for (int n = 0;; ++n) {
        aside = AsideName(name, stamp, n);
        if (!NameTaken(aside))
            break;
    }
    if (Sys().rename(name.c_str(), aside.c_str()) != 0)
        Raise(FullPathOf(name));
    return aside;
}

fs::path KeepAside(const fs::path& name) {
    fs::path target;
    struct stat info;
    if (!ResolveForWriting(name, target, info))
        return {};
    if (!S_ISREG(info.st_mode))
        return MoveAside(target);
    const fs::path fullPath = FullPathOf(name);
    const int from = OpenRegular(target, O_RDONLY);
    if (from < 0)
        Raise(name);
    const std::string stamp = AsideStamp();
    fs::path aside;
    int to = -1;
    for (int n = 0; to < 0; ++n) {
        aside = AsideName(target, stamp, n);
        // A taken name is never written over, whatever stands there.
        to = Sys().open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                        info.st_mode & 0666);
        if (to < 0 && errno != EEXIST) {
            const int error = errno;
            Sys().close(from);
            Raise(error, fullPath);
        }
    }
    try {
        CopyFile(from, to, fullPath);
        if (Sys().close(std::exchange(to, -1)) != 0)
            Raise(fullPath);
    } catch (const CFileException&) {
        // No part of a copy stays; the failure itself goes on up.
        if (to >= 0)
            Sys().close(to);
        Sys().unlink(aside.c_str());
        Sys().close(from);
        throw;
    }
    Sys().close(from);
    return aside;
}

void RemoveStaleScratchFiles(const fs::path& target) {
    const std::string prefix = target.filename().native() + std::string(kScratchMark);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().native();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        // Only the program's own, and only when no writer holds its lock.
        const int fd = Sys().open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
        if (fd < 0)
            continue;
        struct stat info;
        if (Sys().fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
            Sys().flock(fd, LOCK_EX | LOCK_NB) == 0)
            Sys().unlink(entry.path().c_str());
        Sys().close(fd);
    }
}

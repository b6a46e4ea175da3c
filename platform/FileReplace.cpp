// Rewriting a file whole: through a scratch file renamed over it once wholly written, keeping
// the target's owner, group, extended attributes and ACL, or in place through the handle that
// was checked when a scratch file could not keep them.
#include "FileLayer.h"

#include "Failures.h"

#include <algorithm>
#include <cstring>
#include <linux/fs.h>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace FileLayer {

std::string ScratchName(const std::string& leaf) {
    thread_local std::mt19937 random(std::random_device{}());
    return leaf + std::string(kScratchMark) + std::to_string(random() % 1000000000u);
}

namespace {

// The most an in-place rewrite holds in memory of the old file, and of the new bytes.
constexpr std::uint64_t kInPlaceLimit = std::uint64_t{128} << 20;
constexpr const char* kAclName = "system.posix_acl_access";

// The mode a new file gets: what a plain creation would give. Read while the program starts
// with one thread, as the umask can only be read by setting it.
const mode_t kNewFileMode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}();

std::string ReadFromStart(int fd, const fs::path& fullPath) {
    if (Sys().lseek(fd, 0, SEEK_SET) < 0)
        Raise(fullPath);
    std::string bytes;
    ReadToEnd(fd, fullPath, [&](const char* piece, std::size_t size) {
        bytes.append(piece, size);
        if (bytes.size() > kInPlaceLimit)
            Raise(ENOMEM, fullPath);
    });
    return bytes;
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

int AclTag(const std::string& acl, std::size_t at) {
    return static_cast<unsigned char>(acl[at]) | static_cast<unsigned char>(acl[at + 1]) << 8;
}

// An ACL (system.posix_acl_access) that grants nothing beyond its owner's read and write until
// the mode is set: the named entries stay, the mask and the others' entry are cleared, and the
// mode set before the rename gives back the owner's, the mask's and the others' permissions.
std::string NarrowedAcl(std::string acl) {
    constexpr std::size_t kHeader = 4, kEntry = 8;
    constexpr int kUserObj = 0x01, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
    bool hasMask = false;
    for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry)
        hasMask = hasMask || AclTag(acl, at) == kMask;
    for (std::size_t at = kHeader; at + kEntry <= acl.size(); at += kEntry) {
        const int tag = AclTag(acl, at);
        if (tag == kUserObj || tag == kMask || tag == kOther || (tag == kGroupObj && !hasMask)) {
            acl[at + 2] = static_cast<char>(tag == kUserObj ? 6 : 0);
            acl[at + 3] = 0;
        }
    }
    return acl;
}

} // namespace

} // namespace FileLayer

using namespace FileLayer;

CReplaceFile::CReplaceFile(const fs::path& name)
    : m_strName(name), m_strFullPath(FullPathOf(name)) {
    Reached target;
    if (!Resolve(Sys(), name, true, true, target))
        Raise(name);
    m_bExisted = target.Exists();
    m_checked = target.info;
    if (m_bExisted) {
        if (const int refusal = RefusalOf(m_checked))
            Raise(refusal, name);
        // Write bits are looked at too, since for the superuser access() always allows.
        if ((m_checked.st_mode & 0222) == 0)
            Raise(EACCES, name);
        if (Sys().access(HandleName(target.object.Get()).c_str(), W_OK) != 0)
            Raise(name);
    }
    // The folder handle stays with `target` until the rewrite is set up, so that a failure on
    // the way closes it.
    m_folder = target.folder.Get();
    m_leaf = target.leaf;
    const bool keepsEverything = !m_bExisted || (m_checked.st_nlink == 1 &&
                                                 (m_checked.st_uid == geteuid() || geteuid() == 0));
    if (keepsEverything && CreateScratch(target.object.Get())) {
        target.folder.Release();
        return;
    }
    // In place, through the handle that was checked: opened now, so a file that cannot be
    // written is reported before any work.
    m_bInPlace = true;
    if (static_cast<std::uint64_t>(m_checked.st_size) > kInPlaceLimit)
        Raise(ENOMEM, name);
    m_fd = OpenReached(Sys(), target, O_RDWR);
    if (m_fd < 0)
        Raise(name);
    target.folder.Release();
}

bool CReplaceFile::CreateScratch(int target) {
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_scratch = ScratchName(m_leaf);
        // Only its writer may open it while it is written.
        m_fd = Sys().openat(m_folder, m_scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                            0600);
        if (m_fd >= 0)
            break;
        // A folder the program may not write: the file itself may still be writable.
        if (m_bExisted && (errno == EACCES || errno == EPERM || errno == EROFS))
            return false;
        if (errno != EEXIST || attempt > 100)
            Raise(m_strName);
    }
    if (Sys().flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        Discard();
        Raise(error, m_strName);
    }
    if (!m_bExisted)
        return true;
    // An owner or group the scratch file cannot take is kept by writing in place. With mode
    // 0600 the owner it gets can do nothing with it that it cannot do with the target.
    if (Sys().fchown(m_fd, m_checked.st_uid, m_checked.st_gid) != 0) {
        const int error = errno;
        Discard();
        if (error == EPERM)
            return false;
        Raise(error, m_strName);
    }
    if (CopyAttributes(target))
        return true;
    Discard();
    return false;
}

bool CReplaceFile::CopyAttributes(int target) {
    ssize_t size = Sys().flistxattr(target, nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENOSYS))
        return true;
    std::string names(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0)
        size = Sys().flistxattr(target, names.data(), names.size());
    if (size < 0) {
        const int error = errno;
        Discard();
        Raise(error, m_strName);
    }
    names.resize(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* attribute = names.c_str() + at;
        const ssize_t length = Sys().fgetxattr(target, attribute, nullptr, 0);
        std::string value(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        if (length < 0 || Sys().fgetxattr(target, attribute, value.data(), value.size()) != length)
            return false;
        if (std::strcmp(attribute, kAclName) == 0)
            value = NarrowedAcl(std::move(value));
        if (Sys().fsetxattr(m_fd, attribute, value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

CReplaceFile::~CReplaceFile() {
    Discard();
    if (m_folder >= 0)
        Sys().close(m_folder);
}

void CReplaceFile::Discard() {
    if (m_fd < 0)
        return;
    Sys().close(std::exchange(m_fd, -1));
    if (!m_bInPlace)
        Sys().unlinkat(m_folder, m_scratch.c_str(), 0);
}

void CReplaceFile::Write(const void* buffer, std::size_t count) {
    if (!m_bInPlace)
        return WriteAll(m_fd, buffer, count, m_strFullPath);
    if (m_inPlaceBytes.size() + count > kInPlaceLimit)
        Raise(ENOMEM, m_strFullPath);
    m_inPlaceBytes.append(static_cast<const char*>(buffer), count);
}

bool CReplaceFile::RenameFits(bool& vacant) {
    const Handle now(Sys(), Sys().openat(m_folder, m_leaf.c_str(), O_PATH | O_NOFOLLOW, 0));
    struct stat at, scratch;
    vacant = !now.IsOpen() && errno == ENOENT;
    if (vacant)
        return true;
    if (!now.IsOpen() || Sys().fstat(now.Get(), &at) != 0) {
        const int error = errno;
        Discard();
        Raise(error, m_strName);
    }
    if (m_bExisted && at.st_dev == m_checked.st_dev && at.st_ino == m_checked.st_ino)
        return true;
    if (Sys().fstat(m_fd, &scratch) != 0) {
        const int error = errno;
        Discard();
        Raise(error, {});
    }
    // Another save of the same file (another copy of the program) may have put its own there
    // meanwhile: a regular file with one name and just the owner, group and mode this one has.
    return S_ISREG(at.st_mode) && at.st_nlink == 1 && at.st_uid == scratch.st_uid &&
           at.st_gid == scratch.st_gid && at.st_mode == scratch.st_mode;
}

std::optional<FileIdentity> CReplaceFile::Commit() {
    if (m_bInPlace)
        return CommitInPlace();
    const mode_t mode = m_bExisted ? m_checked.st_mode & 07777 : kNewFileMode;
    int error = 0;
    bool vacant = false;
    if (Sys().fsync(m_fd) != 0 || Sys().fchmod(m_fd, mode) != 0)
        error = errno;
    else if (!RenameFits(vacant))
        error = EBUSY; // another program put something else at the name meanwhile
    // Into a vacant name, nothing that appears there meanwhile is replaced.
    else if (Sys().renameat2(m_folder, m_scratch.c_str(), m_folder, m_leaf.c_str(),
                             vacant ? RENAME_NOREPLACE : 0) != 0)
        error = errno;
    if (error != 0) {
        Discard();
        Raise(error, m_strFullPath);
    }
    const std::optional<FileIdentity> version = Look().Version(m_fd);
    // The lock goes with the close, after the rename, so no sweep can take the file before.
    // The bytes are flushed and in place by then: a failing close has nothing left to lose.
    Sys().close(std::exchange(m_fd, -1));
    return version;
}

std::optional<FileIdentity> CReplaceFile::CommitInPlace() {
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
    const std::optional<FileIdentity> version = Look().Version(m_fd);
    if (Sys().close(std::exchange(m_fd, -1)) != 0)
        Raise(m_strFullPath);
    return version;
}

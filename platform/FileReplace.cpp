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
#include <system_error>
#include <thread>
#include <unistd.h>

namespace FileLayer {

std::string ScratchName(const std::string& leaf) {
    thread_local std::mt19937 random(std::random_device{}());
    return leaf + std::string(kScratchMark) + std::to_string(random() % 1000000000u);
}

namespace {

// The mode a new file gets: what a plain creation would give. Read while the program starts
// with one thread, as the umask can only be read by setting it.
const mode_t kNewFileMode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}();

// Copies `from` from its start over `to` from its start, and cuts `to` to the copy's length.
void CopyOver(int from, int to, const fs::path& fullPath) {
    if (Sys().lseek(from, 0, SEEK_SET) < 0 || Sys().lseek(to, 0, SEEK_SET) < 0)
        Raise({});
    std::uint64_t length = 0;
    ReadToEnd(from, {}, [&](const char* piece, std::size_t size) {
        WriteAll(to, piece, size, fullPath);
        length += size;
    });
    if (Sys().ftruncate(to, static_cast<off_t>(length)) != 0)
        Raise(fullPath);
}

// The user's cache folder: XDG_CACHE_HOME when it is absolute, else .cache in the home folder.
fs::path CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return cache;
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? fs::path(home) / ".cache" : fs::path();
}

// A new scratch file without a name, readable and writable by its maker alone, which vanishes
// with its handle: in `folder`, or, where that folder takes none, in the user's cache folder.
int OpenUnnamedScratch(int folder, const fs::path& fullPath) {
    constexpr int kUnnamed = O_RDWR | O_TMPFILE | O_EXCL;
    int fd = Sys().openat(folder, ".", kUnnamed, 0600);
    if (fd >= 0)
        return fd;
    // Only a folder that takes no such file (not the program's to write, or a file system
    // without unnamed files) sends it to the cache folder; any other failure is reported.
    if (errno != EACCES && errno != EPERM && errno != EROFS && errno != EOPNOTSUPP &&
        errno != EISDIR && errno != EINVAL)
        Raise(fullPath);
    const int error = errno;
    Reached cache;
    const fs::path cacheFolder = CacheFolder();
    if (!cacheFolder.empty() && Resolve(Sys(), cacheFolder, true, false, cache) &&
        S_ISDIR(cache.info.st_mode))
        fd = Sys().openat(cache.object.Get(), ".", kUnnamed, 0600);
    if (fd < 0)
        Raise(error, fullPath);
    return fd;
}

// Closes the last handle on a version that has lost its name, which gives its space back: a
// while for a large file (20 ms for 50 MB), so a thread of its own does it once the save is done.
// Where no thread can be had, it is closed here.
void CloseAside(int replaced) {
    if (replaced < 0)
        return;
    Handle handle(Look().Calls(), replaced);
    try {
        std::thread([gone = std::move(handle)]() mutable { gone.Reset(); }).detach();
    } catch (const std::system_error&) {
        // The thread's function, and the handle with it, is gone by now: closed here.
    }
}

} // namespace

void SyncFolder(int folder, const fs::path& fullPath) {
    // A file system that cannot flush a folder (EINVAL) keeps its names as it writes them.
    if (Sys().syncFolder(folder) != 0 && errno != EINVAL)
        Raise(fullPath);
}

bool GiveAttributes(int from, const struct stat& info, int to, const fs::path& fullPath) {
    // With mode 0600 the owner it gets can do nothing with it that it cannot do with `from`.
    if (Sys().fchown(to, info.st_uid, info.st_gid) != 0) {
        if (errno == EPERM)
            return false;
        Raise(fullPath);
    }
    if (!GiveAcls(from, to, fullPath))
        return false;
    ssize_t size = Sys().flistxattr(from, nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENOSYS))
        return true;
    std::string names(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0)
        size = Sys().flistxattr(from, names.data(), names.size());
    if (size < 0)
        Raise(fullPath);
    names.resize(static_cast<std::size_t>(size));
    for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* attribute = names.c_str() + at;
        if (IsAcl(attribute))
            continue;
        const ssize_t length = Sys().fgetxattr(from, attribute, nullptr, 0);
        std::string value(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        if (length < 0 || Sys().fgetxattr(from, attribute, value.data(), value.size()) != length)
            return false;
        if (Sys().fsetxattr(to, attribute, value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

} // namespace FileLayer

using namespace FileLayer;

CReplaceFile::CReplaceFile(const fs::path& name, FileVersion loaded, Loaded whenFound)
    : m_strName(name), m_strFullPath(FullPathOf(name)), m_whenFound(whenFound) {
    Reached target;
    if (!Resolve(Sys(), name, true, true, target))
        Raise(name);
    m_bExisted = target.Exists();
    m_checked = target.info;
    // What the caller's content was made from; without one, what the name leads to now, which
    // the caller has agreed to replace.
    m_expected = loaded.IsKnown() ? loaded
                 : m_bExisted     ? FileVersion::Of(IdentityOf(m_checked))
                                  : FileVersion::NoFile();
    // What cannot be rewritten (a FIFO, a device) but is to be kept anyway is moved aside
    // unopened when the new file takes the name, as the rewrite of a new file would find it.
    if (m_bExisted && whenFound == Loaded::keptAside && !S_ISREG(m_checked.st_mode) &&
        !S_ISDIR(m_checked.st_mode))
        m_bExisted = false;
    if (m_bExisted) {
        if (const int refusal = RefusalOf(m_checked))
            Raise(refusal, name);
        // Write bits are looked at too, since for the superuser access() always allows.
        if ((m_checked.st_mode & 0222) == 0)
            Raise(EACCES, name);
        if (Sys().access(HandleName(target.object.Get()).c_str(), W_OK) != 0)
            Raise(name);
    }
    m_place = PlaceOf(name, target);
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
    // written is reported before any work. The new bytes wait in a scratch file of their own.
    m_bInPlace = true;
    m_fd = OpenReached(Sys(), target, O_RDWR);
    if (m_fd < 0)
        Raise(name);
    target.folder.Release();
    m_newBytes = OpenUnnamedScratch(m_folder, m_strFullPath);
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
    try {
        if (Sys().flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            Raise(m_strName);
        // An owner, group or attribute the scratch file cannot take is kept by writing in place.
        if (!m_bExisted || GiveAttributes(target, m_checked, m_fd, m_strName))
            return true;
    } catch (const CFileException&) {
        Discard();
        throw;
    }
    Discard();
    return false;
}

CReplaceFile::~CReplaceFile() {
    Discard();
    CloseAside(m_replaced);
    if (m_newBytes >= 0)
        Sys().close(m_newBytes);
    if (m_folder >= 0)
        Sys().close(m_folder);
}

void CReplaceFile::Discard() {
    if (m_fd < 0)
        return;
    Sys().close(std::exchange(m_fd, -1));
    if (!m_bInPlace && !m_scratch.empty())
        Sys().unlinkat(m_folder, m_scratch.c_str(), 0);
}

void CReplaceFile::Write(const void* buffer, std::size_t count) {
    const int fd = m_bInPlace ? m_newBytes : m_fd;
    WriteAll(fd, buffer, count, m_strFullPath);
    // The disk starts on what is written while the rest is still being made, so that the flush
    // at the commit waits for little more than the last of it. Only a hint: its failure is none.
    m_written += count;
    if (m_written - m_writtenBack >= kWriteBackStep) {
        Sys().startWriteBack(fd, static_cast<off_t>(m_writtenBack),
                             static_cast<off_t>(m_written - m_writtenBack));
        m_writtenBack = m_written;
    }
}

bool CReplaceFile::ToBeKept(const struct stat& info, Committed& committed) const {
    committed.keptAnotherVersion = !m_expected.Is(IdentityOf(info));
    return committed.keptAnotherVersion || m_whenFound == Loaded::keptAside;
}

void CReplaceFile::PutScratchInPlace(Committed& committed) {
    // Into a name still vacant, nothing that appears there meanwhile is replaced.
    if (!m_bExisted && Sys().renameat2(m_folder, m_scratch.c_str(), m_folder, m_leaf.c_str(),
                                       RENAME_NOREPLACE) == 0)
        return;
    if (!m_bExisted && errno != EEXIST)
        Raise(m_strFullPath);
    // The scratch file takes a name that keeps a file aside, and then trades places with what
    // stands at the target's name at that very moment: whatever another program put there in
    // between is never lost, and is kept when it is not the version the content was made from.
    m_scratch = MoveAsideIn(m_folder, m_scratch, m_leaf, m_strFullPath);
    if (Sys().renameat2(m_folder, m_scratch.c_str(), m_folder, m_leaf.c_str(), RENAME_EXCHANGE) ==
        0)
        return KeepOrRemove(m_scratch, committed);
    // Nothing stands there any more: the name is simply taken.
    if (errno == ENOENT) {
        if (Sys().renameat2(m_folder, m_scratch.c_str(), m_folder, m_leaf.c_str(),
                            RENAME_NOREPLACE) != 0)
            Raise(m_strFullPath);
        return;
    }
    if (errno != EINVAL)
        Raise(m_strFullPath);
    // A file system that cannot trade places: what stands there now is kept by a copy, and the
    // scratch file is renamed over it.
    const Handle now(Sys(), Sys().openat(m_folder, m_leaf.c_str(), O_PATH | O_NOFOLLOW, 0));
    struct stat info;
    if (!now.IsOpen() || Sys().fstat(now.Get(), &info) != 0)
        Raise(m_strFullPath);
    if (ToBeKept(info, committed)) {
        const Handle from(Sys(), S_ISREG(info.st_mode)
                                     ? Sys().open(HandleName(now.Get()).c_str(), O_RDONLY, 0)
                                     : -1);
        if (!from.IsOpen())
            Raise(EBUSY, m_strFullPath);
        committed.keptAside =
            m_place / KeepCopyIn(m_folder, m_leaf, from.Get(), info, m_strFullPath);
    }
    if (Sys().renameat2(m_folder, m_scratch.c_str(), m_folder, m_leaf.c_str(), 0) != 0)
        Raise(m_strFullPath);
}

void CReplaceFile::KeepOrRemove(const std::string& old, Committed& committed) {
    // Only a look, to choose between keeping and removing, and housekeeping: what cannot be
    // looked at is kept, as another version, and what cannot be removed stays where it went.
    const Look look;
    Handle handle(look.Calls(), look.Calls().openat(m_folder, old.c_str(), O_PATH | O_NOFOLLOW, 0));
    const std::optional<struct stat> info =
        handle.IsOpen() ? look.Status(handle.Get()) : std::nullopt;
    if (info && !ToBeKept(*info, committed)) {
        look.Calls().unlinkat(m_folder, old.c_str(), 0);
        // Its space comes back when this last handle on it is closed, once the save is done.
        m_replaced = handle.Release();
        return;
    }
    committed.keptAnotherVersion = committed.keptAnotherVersion || !info;
    committed.keptAside = m_place / old;
}

CReplaceFile::Committed CReplaceFile::Commit() {
    if (m_bInPlace)
        return CommitInPlace();
    const mode_t mode = m_bExisted ? m_checked.st_mode & 07777 : kNewFileMode;
    Committed committed;
    try {
        if (Sys().fsync(m_fd) != 0 || Sys().fchmod(m_fd, mode) != 0)
            Raise(m_strFullPath);
        PutScratchInPlace(committed);
        m_scratch.clear();
        SyncFolder(m_folder, m_strFullPath);
    } catch (const CFileException&) {
        // Until its rename the scratch file goes; after it, it is the file.
        if (!m_scratch.empty())
            Discard();
        throw;
    }
    committed.version = FileVersion::Of(Look().Version(m_fd));
    // The lock goes with the close, after the rename, so no sweep can take the file before.
    // The bytes are flushed and in place by then: a failing close has nothing left to lose.
    Sys().close(std::exchange(m_fd, -1));
    CloseAside(std::exchange(m_replaced, -1));
    return committed;
}

CReplaceFile::Committed CReplaceFile::CommitInPlace() {
    Committed committed;
    // Another program's write since the content was loaded is kept beside the file first.
    struct stat now;
    if (Sys().fstat(m_fd, &now) != 0)
        Raise({});
    if (ToBeKept(now, committed))
        committed.keptAside = m_place / KeepCopyIn(m_folder, m_leaf, m_fd, now, m_strFullPath);
    // The old bytes wait in a scratch file, to be put back if the rewrite fails.
    const Handle old(Sys(), OpenUnnamedScratch(m_folder, m_strFullPath));
    CopyOver(m_fd, old.Get(), m_strFullPath);
    const off_t newLength = Sys().lseek(m_newBytes, 0, SEEK_END);
    if (newLength < 0)
        Raise({});
    try {
        if (newLength > now.st_size && Sys().fallocate(m_fd, 0, newLength) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS)
            Raise(m_strFullPath);
        CopyOver(m_newBytes, m_fd, m_strFullPath);
        if (Sys().fsync(m_fd) != 0)
            Raise(m_strFullPath);
    } catch (const CFileException&) {
        // The old bytes and length go back before the failure goes on up. It is the last thing
        // that can be done, so it goes on past a failure of its own: the first one is reported.
        try {
            CopyOver(old.Get(), m_fd, m_strFullPath);
            Sys().fsync(m_fd);
        } catch (const CFileException&) {
        }
        throw;
    }
    committed.version = FileVersion::Of(Look().Version(m_fd));
    // Flushed and in place by then: a failing close has nothing left to lose.
    Sys().close(std::exchange(m_fd, -1));
    return committed;
}

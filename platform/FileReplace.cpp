// SPDX-License-Identifier: MIT
// Rewriting a file whole: through a scratch file renamed over it once wholly written, keeping
// the target's owner, group, extended attributes and ACL, or in place through the handle that
// was checked when a scratch file could not keep them.
#include "FileLayer.h"

#include "Failures.h"

#include <algorithm>
#include <cstring>
#include <linux/fs.h>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace FileLayer {

std::string ScratchName(const std::string& leaf) {
    return "." + leaf + std::string(kScratchMark) + std::to_string(RandomNumber() % 1000000000u);
}

Handle CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path folder = cache && cache[0] == '/' ? fs::path(cache)
                            : home && home[0] == '/' ? fs::path(home) / ".cache"
                                                     : fs::path();
    if (folder.empty())
        Raise(ENOENT, "~/.cache");
    Reached reached;
    if (!Resolve(Sys(), folder, true, true, reached))
        Raise(folder);
    if (!reached.Exists()) {
        // Made as the desktop makes it, the user's alone, and flushed with the folder above, so
        // that what is kept in it outlasts a power loss.
        if (Sys().mkdirat(reached.folder.Get(), reached.leaf.c_str(), 0700) != 0 && errno != EEXIST)
            Raise(folder);
        SyncFolder(reached.folder.Get(), folder);
        if (!Resolve(Sys(), folder, true, true, reached))
            Raise(folder);
        if (!reached.Exists())
            Raise(ENOENT, folder);
    }
    if (!S_ISDIR(reached.info.st_mode))
        Raise(ENOTDIR, folder);
    // Trusted like any folder the program keeps copies of the user's files in.
    if (reached.info.st_uid != geteuid() || (reached.info.st_mode & 022) != 0)
        Raise(EACCES, folder);
    return std::move(reached.object);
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
        Raise(fullPath);
    std::uint64_t length = 0;
    ReadToEnd(from, fullPath, [&](const char* piece, std::size_t size) {
        WriteAll(to, piece, size, fullPath);
        length += size;
    });
    if (Sys().ftruncate(to, static_cast<off_t>(length)) != 0)
        Raise(fullPath);
}

// The full path of the folder a handle is on (the working directory for AT_FDCWD), with its
// device and inode, as the record of saves in flight notes it.
std::vector<std::string> FolderFields(int folder) {
    const Look look;
    struct stat info {};
    if (folder == AT_FDCWD ? look.Calls().lstat(".", &info) != 0
                           : look.Calls().fstat(folder, &info) != 0)
        return {"", "", ""};
    const fs::path path = folder == AT_FDCWD ? FullPathOf(".").parent_path() : PathOfHandle(folder);
    return {path.native(), std::to_string(info.st_dev), std::to_string(info.st_ino)};
}

// A new scratch file without a name, readable and writable by its maker alone, which vanishes
// with its handle: in `folder`, or, where that folder takes none, in the user's cache folder.
int OpenUnnamedScratch(int folder, const fs::path& fullPath) {
    constexpr int kUnnamed = O_RDWR | O_TMPFILE | O_EXCL;
    const int fd = Sys().openat(folder, ".", kUnnamed, 0600);
    if (fd >= 0)
        return fd;
    // Only a folder that takes no such file (not the program's to write, or a file system
    // without unnamed files) sends it to the cache folder; any other failure is reported.
    if (errno != EACCES && errno != EPERM && errno != EROFS && errno != EOPNOTSUPP &&
        errno != EISDIR && errno != EINVAL)
        Raise(fullPath);
    const Handle cache = CacheFolder();
    const int inCache = Sys().openat(cache.Get(), ".", kUnnamed, 0600);
    if (inCache < 0)
        Raise(PathOfHandle(cache.Get()));
    return inCache;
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

// The journal of a rewrite in place: the old bytes after a header that tells whose they are.
struct Journal {
    Handle file;
    Handle cache; // the cache folder it lies in; none when it lies beside its file
    std::string name;
    fs::path path; // for reports: the file's full path, or the journal's in the cache folder
    off_t oldBytesAt = 0;
    int besideFolder = -1; // the folder of the file it belongs to

    int Folder(int besideIn) const { return cache.IsOpen() ? cache.Get() : besideIn; }
    // Removes a journal that is of no more use; housekeeping.
    void Remove() {
        if (!file.IsOpen())
            return;
        file.Reset();
        Look().Calls().unlinkat(Folder(besideFolder), name.c_str(), 0);
    }
};

// Writes the journal of the file `target` (status `now`, in `folder` as `leaf`) before it is
// rewritten in place with the `newLength` bytes of `newBytes`: named and noted first, locked
// while it lasts, then flushed with its folder. Beside the file where its folder may be written,
// else in the user's cache folder.
void WriteJournal(int target, int folder, const std::string& leaf, const fs::path& fullPath,
                  const struct stat& now, std::uint64_t newLength, int newBytes,
                  SaveInFlight& inFlight, Journal& journal) {
    journal.besideFolder = folder;
    for (int attempt = 0; !journal.file.IsOpen(); ++attempt) {
        journal.name = JournalName(leaf);
        std::vector<std::string> noted = FolderFields(journal.Folder(folder));
        noted.push_back(journal.name);
        inFlight.Note(InFlight::kJournal, noted);
        journal.file = Handle(Sys(), Sys().openat(journal.Folder(folder), journal.name.c_str(),
                                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        if (journal.file.IsOpen())
            break;
        inFlight.End();
        if (!journal.cache.IsOpen() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            journal.cache = CacheFolder();
            continue;
        }
        if (errno != EEXIST || attempt > 100)
            Raise(journal.cache.IsOpen() ? PathOfHandle(journal.cache.Get()) : fullPath);
    }
    // A failure of the journal beside the file is the file's; one in the cache folder is named.
    journal.path =
        journal.cache.IsOpen() ? PathOfHandle(journal.cache.Get()) / journal.name : fullPath;
    // A start puts back only a journal whose writer is gone.
    if (Sys().flock(journal.file.Get(), LOCK_EX | LOCK_NB) != 0)
        Raise(journal.path);
    const fs::path targetPath = PathOfHandle(target);
    const std::string header =
        JournalHeader(targetPath.empty() ? fullPath : targetPath, now, newLength);
    WriteAll(journal.file.Get(), header.data(), header.size(), journal.path);
    journal.oldBytesAt = static_cast<off_t>(header.size());
    if (Sys().lseek(target, 0, SEEK_SET) < 0)
        Raise(fullPath);
    const std::uint64_t oldLength = static_cast<std::uint64_t>(now.st_size);
    std::uint64_t check = kJournalCheckStart, copied = 0;
    ReadToEnd(target, fullPath, [&](const char* piece, std::size_t size) {
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, oldLength - copied));
        WriteAll(journal.file.Get(), piece, part, journal.path);
        check = JournalCheck(check, piece, part);
        copied += part;
    });
    if (copied != oldLength)
        Raise(EIO, fullPath);
    // What each block of the new bytes is, so that the next start can tell the file as this
    // rewrite may leave it from one another program wrote since.
    std::string blocks;
    std::uint64_t block = kJournalCheckStart, inBlock = 0, newCopied = 0;
    const auto endBlock = [&] {
        for (int i = 0; i < 8; ++i)
            blocks += static_cast<char>((block >> (8 * i)) & 0xff);
        block = kJournalCheckStart;
        inBlock = 0;
    };
    if (Sys().lseek(newBytes, 0, SEEK_SET) < 0)
        Raise(fullPath);
    ReadToEnd(newBytes, fullPath, [&](const char* piece, std::size_t size) {
        for (std::size_t at = 0; at < size;) {
            const std::size_t part = std::min<std::size_t>(size - at, kJournalBlock - inBlock);
            block = JournalCheck(block, piece + at, part);
            inBlock += part;
            at += part;
            if (inBlock == kJournalBlock)
                endBlock();
        }
        newCopied += size;
    });
    if (inBlock > 0)
        endBlock();
    if (newCopied != newLength)
        Raise(EIO, fullPath);
    WriteAll(journal.file.Get(), blocks.data(), blocks.size(), journal.path);
    check = JournalCheck(check, blocks.data(), blocks.size());
    const std::string end = JournalEnd(check);
    WriteAll(journal.file.Get(), end.data(), end.size(), journal.path);
    if (Sys().fsync(journal.file.Get()) != 0)
        Raise(journal.path);
    SyncFolder(journal.Folder(folder), journal.path);
}

} // namespace

void CopyRangeOver(int from, off_t offset, std::uint64_t length, int to, const fs::path& fullPath) {
    if (Sys().lseek(from, offset, SEEK_SET) != offset || Sys().lseek(to, 0, SEEK_SET) < 0)
        Raise(fullPath);
    std::uint64_t copied = 0;
    ReadToEnd(from, fullPath, [&](const char* piece, std::size_t size) {
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uint64_t>(size, length - copied));
        WriteAll(to, piece, part, fullPath);
        copied += part;
    });
    if (copied != length)
        Raise(EIO, fullPath);
    if (Sys().ftruncate(to, static_cast<off_t>(length)) != 0)
        Raise(fullPath);
}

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

CReplaceFile::CReplaceFile(const fs::path& name, FileVersion loaded, Loaded whenFound,
                           const std::optional<fs::path>& grantsLike)
    : m_inFlight(std::make_unique<SaveInFlight>()), m_strName(name),
      m_strFullPath(FullPathOf(name)), m_grantsLike(grantsLike), m_whenFound(whenFound) {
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
    std::vector<std::string> noted = FolderFields(m_folder);
    noted.insert(noted.end(), {"", m_leaf, m_bExisted ? IdentityText(m_checked) : "",
                               m_whenFound == Loaded::keptAside ||
                                       (m_bExisted && !m_expected.Is(IdentityOf(m_checked)))
                                   ? "1"
                                   : "0"});
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_scratch = ScratchName(m_leaf);
        // Noted before it exists, so that no start can miss it.
        noted[3] = m_scratch;
        m_inFlight->Note(InFlight::kScratch, noted);
        // Only its writer may open it while it is written.
        m_fd = Sys().openat(m_folder, m_scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                            0600);
        if (m_fd >= 0)
            break;
        m_inFlight->End();
        // A folder the program may not write: the file itself may still be writable.
        if (m_bExisted && (errno == EACCES || errno == EPERM || errno == EROFS))
            return false;
        if (errno != EEXIST || attempt > 100)
            Raise(m_strName);
    }
    try {
        if (Sys().flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            Raise(m_strName);
        // Which file is the new one: after it traded places, the other is what it replaced.
        if (const std::optional<struct stat> made = Look().Status(m_fd))
            m_inFlight->Add(InFlight::kScratchMade,
                            {std::to_string(made->st_dev), std::to_string(made->st_ino)});
        if (!m_bExisted) {
            GrantAsAnotherFile();
            return true;
        }
        // An owner, group or attribute the scratch file cannot take is kept by writing in place.
        if (GiveAttributes(target, m_checked, m_fd, m_strName))
            return true;
    } catch (const CFileException&) {
        Discard();
        throw;
    }
    Discard();
    return false;
}

void CReplaceFile::GrantAsAnotherFile() {
    if (!m_grantsLike)
        return;
    Reached like;
    if (Resolve(Sys(), *m_grantsLike, true, false, like) && like.Exists() &&
        S_ISREG(like.info.st_mode) &&
        GiveAttributes(like.object.Get(), like.info, m_fd, m_strName)) {
        m_newFileMode = like.info.st_mode & 07777;
        return;
    }
    // Its maker's alone: what the folder's default ACL gave it goes.
    m_newFileMode = 0600;
    if (!GiveNoAcls(m_fd, m_strName))
        Raise(EPERM, m_strName);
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
    if (!m_bInPlace && !m_scratch.empty() && Sys().unlinkat(m_folder, m_scratch.c_str(), 0) == 0)
        m_inFlight->End();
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
    // The scratch file trades places with what stands at the target's name at that very
    // moment: whatever another program put there in between is never lost, and is kept when it
    // is not the version the content was made from. Until it is kept on purpose, the version
    // replaced keeps the scratch file's hidden name.
    if (Sys().renameat2(m_folder, m_scratch.c_str(), m_folder, m_leaf.c_str(), RENAME_EXCHANGE) ==
        0)
        return KeepOrRemove(std::exchange(m_scratch, {}), committed);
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
    try {
        // Noted first, so that a start after a cut tells of the copy the save could not.
        committed.keptAside =
            m_place / MoveAsideIn(m_folder, old, m_leaf, m_strFullPath, [&](const std::string& as) {
                m_inFlight->Add(InFlight::kKeptAs, {as});
            });
    } catch (const CFileException&) {
        // The two trade places back, and the new file goes: all is as it was. Where even that
        // fails, the version stays under the hidden name, noted: the next start keeps it and
        // tells.
        if (Sys().renameat2(m_folder, old.c_str(), m_folder, m_leaf.c_str(), RENAME_EXCHANGE) == 0)
            m_scratch = old;
        else
            m_inFlight->Leave();
        throw;
    }
}

CReplaceFile::Committed CReplaceFile::Commit() {
    if (m_bInPlace)
        return CommitInPlace();
    const mode_t mode =
        m_bExisted ? m_checked.st_mode & 07777 : m_newFileMode.value_or(kNewFileMode);
    Committed committed;
    try {
        if (Sys().fsync(m_fd) != 0 || Sys().fchmod(m_fd, mode) != 0)
            Raise(m_strFullPath);
        PutScratchInPlace(committed);
        m_scratch.clear();
        SyncFolder(m_folder, m_strFullPath);
        m_inFlight->End();
    } catch (const CFileException&) {
        // Until its rename the scratch file goes; after it, it is the file.
        if (!m_scratch.empty())
            Discard();
        else
            m_inFlight->End();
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
        Raise(m_strFullPath);
    if (ToBeKept(now, committed))
        committed.keptAside = m_place / KeepCopyIn(m_folder, m_leaf, m_fd, now, m_strFullPath);
    const off_t newLength = Sys().lseek(m_newBytes, 0, SEEK_END);
    if (newLength < 0)
        Raise(m_strFullPath);
    // The old bytes go to a journal first, which puts them back if the rewrite fails here, or
    // at the next start if the program is killed or the power lost on the way.
    Journal journal;
    try {
        WriteJournal(m_fd, m_folder, m_leaf, m_strFullPath, now,
                     static_cast<std::uint64_t>(newLength), m_newBytes, *m_inFlight, journal);
    } catch (const CFileException&) {
        journal.Remove();
        m_inFlight->End();
        throw;
    }
    try {
        if (newLength > now.st_size && Sys().fallocate(m_fd, 0, newLength) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS)
            Raise(m_strFullPath);
        CopyOver(m_newBytes, m_fd, m_strFullPath);
        if (Sys().fsync(m_fd) != 0)
            Raise(m_strFullPath);
    } catch (const CFileException&) {
        // The old bytes and length go back before the failure goes on up; when they cannot,
        // the journal stays for the next start to put them back. The first failure is reported.
        try {
            CopyRangeOver(journal.file.Get(), journal.oldBytesAt,
                          static_cast<std::uint64_t>(now.st_size), m_fd, m_strFullPath);
            if (Sys().fsync(m_fd) != 0)
                Raise(m_strFullPath);
            journal.Remove();
            m_inFlight->End();
        } catch (const CFileException&) {
        }
        throw;
    }
    // The new bytes are in place and flushed: the rewrite is done, and its journal is
    // housekeeping, as the version a rename replaced is. One that cannot be removed is emptied,
    // which no start puts back, and stays noted for the next start to remove.
    const Look look;
    const int journalFolder = journal.Folder(m_folder);
    if (look.Calls().unlinkat(journalFolder, journal.name.c_str(), 0) != 0) {
        look.Calls().ftruncate(journal.file.Get(), 0);
        look.Calls().fsync(journal.file.Get());
        m_inFlight->Leave();
    }
    try {
        SyncFolder(journalFolder, journal.path);
    } catch (const CFileException&) {
        m_inFlight->End();
        throw;
    }
    m_inFlight->End();
    committed.version = FileVersion::Of(Look().Version(m_fd));
    // Flushed and in place by then: a failing close has nothing left to lose.
    Sys().close(std::exchange(m_fd, -1));
    return committed;
}

// SPDX-License-Identifier: MIT
// Versions of a file: what tells one from another, comparing a file with bytes, keeping a
// version aside under a name that tells when, and sweeping the scratch files a killed rewrite
// left.
#include "FileLayer.h"

#include "Failures.h"

#include <climits>
#include <cstring>
#include <ctime>
#include <linux/fs.h>
#include <sys/file.h>
#include <unistd.h>

namespace FileLayer {

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

std::string AsideStamp() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", std::localtime(&now));
    return stamp;
}

fs::path AsideName(const fs::path& name, const std::string& stamp, int n) {
    fs::path aside = name.stem();
    aside += " " + stamp + (n == 0 ? "" : " (" + std::to_string(n + 1) + ")");
    aside += name.extension();
    return aside;
}

void CopyFile(int from, int to, const fs::path& fullPath) {
    ReadToEnd(from, fullPath,
              [&](const char* piece, std::size_t size) { WriteAll(to, piece, size, fullPath); });
    if (Sys().fsync(to) != 0)
        Raise(fullPath);
}
std::string MoveAsideIn(int folder, const std::string& from, const std::string& leaf,
                        const fs::path& fullPath,
                        const std::function<void(const std::string&)>& beforeEach) {
    const std::string stamp = AsideStamp();
    for (int n = 0;; ++n) {
        const std::string aside = AsideName(leaf, stamp, n).native();
        if (beforeEach)
            beforeEach(aside);
        if (Sys().renameat2(folder, from.c_str(), folder, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST)
            Raise(fullPath);
    }
}

std::string KeepCopyIn(int folder, const std::string& leaf, int from, const struct stat& info,
                       const fs::path& fullPath, const std::optional<Bytes>& bytes) {
    const std::string stamp = AsideStamp();
    std::string aside;
    int to = -1;
    for (int n = 0; to < 0; ++n) {
        aside = AsideName(leaf, stamp, n).native();
        // A taken name is never written over, whatever stands there; only its maker may open
        // the copy until it has what the file has.
        to = Sys().openat(folder, aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (to < 0 && errno != EEXIST)
            Raise(fullPath);
    }
    try {
        // Owner, group and attributes it cannot take leave the copy its maker's alone, 0600:
        // the file's mode would give its group or others what the file's ACL did not.
        const bool attributesTaken = GiveAttributes(from, info, to, fullPath);
        if (bytes) {
            CopyRangeOver(bytes->fd, bytes->at, bytes->length, to, fullPath);
            if (Sys().fsync(to) != 0)
                Raise(fullPath);
        } else {
            if (Sys().lseek(from, 0, SEEK_SET) < 0)
                Raise(fullPath);
            CopyFile(from, to, fullPath);
        }
        if (attributesTaken && Sys().fchmod(to, info.st_mode & 07777) != 0)
            Raise(fullPath);
        SyncFolder(folder, fullPath);
        // Flushed whole: what closing could still say changes nothing.
        Sys().close(std::exchange(to, -1));
    } catch (const CFileException&) {
        // No part of a copy stays; the failure itself goes on up.
        if (to >= 0)
            Sys().close(to);
        Sys().unlinkat(folder, aside.c_str(), 0);
        throw;
    }
    return aside;
}

fs::path PlaceOf(const fs::path& name, const Reached& reached) {
    // Only a look, for a name to give: it stays outside the calls a test makes fail.
    const SystemCalls& sys = Look().Calls();
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path();
    struct stat asked, held;
    if (reached.folder.Get() == AT_FDCWD ||
        (sys.fstat(reached.folder.Get(), &held) == 0 &&
         sys.lstat(((folder.empty() ? fs::path(".") : folder) / ".").c_str(), &asked) == 0 &&
         asked.st_dev == held.st_dev && asked.st_ino == held.st_ino))
        return folder;
    char buffer[PATH_MAX];
    const ssize_t length =
        sys.readlinkat(AT_FDCWD, HandleName(reached.folder.Get()).c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return HandleName(reached.folder.Get());
    return fs::path(std::string(buffer, static_cast<std::size_t>(length)));
}

// Copies the open file `from`, from its start, to the new file `to`, and flushes it. A failure
} // namespace FileLayer

using namespace FileLayer;

bool FileHolds(const fs::path& name, std::string_view bytes) {
    CFileComparison comparison(name);
    comparison.Write(bytes.data(), bytes.size());
    return comparison.Holds();
}

// Only a look: whatever goes wrong here means "write", so it stays outside the calls a test
// makes fail, and the write that follows meets and reports any real failure.
CFileComparison::CFileComparison(const fs::path& name)
    : m_fd(OpenRegular(Look().Calls(), name, O_RDONLY)),
      m_identity(m_fd >= 0 ? Look().Version(m_fd) : std::nullopt), m_bSame(m_identity.has_value()) {
}

CFileComparison::~CFileComparison() {
    if (m_fd >= 0)
        Look().Calls().close(m_fd);
}

void CFileComparison::Write(const void* buffer, std::size_t count) {
    if (!m_bSame)
        return;
    m_held.resize(count);
    std::size_t got = 0;
    while (m_bSame && got < count) {
        const ssize_t n = Look().Calls().read(m_fd, m_held.data() + got, count - got);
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
        n = Look().Calls().read(m_fd, &more, 1);
    while (n < 0 && errno == EINTR);
    return n == 0;
}

fs::path MoveAside(const fs::path& name) {
    Reached reached;
    if (!Resolve(Sys(), name, false, true, reached))
        Raise(FullPathOf(name));
    const std::string leaf =
        MoveAsideIn(reached.folder.Get(), reached.leaf, reached.leaf, FullPathOf(name));
    SyncFolder(reached.folder.Get(), FullPathOf(name));
    return name.has_parent_path() ? name.parent_path() / leaf : fs::path(leaf);
}

// Keeps a copy of the file at the end of any links beside it; what is no regular file is moved
// aside instead. The name, its links and the file stay as they were.
fs::path KeepAside(const fs::path& name) {
    const fs::path fullPath = FullPathOf(name);
    Reached reached;
    if (!Resolve(Sys(), name, true, true, reached))
        Raise(fullPath);
    if (!reached.Exists())
        return {};
    const fs::path place = PlaceOf(name, reached);
    if (!S_ISREG(reached.info.st_mode)) {
        const std::string aside =
            MoveAsideIn(reached.folder.Get(), reached.leaf, reached.leaf, fullPath);
        SyncFolder(reached.folder.Get(), fullPath);
        return place / aside;
    }
    const Handle from(Sys(), OpenReached(Sys(), reached, O_RDONLY));
    if (!from.IsOpen())
        Raise(fullPath);
    return place /
           KeepCopyIn(reached.folder.Get(), reached.leaf, from.Get(), reached.info, fullPath);
}

// Housekeeping: whatever fails means only that nothing is removed, so it uses the system's own
// calls, outside those a test makes fail.
void RemoveStaleScratchFiles(const fs::path& target) {
    const SystemCalls& sys = Look().Calls();
    Reached reached;
    if (!Resolve(sys, target, true, true, reached))
        return;
    const std::string prefix = reached.leaf + std::string(kScratchMark);
    const int folder = reached.folder.Get();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(
             folder == AT_FDCWD ? fs::path(".") : fs::path(HandleName(folder)), error)) {
        const std::string name = entry.path().filename().native();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
            continue;
        // Only the program's own regular files, and only when no writer holds their lock.
        Reached scratch;
        scratch.object = Handle(sys, sys.openat(folder, name.c_str(), O_PATH | O_NOFOLLOW, 0));
        if (!scratch.object.IsOpen() || sys.fstat(scratch.object.Get(), &scratch.info) != 0 ||
            scratch.info.st_uid != geteuid())
            continue;
        const Handle file(sys, OpenReached(sys, scratch, O_RDONLY));
        if (!file.IsOpen() || sys.flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // The name may have been given to another file since it was looked at.
        const Handle now(sys, sys.openat(folder, name.c_str(), O_PATH | O_NOFOLLOW, 0));
        struct stat info;
        if (now.IsOpen() && sys.fstat(now.Get(), &info) == 0 &&
            info.st_dev == scratch.info.st_dev && info.st_ino == scratch.info.st_ino)
            sys.unlinkat(folder, name.c_str(), 0);
    }
}

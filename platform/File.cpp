// The rules every file of the program follows:
//
// 1. A name is walked one part at a time from a folder handle, and what it leads to is looked at
//    through a handle on it (O_PATH) before anything is opened: only a regular file is then
//    opened, through that same handle, so no second look-up by name can land elsewhere, and no
//    FIFO, device, socket or folder is ever opened (they are refused as access denied). A name
//    without any link on it is walked in one call (openat2 refusing every link).
// 2. A symbolic link, in a folder above as well as at the end, is followed only when it
//    belongs to the program's user or to the owner of what it leads to, the rule the kernel
//    applies in shared folders: a link planted by someone else is refused, for reading,
//    appending, the first-start flag and rewriting alike. A rewrite follows links to the end of
//    their chain, so the links stay links.
// 3. Appending writes with O_APPEND, so another program's appends are never overwritten. A
//    failed append cuts the file back to its old length only while the file still ends where
//    this write left it; otherwise it leaves the file and reports.
// 4. A file without any write bit is never rewritten, also by the superuser.
// 5. The rewrite goes to a scratch file beside the target, renamed over it once wholly written
//    and flushed, when that keeps everything the user had: the target is new, or a regular file
//    with a single name whose owner, group, extended attributes and ACL the scratch file can
//    take, in a folder the program may write. The scratch file is created 0600 and stays so
//    while it is written; the target's owner and group and its extended attributes (the ACL
//    with its permissions cleared) go to it at once, the mode (which gives the ACL its
//    permissions back) just before the rename. The rename happens only while the target's
//    name still leads to the file that was checked (device and inode), or to what another save
//    of the same file put there (a regular file with one name and the very owner, group and
//    mode of the new one); into a vacant name only while nothing has appeared there.
// 6. Otherwise the rewrite goes in place, through the handle that was checked: the old bytes
//    are kept, the space is reserved first, and a failure puts the old bytes and length back.
//    It holds the old file and the new bytes in memory, so it refuses (ENOMEM, reported as an
//    unknown failure) either beyond kInPlaceLimit (128 MiB). A kill while it writes cannot be
//    undone: the file may then hold part of the new bytes; only a rewrite through a scratch file
//    is atomic.
// 7. Scratch files are named after their target with ".corvel-" and a number, and stay locked
//    until after their rename; a start removes those whose writer is gone.
// 8. Moving a file aside never replaces anything (RENAME_NOREPLACE).
#include "File.h"

#include "Failures.h"
#include "Gbk.h"
#include "GbkText.h"
#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <random>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kScratchMark = ".corvel-";
// Where /proc shows the files the program holds open.
constexpr std::string_view kHandleFolder = "/proc/self/fd/";
constexpr int kMaxLinks = 40;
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

SystemCalls& Sys() {
    return SystemCalls::Current();
}

[[noreturn]] void Raise(int error, const fs::path& name) {
    CFileException::ThrowOsError(error, name.empty() ? GbkText() : DisplayName(name));
}

[[noreturn]] void Raise(const fs::path& name) {
    Raise(errno, name);
}

bool Fail(int error) {
    errno = error;
    return false;
}

std::string HandleName(int fd) {
    return std::string(kHandleFolder) + std::to_string(fd);
}

// A descriptor, closed through the calls that opened it. A folder handle may be AT_FDCWD,
// which is never closed.
class Handle {
public:
    Handle() = default;
    Handle(const SystemCalls& sys, int fd) : m_sys(&sys), m_fd(fd) {}
    Handle(Handle&& other) noexcept : m_sys(other.m_sys), m_fd(std::exchange(other.m_fd, -1)) {}
    Handle& operator=(Handle&& other) noexcept {
        Reset();
        m_sys = other.m_sys;
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }
    ~Handle() { Reset(); }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0 || m_fd == AT_FDCWD; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset() {
        if (m_fd >= 0)
            m_sys->close(m_fd);
        m_fd = -1;
    }

private:
    const SystemCalls* m_sys = nullptr;
    int m_fd = -1;
};

// What a name leads to: the folder holding its last part, that part's name there, and an
// O_PATH handle on what stands there with its status, when anything does.
struct Reached {
    Handle folder;
    std::string leaf;
    Handle object;
    struct stat info {};

    bool Exists() const { return object.Get() >= 0; }
};

std::vector<std::string> PartsOf(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find('/'), path.size());
        if (end > 0)
            parts.emplace_back(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return parts;
}

// The text of the link an O_PATH handle is on.
bool LinkText(const SystemCalls& sys, int link, std::string& text) {
    char buffer[PATH_MAX];
    const ssize_t length = sys.readlinkat(link, "", buffer, sizeof buffer);
    if (length < 0)
        return false;
    if (static_cast<std::size_t>(length) >= sizeof buffer)
        return Fail(ENAMETOOLONG);
    text.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

// Walks `path` from the folder `start` one part at a time. A link on the way (and the last
// part, when `followLast`) is followed only under the link rule; `links` counts those
// followed. False with errno when the name leads nowhere or is refused.
bool Walk(const SystemCalls& sys, int start, std::string_view path, bool followLast, int& links,
          Reached& reached) {
    Handle owned;
    int at = start;
    if (path.starts_with('/')) {
        owned = Handle(sys, sys.openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0));
        if (!owned.IsOpen())
            return false;
        at = owned.Get();
    }
    std::vector<std::string> parts = PartsOf(path);
    if (parts.empty())
        parts.emplace_back(".");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        Handle object(sys, sys.openat(at, parts[i].c_str(), O_PATH | O_NOFOLLOW, 0));
        struct stat info {};
        if (object.IsOpen() && sys.fstat(object.Get(), &info) != 0)
            return false;
        if (object.IsOpen() && S_ISLNK(info.st_mode) && (followLast || !last)) {
            if (++links > kMaxLinks)
                return Fail(ELOOP);
            std::string text;
            if (!LinkText(sys, object.Get(), text))
                return false;
            Reached end;
            if (!Walk(sys, at, text, true, links, end))
                return false;
            // The link rule: the link's owner is the program's user or the owner of its end.
            if (info.st_uid != geteuid() && !(end.Exists() && end.info.st_uid == info.st_uid))
                return Fail(EACCES);
            if (last) {
                reached = std::move(end);
                return true;
            }
            if (!end.Exists())
                return Fail(ENOENT);
            object = std::move(end.object);
            info = end.info;
        }
        if (!object.IsOpen() && !(last && errno == ENOENT))
            return false;
        if (last) {
            // The folder handle outlives this walk: one borrowed from the caller is opened anew.
            if (!owned.IsOpen())
                owned = Handle(sys, at == AT_FDCWD ? AT_FDCWD
                                                   : sys.openat(at, ".", O_PATH | O_DIRECTORY, 0));
            if (!owned.IsOpen())
                return false;
            reached.folder = std::move(owned);
            reached.leaf = parts[i];
            reached.object = std::move(object);
            reached.info = info;
            return true;
        }
        if (!S_ISDIR(info.st_mode))
            return Fail(ENOTDIR);
        owned = std::move(object);
        at = owned.Get();
    }
    return true;
}

// Reaches what `name` leads to, following links under the link rule (the last part's only when
// `followLast`), and, `withFolder`, a handle on the folder holding the last part. A name with
// no link on it takes one call for the last part, and one more for its folder. False with
// errno when the name leads nowhere or is refused; a missing last part is no failure when
// the folder is asked for.
bool Resolve(const SystemCalls& sys, const fs::path& name, bool followLast, bool withFolder,
             Reached& reached) {
    const std::string& text = name.native();
    if (text.empty())
        return Fail(ENOENT);
    int links = 0;
    // A working folder too deep to be named is named through the handle the program keeps.
    if (text.starts_with(kHandleFolder)) {
        const std::string_view rest = std::string_view(text).substr(kHandleFolder.size());
        const std::size_t digits = std::min(rest.find('/'), rest.size());
        if (digits > 0 && digits < 10 &&
            rest.substr(0, digits).find_first_not_of("0123456789") == std::string_view::npos) {
            const int fd = std::stoi(std::string(rest.substr(0, digits)));
            return Walk(sys, fd, rest.substr(std::min(digits + 1, rest.size())), followLast, links,
                        reached);
        }
    }
    // A link on the way, or a system without openat2: part by part.
    const auto walkInstead = [] {
        return errno == ELOOP || errno == ENOSYS || errno == EXDEV || errno == EAGAIN;
    };
    const fs::path leaf = name.filename();
    if (leaf.empty() || leaf == "." || leaf == "..")
        return Walk(sys, AT_FDCWD, text, followLast, links, reached);
    Handle folder;
    if (withFolder) {
        const fs::path parent = name.has_parent_path() ? name.parent_path() : fs::path(".");
        folder = Handle(sys, sys.openNoLinks(AT_FDCWD, parent.c_str(), O_PATH | O_DIRECTORY));
        if (!folder.IsOpen())
            return walkInstead() ? Walk(sys, AT_FDCWD, text, followLast, links, reached) : false;
    }
    Handle object(sys, withFolder ? sys.openat(folder.Get(), leaf.c_str(), O_PATH | O_NOFOLLOW, 0)
                                  : sys.openNoLinks(AT_FDCWD, text.c_str(), O_PATH | O_NOFOLLOW));
    if (!object.IsOpen() && !withFolder && walkInstead())
        return Walk(sys, AT_FDCWD, text, followLast, links, reached);
    if (!object.IsOpen() && !(withFolder && errno == ENOENT))
        return false;
    struct stat info {};
    if (object.IsOpen() && sys.fstat(object.Get(), &info) != 0)
        return false;
    if (object.IsOpen() && S_ISLNK(info.st_mode) && followLast)
        return withFolder ? Walk(sys, folder.Get(), leaf.native(), true, links, reached)
                          : Walk(sys, AT_FDCWD, text, true, links, reached);
    reached.folder = std::move(folder);
    reached.leaf = leaf.native();
    reached.object = std::move(object);
    reached.info = info;
    return true;
}

// The errno that refuses a file of this kind, or 0 for a regular file.
int RefusalOf(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : EACCES;
}

// Opens the regular file a reached name's handle is on, through that handle; -1 with errno
// for anything else.
int OpenReached(const SystemCalls& sys, const Reached& reached, int flags) {
    errno = !reached.Exists() ? ENOENT : RefusalOf(reached.info);
    if (errno != 0)
        return -1;
    return sys.open(HandleName(reached.object.Get()).c_str(), flags | O_NONBLOCK | O_NOCTTY, 0);
}

// Opens the regular file `name` leads to; -1 with errno otherwise. With O_CREAT a missing
// file is created (never through a link left dangling by someone else). `length`, when given,
// gets the file's length at the open.
int OpenRegular(const SystemCalls& sys, const fs::path& name, int flags,
                std::uint64_t* length = nullptr) {
    Reached reached;
    if (!Resolve(sys, name, true, (flags & O_CREAT) != 0, reached))
        return -1;
    if (!reached.Exists() && (flags & O_CREAT)) {
        if (length)
            *length = 0;
        return sys.openat(reached.folder.Get(), reached.leaf.c_str(),
                          flags | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    }
    const int fd = OpenReached(sys, reached, flags & ~O_CREAT);
    if (fd >= 0 && length)
        *length = static_cast<std::uint64_t>(reached.info.st_size);
    return fd;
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

// Reads `fd` on to its end a piece at a time, handing each to `take`; a failure to read is
// raised with `name`.
template <typename Take> void ReadToEnd(int fd, const fs::path& name, Take take) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = Sys().read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Raise(name);
        if (got == 0)
            return;
        take(buffer, static_cast<std::size_t>(got));
    }
}

// All of a file from its start, up to kInPlaceLimit.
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

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

// The version of the open file `fd`. Only a look, to be compared later: it stays outside the
// calls a test makes fail.
std::optional<FileIdentity> VersionOf(int fd) {
    struct stat info;
    if (SystemCalls::System().fstat(fd, &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

// The moment a file is kept aside, as its new name tells it: date and time, so that copies sort
// in the order they were made.
std::string AsideStamp() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", std::localtime(&now));
    return stamp;
}

// The `n`th name beside `name` for a file kept aside at `stamp` ("ListData 2026-12-14
// 224906.lsd", then "ListData 2026-12-14 224906 (2).lsd"): it keeps the extension, so the
// choosers and the file manager take it for the kind of file it is, and never passes for the
// file itself.
fs::path AsideName(const fs::path& name, const std::string& stamp, int n) {
    fs::path aside = name.stem();
    aside += " " + stamp + (n == 0 ? "" : " (" + std::to_string(n + 1) + ")");
    aside += name.extension();
    return aside;
}

// Moves what `reached` stands on to a free name beside it that tells when, never over a name
// that appeared meanwhile; returns that name's last part.
std::string MoveAsideIn(const Reached& reached, const fs::path& fullPath) {
    const std::string stamp = AsideStamp();
    for (int n = 0;; ++n) {
        const std::string leaf = AsideName(reached.leaf, stamp, n).native();
        if (Sys().renameat2(reached.folder.Get(), reached.leaf.c_str(), reached.folder.Get(),
                            leaf.c_str(), RENAME_NOREPLACE) == 0)
            return leaf;
        if (errno != EEXIST)
            Raise(fullPath);
    }
}

// The folder `reached` lies in, as a name usable from the working directory: the folder of
// `name` itself when no link led elsewhere, else the name the system gives that folder.
fs::path PlaceOf(const fs::path& name, const Reached& reached) {
    // Only a look, for a name to give: it stays outside the calls a test makes fail.
    const SystemCalls& sys = SystemCalls::System();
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
// to read names no file, one to write `fullPath`.
void CopyFile(int from, int to, const fs::path& fullPath) {
    ReadToEnd(from, {},
              [&](const char* piece, std::size_t size) { WriteAll(to, piece, size, fullPath); });
    if (Sys().fsync(to) != 0)
        Raise(fullPath);
}

std::string ScratchSuffix() {
    thread_local std::mt19937 random(std::random_device{}());
    return std::string(kScratchMark) + std::to_string(random() % 1000000000u);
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
    return fs::path(kHandleFolder) / std::to_string(fd);
}

fs::path FullPathOf(const fs::path& name) {
    if (name.is_absolute())
        return name;
    char buffer[PATH_MAX];
    // Only for reports: a folder too deep to be named leaves the name as it was given.
    return Sys().getcwd(buffer, sizeof buffer) ? fs::path(buffer) / name : name;
}

GbkText DisplayName(const fs::path& name) {
    // A name is UTF-8 on this system; one that is not (from an old archive, made on Chinese
    // Windows) is GB18030, which the program's text holds as it is. Each part is read apart: an
    // old file may lie in a folder of today.
    GbkText shown;
    std::string_view rest = name.native();
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('/'), rest.size());
        const std::string_view part = rest.substr(0, end);
        shown += IsUtf8(part) ? GbkText::FromUtf8(part) : GbkText::FromBytes(part);
        if (end < rest.size())
            shown += "/"_gbk;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return shown;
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
    m_fd = OpenRegular(Sys(), name, osFlags, &m_nLengthAtOpen);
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
        m_scratch = m_leaf + ScratchSuffix();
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
    const std::optional<FileIdentity> version = VersionOf(m_fd);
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
    const std::optional<FileIdentity> version = VersionOf(m_fd);
    if (Sys().close(std::exchange(m_fd, -1)) != 0)
        Raise(m_strFullPath);
    return version;
}

bool FileHolds(const fs::path& name, std::string_view bytes) {
    CFileComparison comparison(name);
    comparison.Write(bytes.data(), bytes.size());
    return comparison.Holds();
}

// Only a look: whatever goes wrong here means "write", so it stays outside the calls a test
// makes fail, and the write that follows meets and reports any real failure.
CFileComparison::CFileComparison(const fs::path& name)
    : m_fd(OpenRegular(SystemCalls::System(), name, O_RDONLY)),
      m_identity(m_fd >= 0 ? VersionOf(m_fd) : std::nullopt), m_bSame(m_identity.has_value()) {}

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
    Reached reached;
    if (!Resolve(Sys(), name, false, true, reached))
        Raise(FullPathOf(name));
    const std::string leaf = MoveAsideIn(reached, FullPathOf(name));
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
    if (!S_ISREG(reached.info.st_mode))
        return place / MoveAsideIn(reached, fullPath);
    const int from = OpenReached(Sys(), reached, O_RDONLY);
    if (from < 0)
        Raise(fullPath);
    const std::string stamp = AsideStamp();
    std::string leaf;
    int to = -1;
    for (int n = 0; to < 0; ++n) {
        leaf = AsideName(reached.leaf, stamp, n).native();
        // A taken name is never written over, whatever stands there.
        to = Sys().openat(reached.folder.Get(), leaf.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, reached.info.st_mode & 0666);
        if (to < 0 && errno != EEXIST) {
            const int error = errno;
            Sys().close(from);
            Raise(error, fullPath);
        }
    }
    try {
        CopyFile(from, to, fullPath);
        // Flushed whole: what closing could still say changes nothing.
        Sys().close(std::exchange(to, -1));
    } catch (const CFileException&) {
        // No part of a copy stays; the failure itself goes on up.
        if (to >= 0)
            Sys().close(to);
        Sys().unlinkat(reached.folder.Get(), leaf.c_str(), 0);
        Sys().close(from);
        throw;
    }
    Sys().close(from);
    return place / leaf;
}

// Housekeeping: whatever fails means only that nothing is removed, so it uses the system's own
// calls, outside those a test makes fail.
void RemoveStaleScratchFiles(const fs::path& target) {
    const SystemCalls& sys = SystemCalls::System();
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

// SPDX-License-Identifier: MIT
#pragma once
// What the source files of the file layer share, and nothing outside platform/File*.cpp
// includes: the two ways to the system, handles, the walk of a name, and the plain reads and
// writes.
#include "File.h"
#include "SystemCalls.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace FileLayer {

namespace fs = std::filesystem;

constexpr std::string_view kScratchMark = ".corvel-";
// A journal of a rewrite in place is named ".<file>.corvel-journal-<number>".
constexpr std::string_view kJournalMark = ".corvel-journal-";
// Where /proc shows the files the program holds open.
constexpr std::string_view kHandleFolder = "/proc/self/fd/";

// The calls that act on files: every failure of theirs is reported. They are the calls in
// force, which the tests replace to make any one of them fail.
inline SystemCalls& Sys() {
    return SystemCalls::Current();
}

// A look whose failure only means that there is nothing to see: a version to compare, a
// comparison, a name for a report; and housekeeping whose failure only means that nothing is
// removed (the sweep of stale scratch files, the version a rewrite replaced). It goes to the
// system's own calls, outside the tests' reach, and it never raises; whatever it misses, the act
// that follows meets and reports.
class Look {
public:
    const SystemCalls& Calls() const { return SystemCalls::System(); }
    // The status of the file a handle is on; none when it cannot be told.
    std::optional<struct stat> Status(int fd) const;
    // The version of the file a handle is on; none when it cannot be told.
    std::optional<FileIdentity> Version(int fd) const;
};

[[noreturn]] void Raise(int error, const fs::path& name);
// Raises errno.
[[noreturn]] void Raise(const fs::path& name);
// Sets errno; false.
bool Fail(int error);
// The name under which /proc shows the file a handle is on.
std::string HandleName(int fd);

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

// Reaches what `name` leads to, following links under the link rule (the last part's only when
// `followLast`), and, `withFolder`, a handle on the folder holding the last part. False with
// errno when the name leads nowhere or is refused; a missing last part is no failure when the
// folder is asked for.
bool Resolve(const SystemCalls& sys, const fs::path& name, bool followLast, bool withFolder,
             Reached& reached);

// Whether a reached regular file is the program user's or the superuser's, reached through no
// folder that anyone else could write: nobody else can have put it there or replaced it.
bool Trusted(const Reached& reached);

// The errno that refuses a file of this kind, or 0 for a regular file.
int RefusalOf(const struct stat& info);

// Opens the regular file a reached name's handle is on, through that handle; -1 with errno
// for anything else.
int OpenReached(const SystemCalls& sys, const Reached& reached, int flags);

// Opens the regular file `name` leads to; -1 with errno otherwise. With O_CREAT a missing
// file is created (never through a link left dangling by someone else). `length`, when given,
// gets the file's length at the open.
int OpenRegular(const SystemCalls& sys, const fs::path& name, int flags,
                std::uint64_t* length = nullptr);

// Writes all of `buffer`, counting in `written` what was stored; a write that stores nothing
// and gives no error is a full disk, as the system gives no other reason.
void WriteAll(int fd, const void* buffer, std::size_t count, const fs::path& fullPath,
              std::size_t& written);
void WriteAll(int fd, const void* buffer, std::size_t count, const fs::path& fullPath);

// Reads `fd` through `sys` on to its end a piece at a time, handing each to `take`; false, with
// errno, when a read fails.
template <typename Take> bool ReadAll(const SystemCalls& sys, int fd, Take take) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = sys.read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        take(buffer, static_cast<std::size_t>(got));
    }
}

// The same, a failure to read raised with `name`.
template <typename Take> void ReadToEnd(int fd, const fs::path& name, Take take) {
    if (!ReadAll(Sys(), fd, take))
        Raise(name);
}

FileIdentity IdentityOf(const struct stat& info);

// The moment a file is kept aside, as its new name tells it: date and time, so that copies sort
// in the order they were made.
std::string AsideStamp();
// The `n`th name beside `name` for a file kept aside at `stamp` ("ListData 2026-12-14
// 224906.lsd", then "ListData 2026-12-14 224906 (2).lsd"): it keeps the extension, so the
// choosers and the file manager take it for the kind of file it is, and never passes for the
// file itself.
fs::path AsideName(const fs::path& name, const std::string& stamp, int n);

// Copies the open file `from` (the file at `fullPath`), from its start, to the new file `to`,
// and flushes it; a failure names `fullPath`.
void CopyFile(int from, int to, const fs::path& fullPath);

// A random number for the names and notes of this process: a copy of the program forked from
// another draws its own.
std::uint64_t RandomNumber();

// A name for a new scratch file beside `leaf`: hidden, and telling whose it is
// (".ListData.lsd.corvel-123"), so that it never passes for a copy the program keeps.
std::string ScratchName(const std::string& leaf);
// A name for the journal of a rewrite of `leaf` in place (".ListData.lsd.corvel-journal-123").
std::string JournalName(const std::string& leaf);

// The full path the system gives the file or folder a handle is on; empty when it gives none.
fs::path PathOfHandle(int fd);

// A handle on the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), made 0700 when it is
// missing. Only a folder of the user's own that nobody else can write is used: any other, or
// one that cannot be made, is refused with the cache folder's own name and cause.
Handle CacheFolder();

// A save noted in the record of saves in flight (FileInFlight.cpp) while it lasts, so that the
// next start can clear or undo what a save cut short left. Keeping the record is housekeeping:
// where it cannot be kept, the save goes on without it.
class SaveInFlight {
public:
    SaveInFlight() = default;
    // A save not struck off by then is left in the record for the next start to clear.
    ~SaveInFlight();
    SaveInFlight(const SaveInFlight&) = delete;
    SaveInFlight& operator=(const SaveInFlight&) = delete;

    // Notes a save of `kind` with what the next start needs to know of it, and flushes the
    // record; any earlier note of this object is struck off first.
    void Note(char kind, const std::vector<std::string>& fields);
    // Notes more of the same save, flushed.
    void Add(char kind, const std::vector<std::string>& fields);
    // The save has ended, done or undone: it is struck off, flushed.
    void End();
    // The save left something for the next start to clear or put back: it stays noted.
    void Leave();

private:
    void Close(bool strike);

    int m_fd = -1; // the record, locked shared while a save is noted in it
    std::string m_id;
};

// A file's version (FileIdentity but its device) as the record notes it.
std::string IdentityText(const struct stat& info);

// The record's kinds of saves and the fields each notes.
namespace InFlight {
// A scratch file: its folder's path, device and inode, its name, the target's name, the version
// it replaces (IdentityText; "" when there is none) and "1" when that version is to be kept.
constexpr char kScratch = 'S';
// The scratch file's own device and inode, once made.
constexpr char kScratchMade = 'I';
// The name the version a scratch file traded places with is about to be kept under.
constexpr char kKeptAs = 'K';
// A journal of a rewrite in place: its folder's path, device and inode, and its name.
constexpr char kJournal = 'J';
// An append: the file's path, device and inode, its length before and the bytes appended.
constexpr char kAppend = 'A';
} // namespace InFlight

// The start of a journal of a rewrite in place: what file it belongs to (path, device, inode),
// its old length, its new one and the size of the blocks the new bytes are told by. The old
// bytes follow it, then the JournalCheck of each block of the new bytes (8 bytes, least
// significant first), then JournalEnd of both: what the rewrite may leave in the file is known
// before its first byte goes over it.
std::string JournalHeader(const fs::path& target, const struct stat& info, std::uint64_t newLength);
constexpr std::size_t kJournalBlock = 4096;
// A running check of the bytes a journal keeps.
std::uint64_t JournalCheck(std::uint64_t check, const char* bytes, std::size_t count);
constexpr std::uint64_t kJournalCheckStart = 14695981039346656037ull;
// The end of a journal: it is whole only when this follows the old bytes.
std::string JournalEnd(std::uint64_t check);

// The folder `reached` lies in, as a name usable from the working directory: the folder of
// `name` itself when no link led elsewhere, else the name the system gives that folder.
fs::path PlaceOf(const fs::path& name, const Reached& reached);

// Flushes the folder a handle is on, so that the names made or changed in it last; raises with
// `fullPath` when it cannot be flushed.
void SyncFolder(int folder, const fs::path& fullPath);

// Gives the new file `to`, made 0600, the owner and group in `info` and the extended attributes
// of the file `from` (an O_PATH handle will do), its ACLs as GiveAcls gives them. False when `to`
// cannot take them (another's owner, an attribute refused); any other failure is raised with
// `fullPath`.
bool GiveAttributes(int from, const struct stat& info, int to, const fs::path& fullPath);

// Whether an extended attribute is one of the ACLs, which GiveAcls alone gives.
bool IsAcl(const char* attribute);
// Gives the new file `to` exactly the access and default ACLs of the file `from`, or none where
// it has none: not those the folder gave `to` when it was made (its default ACL), which would
// open it to users the file was closed to. The access ACL is narrowed so that it grants nothing
// beyond its owner's read and write until the mode is set. False when `to` cannot take them; any
// other failure is raised with `fullPath`.
bool GiveAcls(int from, int to, const fs::path& fullPath);
// Takes from the new file `to` any ACL its folder gave it. False when it cannot be taken.
bool GiveNoAcls(int to, const fs::path& fullPath);

// Moves `from` in `folder` to a free name beside `leaf` that tells when, never over a name that
// appeared meanwhile, and flushes the folder; returns the new name. `beforeEach`, when given,
// is told each name before it is tried.
std::string MoveAsideIn(int folder, const std::string& from, const std::string& leaf,
                        const fs::path& fullPath,
                        const std::function<void(const std::string&)>& beforeEach = {});

// Copies the open file `from`, with status `info`, to a free name beside `leaf` in `folder` that
// tells when, made as a scratch file is (0600, then owner, group and attributes, then the mode),
// flushed with its folder; returns that name. No part of a copy stays after a failure.
// With `bytes`, the copy holds those bytes instead (`length` of them from `at` in the file
// `fd`), and takes only its owner, group, attributes and mode from `from`.
struct Bytes {
    int fd;
    off_t at;
    std::uint64_t length;
};
std::string KeepCopyIn(int folder, const std::string& leaf, int from, const struct stat& info,
                       const fs::path& fullPath, const std::optional<Bytes>& bytes = std::nullopt);

// Copies `length` bytes of `from`, from `offset` on, over `to` from its start, and cuts `to` to
// that length.
void CopyRangeOver(int from, off_t offset, std::uint64_t length, int to, const fs::path& fullPath);

} // namespace FileLayer

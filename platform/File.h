// SPDX-License-Identifier: MIT
#pragma once
// Files of the program. Names are file-system names: their own bytes go to the system calls
// unchanged, and they become text only to be shown. Every failure raises a CFileException: an
// open with the name as given, any other operation on a file it opened (a read, a seek, a
// write, a close, a commit) with the full path the name had when it was opened. The layer is
// split into source files, one idea each:
// FilePaths.cpp (the walk of a name and the link rule), FileOpen.cpp (checked opens),
// FileAppend.cpp, FileReplace.cpp (rewrites with their attributes), FileAcl.cpp (the access a
// new file grants), FileVersions.cpp (versions, keeping aside and the sweep) and FileInFlight.cpp
// (the record of saves in flight, journals, and what a start does about a save cut short);
// FileLayer.h is what they share.
//
// Words the comments about files use, here and across the program:
// - a look: a check that only reads what the file system says (lstat, fstat, a read to
//   compare) and changes nothing. A look that fails only means there is nothing to see: it never
//   raises nor reports (rule 11).
// - keeping aside, a copy kept aside: before the program writes over a version of a file it has
//   not read whole or that another program wrote meanwhile, it keeps that version under a free
//   name beside the file that tells when ("<name> <date> <time>", KeepAside): a regular file is
//   copied, anything else (a FIFO, a device) moved. Nothing the user had is lost, and the user is
//   told where it went.
// - moving aside, setting aside: the same by a rename alone (MoveAside), when the file is not to
//   stay at its name, such as a note the program will not read.
// - a version: a file as the program saw it at a moment (its device, inode, size and
//   modification time: FileIdentity, FileVersion); another version at the same name means
//   someone wrote the file since.
// - a scratch file: the hidden file a rewrite writes before it takes the target's place (rule 8).
// - a save in flight: a save begun and not yet ended, noted so that the next start can clear or
//   undo what it left when it was cut short (rule 8).
// - the sweep: the removal of the scratch files a killed rewrite left (RemoveStaleScratchFiles).
//
// The rules every file of the program follows:
//
// 1. A name is walked one part at a time from a folder handle, and what it leads to is looked at
//    through a handle on it (O_PATH) before anything is opened: only a regular file is then
//    opened, through that same handle, so no second look-up by name can land elsewhere, and no
//    FIFO, device, socket or folder is ever opened (they are refused as access denied). A name
//    without any link on it is walked in one call (openat2 refusing every link). The program's
//    own folder is held from start (CHeldFolder): its files are walked from that handle.
// 2. The link rule, in MayFollow (FilePaths.cpp) alone: a symbolic link, in a folder above as well
//    as at the end, is followed when whoever could have made it could already reach what it
//    leads to (the program's user, the superuser, or the owner of its target), or when it sits
//    in a folder nobody but the user and the superuser can write; any other is refused, for
//    reading, appending, the first-start flag and rewriting alike. A rewrite follows links to
//    the end of their chain, so the links stay links.
// 3. Appending writes with O_APPEND, so another program's appends are never overwritten. A
//    failed append cuts the file back to its old length only while the file still ends where
//    this write left it; otherwise it leaves the file and reports. An append is noted with the
//    old length first, so that one cut short is cut back by the next start.
// 4. A file without any write bit is never written, by any kind of open, also by the superuser.
// 5. The rewrite goes to a scratch file beside the target when that keeps everything the user
//    had: the target is new, or a regular file with a single name whose owner, group, extended
//    attributes and ACL the scratch file can take, in a folder the program may write. The
//    scratch file is created 0600 and stays so while it is written; the target's owner and group
//    and its extended attributes (the ACL with its permissions cleared) go to it at once, the
//    mode (which gives the ACL its permissions back) once it is written and flushed. Its ACLs are
//    exactly the target's, none where the target has none: what a folder's default ACL gives
//    every new file is taken away, so a save never opens a file to anyone it was closed to. A
//    copy kept aside is made the same way. The scratch file then trades places with whatever
//    stands at the target's name at that moment (RENAME_EXCHANGE); what it finds there is removed
//    only when it is the version the rewrite was given (the one its content was made from), and
//    otherwise kept under a name that keeps a file aside and reported.
// 6. Otherwise the rewrite goes in place, through the handle that was checked. The new bytes
//    wait in a scratch file without a name; the old ones go first to a journal
//    (".<file>.corvel-journal-<number>", beside the file, or in the user's cache folder, made
//    0700 when missing, where its folder may not be written), which says whose bytes it holds,
//    stays locked while the rewrite lasts and is flushed with its folder before the first byte
//    goes over the file. Nothing of either is held in memory; the space is reserved first, and a
//    failure puts the old bytes and length back. The journal goes once the new bytes are
//    flushed; a start, or the next opening of that file, finds one whose writer is gone and
//    puts the old bytes back. Another version found in the file is first copied aside.
// 7. After every rename and every new name, the folder is flushed before success is reported.
// 8. Scratch files are named after their target, hidden (".<file>.corvel-<number>"), and keep
//    that name until they trade places with it: no kept copy can have it. Every save that can
//    leave something behind (a scratch file, a journal, the version it replaced, an append's old
//    length) is noted and flushed first in the record of saves in flight (FileInFlight.cpp) and
//    struck off when it ends; the next start goes through what is left, and so does the next
//    opening of a file, for that file, before it is read (RecoverInterruptedSaves, for both). A
//    start and an opening also remove the scratch files of earlier versions of the program
//    ("<file>.corvel-<number>") whose writer is gone.
// 9. Moving a file aside never replaces anything (RENAME_NOREPLACE).
// 10. Only a regular file of the user or the superuser, reached through no folder anyone else
//    could write, is handed to another program by name (the desktop's opener) or trusted as the
//    first-start flag (TrustedName, CFile::OpenTrusted).
// 11. Two ways lead to the system: the calls that act, whose failures are reported and which the
//    tests can make fail, and looks (FileLayer::Look) whose failure only means there is nothing
//    to see or nothing removed, which go to the system's own calls and never raise. The record
//    of saves in flight and what a start does with it are housekeeping of that kind: a record
//    that cannot be kept leaves the save as it was before there was one.
// 12. Every write counts only once it is flushed: the first-start flag too.
#include "ByteStream.h"
#include "GbkText.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// What tells one version of a file from another: another program that writes the file, in
// place or by a new file renamed over it, changes at least one of these.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// A version of a file as its reader learnt it: a known one, no file at all at the name, or one
// that could not be learnt. An unknown version is no file's, so it can never be taken for a
// change another program made.
class FileVersion {
public:
    static FileVersion Of(const FileIdentity& identity) { return FileVersion(identity); }
    static FileVersion Of(const std::optional<FileIdentity>& identity) {
        return identity ? FileVersion(*identity) : Unknown();
    }
    static FileVersion NoFile() { return FileVersion(std::nullopt); }
    static FileVersion Unknown() { return FileVersion(); }

    bool IsKnown() const { return m_bKnown; }
    // Whether what stands at a name (none: nothing) is this version; never for an unknown one.
    bool Is(const std::optional<FileIdentity>& identity) const {
        return m_bKnown && identity == m_identity;
    }
    bool operator==(const FileVersion&) const = default;

private:
    FileVersion() = default;
    explicit FileVersion(std::optional<FileIdentity> identity)
        : m_bKnown(true), m_identity(identity) {}

    bool m_bKnown = false;
    std::optional<FileIdentity> m_identity;
};

class CFile : public ByteReader, public ByteWriter {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeReadWrite = 0x2,
        modeCreate = 0x1000, // create, emptying a file that exists
    };

    CFile() = default;
    // Opens or raises.
    CFile(const std::filesystem::path& name, unsigned flags);
    // Closes the file if it is still open; a failure to close is not reported here.
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens without raising: false when the file cannot be opened.
    bool Open(const std::filesystem::path& name, unsigned flags);
    // Opens without raising, and only a file no other user could have put there or changed (see
    // TrustedName): false otherwise.
    bool OpenTrusted(const std::filesystem::path& name, unsigned flags);

    std::size_t Read(void* buffer, std::size_t count) override;
    // The rest of the file, read in pieces: memory grows with the bytes that arrive, never with
    // the length the file claims (a sparse file, one another program cut short meanwhile).
    std::string ReadAll();
    // The length the file had when it was opened.
    std::uint64_t ExpectedSize() const override { return m_nLengthAtOpen; }
    // The full path the file had when it was opened.
    GbkText NameForFailures() const override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t GetLength() const;
    // The version of the file this object has open, whatever its name holds by now.
    FileIdentity Identity() const;
    void SeekToBegin();
    enum SeekPosition { begin, current, end };
    void Seek(std::int64_t offset, SeekPosition from);
    // Writes at the end of the file, also when another program appends at the same time; when
    // the write fails the file is cut back to the length it had, so it never ends with part of
    // `buffer`.
    void Append(const void* buffer, std::size_t count);
    // Makes what was written last: a write counts only once it is flushed.
    void Flush();
    void Close();

private:
    void CloseQuietly();

    int m_fd = -1;
    std::uint64_t m_nLengthAtOpen = 0;
    std::filesystem::path m_strFullPath;
};

namespace FileLayer {
class SaveInFlight;
}

// Rewrites a file whole, so that a failure at any point leaves the previous content as it was.
// Without Commit nothing changes.
class CReplaceFile : public ByteWriter {
public:
    // What becomes of the version the new content was made from, when the rewrite finds it.
    enum class Loaded {
        replaced,  // the new content stands for it
        keptAside, // the new content does not stand for it whole: it is kept too
    };
    // Raises an open failure with the name as given when the target cannot be rewritten.
    // `loaded` is the version of the file the new content was made from; an unknown one stands
    // for the version the name leads to now, which the caller agreed to replace. Any other
    // version found at the name when the new content goes in place is kept aside.
    // A new file grants what the file `grantsLike` grants (its owner, group, attributes, ACLs
    // and mode), or, without one or where it is missing or cannot be followed, only its maker's
    // read and write (0600, no ACL): never what its folder's default ACL hands every file made
    // there. Without `grantsLike` at all, a new file gets what a plain creation would.
    explicit CReplaceFile(const std::filesystem::path& name,
                          FileVersion loaded = FileVersion::Unknown(),
                          Loaded whenFound = Loaded::replaced,
                          const std::optional<std::filesystem::path>& grantsLike = std::nullopt);
    ~CReplaceFile() override;
    CReplaceFile(const CReplaceFile&) = delete;
    CReplaceFile& operator=(const CReplaceFile&) = delete;

    void Write(const void* buffer, std::size_t count) override;

    struct Committed {
        // The version of the file it now is, to be given to the next rewrite; unknown when it
        // cannot be told, and the next rewrite then takes what it finds.
        FileVersion version = FileVersion::Unknown();
        // Where the version found at the name went: kept there, never written over. Empty when
        // none was kept.
        std::filesystem::path keptAside;
        // Whether what was kept is another version than the one the content was made from:
        // another program wrote the file meanwhile.
        bool keptAnotherVersion = false;
    };
    // Puts the new content in place and flushes its folder.
    Committed Commit();

private:
    // Creates the scratch file beside the target `target` (an O_PATH handle, or -1 for a new
    // file) and gives it the target's owner, group and extended attributes; false when the
    // scratch file cannot keep what the target has, so that the rewrite goes in place.
    bool CreateScratch(int target);
    // Gives a new scratch file what the file `m_grantsLike` grants, or its maker's access alone.
    void GrantAsAnotherFile();
    // Puts the scratch file at the target's name, keeping aside what it finds there as it
    // must, into `committed`.
    void PutScratchInPlace(Committed& committed);
    // What stood at the target's name, now at `old`: removed when it is the version the content
    // was made from and stands for, else kept there.
    void KeepOrRemove(const std::string& old, Committed& committed);
    // Whether the file with status `info` is to be kept before the new content replaces it;
    // says in `committed` whether it is another version.
    bool ToBeKept(const struct stat& info, Committed& committed) const;
    Committed CommitInPlace();
    void Discard();

    int m_fd = -1;       // the scratch file, or the target itself when it is rewritten in place
    int m_newBytes = -1; // in place: the new bytes, in a scratch file without a name
    int m_replaced = -1; // the version replaced, without its name: closed once the save is done
    // The note of this save in the record of saves in flight.
    std::unique_ptr<FileLayer::SaveInFlight> m_inFlight;
    std::filesystem::path m_strName;
    std::filesystem::path m_strFullPath;
    int m_folder = -1;             // a handle on the folder of the file at the end of any links
    std::filesystem::path m_place; // that folder, named as a caller can use it
    std::string m_leaf;            // that file's name there
    std::string m_scratch;         // the scratch file's name there
    bool m_bExisted = false;
    struct stat m_checked {}; // the target as checked when opened
    std::optional<std::filesystem::path> m_grantsLike;
    std::optional<mode_t> m_newFileMode; // a new file's mode, when it grants as another does
    // The version the content was made from, and whether it is kept when found.
    FileVersion m_expected = FileVersion::Unknown();
    Loaded m_whenFound = Loaded::replaced;
    bool m_bInPlace = false;
    static constexpr std::uint64_t kWriteBackStep = 4 << 20;
    std::uint64_t m_written = 0;     // bytes written so far
    std::uint64_t m_writtenBack = 0; // of those, the ones the disk was told to start on
};

// A folder held from the moment it is taken: names under Path() are walked from the handle the
// program keeps on it, never from the folder's own name again, so they stay in that folder
// whatever becomes of its name or of a folder above it.
class CHeldFolder {
public:
    CHeldFolder() = default;
    // The working directory, held now; raises when it cannot be.
    static CHeldFolder WorkingDirectory();
    ~CHeldFolder();
    CHeldFolder(CHeldFolder&& other) noexcept;
    CHeldFolder& operator=(CHeldFolder&& other) noexcept;

    // The folder, named through its handle.
    const std::filesystem::path& Path() const { return m_path; }

private:
    int m_fd = -1;
    std::filesystem::path m_path;
};

// The name under which the file `name` leads to may be handed to another program (the desktop's
// opener), which opens it by name: that of a regular file of the program's user or the
// superuser, reached through no folder that anyone else could write, so that nobody else can
// have put it there or put another in its place. None for anything else.
std::optional<std::filesystem::path> TrustedName(const std::filesystem::path& name);

// Whether anything (a file, a folder, a link) stands at that name.
bool NameTaken(const std::filesystem::path& name);

// Whether `name` is a regular file holding exactly `bytes`.
bool FileHolds(const std::filesystem::path& name, std::string_view bytes);

// Compares what is written to it with a file's bytes a piece at a time, so that a long text
// can be compared as it is made, never held whole. Like FileHolds only a look: whatever goes
// wrong means that the file differs.
class CFileComparison : public ByteWriter {
public:
    explicit CFileComparison(const std::filesystem::path& name);
    ~CFileComparison() override;
    CFileComparison(const CFileComparison&) = delete;
    CFileComparison& operator=(const CFileComparison&) = delete;

    void Write(const void* buffer, std::size_t count) override;
    // Whether the file is a regular file holding exactly the bytes written, and no more.
    bool Holds();
    // The version of the file looked at; none when no regular file could be opened at the name.
    const std::optional<FileIdentity>& Identity() const { return m_identity; }

private:
    int m_fd = -1;
    std::optional<FileIdentity> m_identity;
    bool m_bSame = false;
    std::string m_held; // the file's piece for the last write
};

// Moves whatever stands at `name` (a file or a link itself) to a free name beside it that
// tells when; returns that name.
std::filesystem::path MoveAside(const std::filesystem::path& name);

// Keeps what `name` holds under a free name that tells when, beside the file at the end of any
// links at `name`, and returns that name; the links stay, and so does the file at its name, so
// that it can be rewritten with nothing lost. A regular file is copied; anything else there (a
// FIFO, a device) is moved aside, as it cannot be rewritten. Nothing there: an empty path.
std::filesystem::path KeepAside(const std::filesystem::path& name);

// Removes the scratch files that rewrites of `target` left behind when the program was killed
// while it wrote them; a scratch file another program is still writing stays.
void RemoveStaleScratchFiles(const std::filesystem::path& target);

// Where the record of saves in flight is kept from now on: $XDG_STATE_HOME/corvel when
// XDG_STATE_HOME is set (made 0700 when missing), else the folder `programFolder` holds its
// files in ("App"). Until it is called no record is kept.
void KeepSavesInFlightIn(const std::filesystem::path& programFolder);

// What the next start did about a save that was cut short (the program killed, the power lost).
struct RecoveredSave {
    enum class What {
        undone,    // a rewrite in place: the old bytes were put back from its journal
        cutBack,   // an append: the file was cut back to its length before it
        keptAside, // the version a rewrite found was kept under `keptAs`, as it was to be
        // a rewrite in place whose file another program wrote since: the file was left as it
        // was, and the old bytes from its journal kept under `keptAs`
        changedSince,
    };
    What what;
    std::filesystem::path file;
    std::filesystem::path keptAs;
};

// Goes through the record of saves in flight and the journals in the user's cache folder, when
// no save of any copy of the program is in flight: removes what a save cut short left (its
// scratch file, the version it replaced), puts back a file rewritten in place from its journal,
// cuts an append back to the file's old length, and clears the record. Only the user's own
// files, under the link rule, are touched. Housekeeping: what cannot be done stays for the next
// start, and nothing raises.
// Without `file`, what every save left (the start); with it, only what saves of that file left,
// before it is read again (its opening): also its journals beside it, its hidden scratch files
// no record notes (kept aside, as nothing tells what they hold) and those of earlier versions of
// the program. What else the record notes stays there for the next start.
std::vector<RecoveredSave>
RecoverInterruptedSaves(const std::optional<std::filesystem::path>& file = std::nullopt);

// What the system tells of itself in one of its files under /proc ("/proc/meminfo"); none when
// it does not tell. Only a look: the file is the system's, not the user's, and nothing raises.
std::optional<std::string> SystemFacts(const char* procFile);

// The working directory as the system names it. A folder too deep to be named is reached
// through a handle the program keeps open on it, never through the root folder.
std::filesystem::path GetCurrentDirectory();

// The full path of `name` against the working directory; a name under a folder the program
// holds (CHeldFolder) goes under the path that folder was opened at.
std::filesystem::path FullPathOf(const std::filesystem::path& name);

// A file-system name as the user reads it, in the program's text.
GbkText DisplayName(const std::filesystem::path& name);

// SPDX-License-Identifier: MIT
// The record of saves in flight and the journals of rewrites in place: what a save notes before
// it can leave anything behind, and what the next start does with what a save cut short left.
//
// The record is one small file, ".corvel-saves-in-flight", appended to a line at a time and
// flushed after each line: "<kind> <id>" and the kind's fields, each "<length>:<bytes>", then
// "E <id>" once the save has ended. A save holds the record locked shared while it lasts; the
// start goes through it only when it can lock it alone, so no copy of the program is saving, and
// empties it. A line cut short by a power loss is the last one, and is not read.
#include "FileLayer.h"

#include "Failures.h"

#include <charconv>
#include <cstring>
#include <linux/fs.h>
#include <map>
#include <random>
#include <sys/file.h>
#include <unistd.h>

namespace FileLayer {

namespace {

constexpr const char* kRecordName = ".corvel-saves-in-flight";
constexpr char kEnded = 'E';
constexpr std::string_view kJournalStart = "CORVEL-JOURNAL";

// Where the record is kept; empty until the program says.
fs::path& RecordFolder() {
    static fs::path folder;
    return folder;
}

std::string Fields(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields)
        line += " " + std::to_string(field.size()) + ":" + field;
    return line;
}

// Reads the fields of a line from `at` on to its end; false when it is cut short or malformed.
bool ReadFields(std::string_view text, std::size_t& at, std::vector<std::string>& fields) {
    while (at < text.size() && text[at] == ' ') {
        std::size_t length = 0;
        const char* begin = text.data() + at + 1;
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), length);
        if (error != std::errc() || end == begin || end == text.data() + text.size() || *end != ':')
            return false;
        const std::size_t from = static_cast<std::size_t>(end - text.data()) + 1;
        if (length > text.size() - from)
            return false;
        fields.emplace_back(text.substr(from, length));
        at = from + length;
    }
    return at < text.size() && text[at++] == '\n';
}

struct Line {
    char kind;
    std::vector<std::string> fields;
    std::string text; // as it stands in the record
};

// The saves a record's text notes that were not struck off, in the order they were noted.
struct Saves {
    std::vector<std::string> order;
    std::map<std::string, std::vector<Line>> open;
};

Saves SavesIn(const std::string& text) {
    Saves saves;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::size_t space = text.find_first_of(" \n", at + 2);
        if (at + 2 >= text.size() || text[at + 1] != ' ' || space == std::string::npos)
            break;
        Line line{text[at], {}, {}};
        const std::string id = text.substr(at + 2, space - at - 2);
        at = space;
        if (line.kind == kEnded ? !(at < text.size() && text[at++] == '\n')
                                : !ReadFields(text, at, line.fields))
            break;
        line.text = text.substr(start, at - start);
        if (line.kind == kEnded) {
            saves.open.erase(id);
            continue;
        }
        if (!saves.open.contains(id))
            saves.order.push_back(id);
        saves.open[id].push_back(std::move(line));
    }
    return saves;
}

// The record's text from its start; none when it cannot be read.
std::optional<std::string> RecordText(int record) {
    const SystemCalls& sys = Look().Calls();
    std::string text;
    if (sys.lseek(record, 0, SEEK_SET) != 0 ||
        !ReadAll(sys, record,
                 [&](const char* piece, std::size_t size) { text.append(piece, size); }))
        return std::nullopt;
    return text;
}

// Whether the record's name still leads to the file `record` is open on; with `remove`, the
// name is then taken away.
bool StillNamed(int record, bool remove = false) {
    Reached reached;
    const std::optional<struct stat> held = Look().Status(record);
    const bool named = held &&
                       Resolve(Look().Calls(), RecordFolder() / kRecordName, true, true, reached) &&
                       reached.Exists() && reached.info.st_dev == held->st_dev &&
                       reached.info.st_ino == held->st_ino;
    if (named && remove)
        Look().Calls().unlinkat(reached.folder.Get(), reached.leaf.c_str(), 0);
    return named;
}

bool WriteWhole(const SystemCalls& sys, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t stored = sys.write(fd, bytes.data(), bytes.size());
        if (stored < 0 && errno == EINTR)
            continue;
        if (stored <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(stored));
    }
    return true;
}

// The record, opened for appending; with `create`, made when missing. Only a regular file of
// the user's own, reached under the link rule, is used.
Handle OpenRecord(bool create) {
    const SystemCalls& sys = Look().Calls();
    if (RecordFolder().empty())
        return {};
    Reached reached;
    if (!Resolve(sys, RecordFolder() / kRecordName, true, true, reached))
        return {};
    if (!reached.Exists()) {
        if (!create)
            return {};
        Handle made(sys, sys.openat(reached.folder.Get(), reached.leaf.c_str(),
                                    O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        if (made.IsOpen() && sys.syncFolder(reached.folder.Get()) != 0 && errno != EINVAL)
            return {};
        return made;
    }
    if (!S_ISREG(reached.info.st_mode) || reached.info.st_uid != geteuid())
        return {};
    return Handle(sys, OpenReached(sys, reached, O_RDWR | O_APPEND));
}

// Whether the file with status `info`, reached by the path noted, is the one noted with that
// device and inode. The device is noted but not compared: a disk may come back under another
// number after a restart, and the inode at the same path tells the file on its own.
bool Same(const struct stat& info, const std::string&, const std::string& inode) {
    return std::to_string(info.st_ino) == inode;
}

// The folder at `path`, when it is still the one noted (see Same).
Handle FolderAt(const std::string& path, const std::string& device, const std::string& inode) {
    Reached reached;
    if (!Resolve(Look().Calls(), path, true, false, reached) || !reached.Exists() ||
        !S_ISDIR(reached.info.st_mode) || !Same(reached.info, device, inode))
        return {};
    return std::move(reached.object);
}

// Removes `name` in `folder` when it is still the file `info` tells of, and flushes the folder.
void RemoveIfSame(int folder, const std::string& name, const struct stat& info) {
    const SystemCalls& sys = Look().Calls();
    const Handle now(sys, sys.openat(folder, name.c_str(), O_PATH | O_NOFOLLOW, 0));
    const std::optional<struct stat> found = now.IsOpen() ? Look().Status(now.Get()) : std::nullopt;
    if (found && found->st_dev == info.st_dev && found->st_ino == info.st_ino &&
        sys.unlinkat(folder, name.c_str(), 0) == 0)
        sys.syncFolder(folder);
}

// Reads `count` bytes of `fd` from where it stands, a piece at a time; false when it ends first.
template <typename Take> bool ReadCount(int fd, std::uint64_t count, Take take) {
    char buffer[65536];
    while (count > 0) {
        const ssize_t got = Look().Calls().read(
            fd, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof buffer)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        if (!take(buffer, static_cast<std::size_t>(got)))
            return false;
        count -= static_cast<std::uint64_t>(got);
    }
    return true;
}

std::uint64_t Number(const std::string& text) {
    std::uint64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

bool IsJournalName(const std::string& name) {
    return name.starts_with('.') && name.find(kJournalMark) != std::string::npos;
}

// Whose traces a recovery goes through: those of every file (a start), or those of the one file
// about to be read (an opening): its folder and its name there, and the file itself when it
// exists. What is not in it is left as it is, noted, for the next start.
struct Scope {
    bool everyFile = true;
    struct stat folder {};
    std::string leaf;
    std::optional<struct stat> file;

    bool Holds(const struct stat& folderInfo, const std::string& name) const {
        return everyFile || (folderInfo.st_dev == folder.st_dev &&
                             folderInfo.st_ino == folder.st_ino && name == leaf);
    }
    bool Holds(const struct stat& fileInfo) const {
        return everyFile ||
               (file && fileInfo.st_dev == file->st_dev && fileInfo.st_ino == file->st_ino);
    }
    // The same for a file's device and inode as a journal notes them.
    bool Holds(const std::string& device, const std::string& inode) const {
        return everyFile || (file && device == std::to_string(file->st_dev) &&
                             inode == std::to_string(file->st_ino));
    }
    // Whether a journal's name is one of this file's (".<file>.corvel-journal-<number>").
    bool HoldsJournal(const std::string& name) const {
        return everyFile || name.starts_with("." + leaf + std::string(kJournalMark));
    }
};

// Reads `count` bytes of `fd` from `at` into `into`; false when they are not all there.
bool ReadAt(int fd, std::uint64_t at, std::size_t count, std::string& into) {
    into.resize(count);
    std::size_t got = 0;
    return Look().Calls().lseek(fd, static_cast<off_t>(at), SEEK_SET) == static_cast<off_t>(at) &&
           ReadCount(fd, count, [&](const char* piece, std::size_t size) {
               std::memcpy(into.data() + got, piece, size);
               got += size;
               return true;
           });
}

// Where a whole journal keeps what it knows of its rewrite (see JournalHeader).
struct JournalShape {
    std::uint64_t oldLength, newLength;
    std::uint64_t oldAt;    // where its old bytes start
    std::uint64_t blocksAt; // where the checks of the new bytes' blocks start

    std::uint64_t Blocks() const { return (newLength + kJournalBlock - 1) / kJournalBlock; }
};

// What a file rewritten in place holds, against its journal.
enum class Holds {
    oldBytes,        // its old bytes: the rewrite had not begun
    whatRewriteLeft, // what the rewrite may have left: old and new blocks, zeros reserved
    somethingElse,   // bytes the rewrite never wrote: another program wrote the file since
};

// Goes through the `length` bytes of `file` a block at a time. A block the rewrite may have
// left holds the old bytes there (zeros past the old length, where the space was reserved), or
// the new bytes there, followed by the old ones where the rewrite was cut before it cut the file
// to a shorter new length. The file is as long as the old bytes or the new, or in between.
Holds WhatFileHolds(int journal, const JournalShape& shape, int file, std::uint64_t length) {
    if (length < std::min(shape.oldLength, shape.newLength) ||
        length > std::max(shape.oldLength, shape.newLength))
        return Holds::somethingElse;
    std::string blocks, held, old, before;
    if (!ReadAt(journal, shape.blocksAt, static_cast<std::size_t>(shape.Blocks() * 8), blocks))
        return Holds::somethingElse;
    bool unchanged = length == shape.oldLength;
    for (std::uint64_t start = 0; start < length; start += kJournalBlock) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(kJournalBlock, length - start));
        if (!ReadAt(file, start, size, held))
            return Holds::somethingElse;
        before.assign(size, '\0');
        if (start < shape.oldLength) {
            const std::size_t oldSize =
                static_cast<std::size_t>(std::min<std::uint64_t>(size, shape.oldLength - start));
            if (!ReadAt(journal, shape.oldAt + start, oldSize, old))
                return Holds::somethingElse;
            before.replace(0, oldSize, old);
        }
        if (held == before)
            continue;
        unchanged = false;
        const std::size_t newSize = start < shape.newLength
                                        ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                              kJournalBlock, shape.newLength - start))
                                        : 0;
        std::uint64_t check = 0;
        const std::size_t index = static_cast<std::size_t>(start / kJournalBlock);
        for (int i = 7; i >= 0; --i)
            check = (check << 8) |
                    static_cast<unsigned char>(blocks[index * 8 + static_cast<std::size_t>(i)]);
        if (newSize == 0 || newSize > size ||
            JournalCheck(kJournalCheckStart, held.data(), newSize) != check ||
            held.compare(newSize, std::string::npos, before, newSize, std::string::npos) != 0)
            return Holds::somethingElse;
    }
    return unchanged ? Holds::oldBytes : Holds::whatRewriteLeft;
}

// Puts back the file the journal `name` in `folder` belongs to, when the journal is whole, its
// writer gone, its file in `scope` and holding only what the rewrite may have left; removes a
// journal cut short, which nothing had been written after. A file written since by other means
// is left as it is, and the old bytes are kept beside it. True when the journal is settled.
bool RecoverJournal(int folder, const std::string& name, const Scope& scope,
                    std::vector<RecoveredSave>& told) {
    const SystemCalls& sys = Look().Calls();
    const Handle journal(sys,
                         sys.openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
    if (!journal.IsOpen())
        return errno == ENOENT;
    const std::optional<struct stat> info = Look().Status(journal.Get());
    if (!info || !S_ISREG(info->st_mode) || info->st_uid != geteuid())
        return true; // not the program's: left alone
    // Its writer holds it locked until the rewrite is done or undone.
    if (sys.flock(journal.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    std::string header;
    char byte = 0;
    while (header.size() < 65536 && sys.read(journal.Get(), &byte, 1) == 1) {
        header += byte;
        if (byte == '\n')
            break;
    }
    std::vector<std::string> fields;
    std::size_t at = kJournalStart.size();
    const bool headed = header.starts_with(kJournalStart) && ReadFields(header, at, fields) &&
                        fields.size() == 6 && fields[5] == std::to_string(kJournalBlock);
    // An opening goes through the journals of the file it holds, under whatever name of it they
    // were written.
    if (!scope.HoldsJournal(name) && !(headed && scope.Holds(fields[1], fields[2])))
        return false;
    const JournalShape shape{headed ? Number(fields[3]) : 0, headed ? Number(fields[4]) : 0,
                             header.size(), header.size() + (headed ? Number(fields[3]) : 0)};
    const std::uint64_t kept = shape.oldLength + shape.Blocks() * 8;
    const std::uint64_t whole = header.size() + kept + JournalEnd(0).size();
    std::uint64_t check = kJournalCheckStart;
    const bool complete = headed && static_cast<std::uint64_t>(info->st_size) == whole &&
                          ReadCount(journal.Get(), kept, [&](const char* piece, std::size_t size) {
                              check = JournalCheck(check, piece, size);
                              return true;
                          });
    std::string end;
    if (!complete ||
        !ReadAt(journal.Get(), whole - JournalEnd(0).size(), JournalEnd(0).size(), end) ||
        end != JournalEnd(check)) {
        // Cut short while it was written: the file itself was not touched yet.
        RemoveIfSame(folder, name, *info);
        return true;
    }
    Reached target;
    if (!Resolve(sys, fields[0], true, true, target) || !target.Exists() ||
        !S_ISREG(target.info.st_mode) || !Same(target.info, fields[1], fields[2])) {
        // The file went: the journal stays, as the one copy of its old bytes.
        return scope.everyFile;
    }
    if (!scope.Holds(target.info))
        return false;
    const Handle file(sys, OpenReached(sys, target, O_RDWR));
    const std::optional<struct stat> now = file.IsOpen() ? Look().Status(file.Get()) : std::nullopt;
    if (!now)
        return false;
    switch (
        WhatFileHolds(journal.Get(), shape, file.Get(), static_cast<std::uint64_t>(now->st_size))) {
    case Holds::oldBytes:
        // Cut before the first byte went over it: nothing to put back.
        break;
    case Holds::whatRewriteLeft:
        if (sys.lseek(journal.Get(), static_cast<off_t>(shape.oldAt), SEEK_SET) !=
                static_cast<off_t>(shape.oldAt) ||
            sys.lseek(file.Get(), 0, SEEK_SET) != 0 ||
            !ReadCount(journal.Get(), shape.oldLength,
                       [&](const char* piece, std::size_t size) {
                           return WriteWhole(sys, file.Get(), {piece, size});
                       }) ||
            sys.ftruncate(file.Get(), static_cast<off_t>(shape.oldLength)) != 0 ||
            sys.fsync(file.Get()) != 0)
            return false;
        told.push_back({RecoveredSave::What::undone, fields[0], {}});
        break;
    case Holds::somethingElse:
        // Another program wrote the file since: what it wrote stays, and the old bytes are
        // kept beside it, granting no more than the file. Where no copy can be made there, the
        // journal stays as their one copy.
        try {
            const std::string aside =
                KeepCopyIn(target.folder.Get(), target.leaf, file.Get(), *now, fields[0],
                           Bytes{journal.Get(), static_cast<off_t>(shape.oldAt), shape.oldLength});
            told.push_back({RecoveredSave::What::changedSince, fields[0],
                            fs::path(fields[0]).parent_path() / aside});
        } catch (const CFileException&) {
            told.push_back(
                {RecoveredSave::What::changedSince, fields[0], PathOfHandle(folder) / name});
            return true;
        }
        break;
    }
    RemoveIfSame(folder, name, *info);
    return true;
}

// A scratch file of a rewrite cut short: removed when it is the new file not yet in place, or
// the version it replaced that was not to be kept; a version to be kept is given a name that
// tells when, and the user is told.
bool RecoverScratch(const std::vector<std::string>& noted, const std::vector<std::string>* made,
                    const std::string& keptAs, const Scope& scope,
                    std::vector<RecoveredSave>& told) {
    const SystemCalls& sys = Look().Calls();
    const Handle folder = FolderAt(noted[0], noted[1], noted[2]);
    if (!folder.IsOpen())
        return scope.everyFile;
    const std::string& scratch = noted[3];
    const std::string& target = noted[4];
    const std::optional<struct stat> folderInfo = Look().Status(folder.Get());
    if (!folderInfo || !scope.Holds(*folderInfo, target))
        return false;
    const Handle object(sys, sys.openat(folder.Get(), scratch.c_str(), O_PATH | O_NOFOLLOW, 0));
    if (!object.IsOpen()) {
        // Gone: put in place, or kept under the name noted last, which the save was cut before
        // it could tell of.
        if (made && !keptAs.empty() &&
            Handle(sys, sys.openat(folder.Get(), keptAs.c_str(), O_PATH | O_NOFOLLOW, 0)).IsOpen())
            told.push_back({RecoveredSave::What::keptAside, fs::path(noted[0]) / target,
                            fs::path(noted[0]) / keptAs});
        return true;
    }
    const std::optional<struct stat> info = Look().Status(object.Get());
    if (!info || !S_ISREG(info->st_mode))
        return true;
    // The new file, not yet in place: the target still holds the old version.
    if (made && Same(*info, (*made)[0], (*made)[1])) {
        RemoveIfSame(folder.Get(), scratch, *info);
        return true;
    }
    // Otherwise it traded places with what stood at the target's name: the version the content
    // was made from goes unless it was to be kept; any other is kept. Without a note of the new
    // file nothing tells which it is, and it is kept too.
    if (made && IdentityText(*info) == noted[5] && noted[6] != "1") {
        RemoveIfSame(folder.Get(), scratch, *info);
        return true;
    }
    const std::string stamp = AsideStamp();
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = AsideName(target, stamp, n).native();
        if (sys.renameat2(folder.Get(), scratch.c_str(), folder.Get(), aside.c_str(),
                          RENAME_NOREPLACE) == 0) {
            sys.syncFolder(folder.Get());
            told.push_back({RecoveredSave::What::keptAside, fs::path(noted[0]) / target,
                            fs::path(noted[0]) / aside});
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// An append cut short: the file goes back to its old length, unless it has grown beyond what
// the append could have written (another program appended since).
bool RecoverAppend(const std::vector<std::string>& noted, const Scope& scope,
                   std::vector<RecoveredSave>& told) {
    const SystemCalls& sys = Look().Calls();
    Reached reached;
    const bool found = Resolve(sys, noted[0], true, false, reached) && reached.Exists();
    if (found ? !scope.Holds(reached.info) : !scope.everyFile)
        return false;
    if (!found || !S_ISREG(reached.info.st_mode) || !Same(reached.info, noted[1], noted[2]))
        return true;
    const std::uint64_t before = Number(noted[3]);
    const std::uint64_t size = static_cast<std::uint64_t>(reached.info.st_size);
    if (size <= before || size > before + Number(noted[4]))
        return true;
    const Handle file(sys, OpenReached(sys, reached, O_RDWR));
    if (!file.IsOpen() || sys.ftruncate(file.Get(), static_cast<off_t>(before)) != 0 ||
        sys.fsync(file.Get()) != 0)
        return false;
    told.push_back({RecoveredSave::What::cutBack, noted[0], {}});
    return true;
}

// Goes through the saves the record notes that are in `scope`. False when a save is in flight
// (another copy of the program holds the record) or the record cannot be read: then nothing is
// known of what lies about, and nothing is touched.
bool RecoverRecord(const Scope& scope, std::vector<RecoveredSave>& told) {
    const SystemCalls& sys = Look().Calls();
    // Without a record, no save is in flight; without a place for one, none is noted.
    struct stat info;
    if (RecordFolder().empty() ||
        Look().Calls().lstat((RecordFolder() / kRecordName).c_str(), &info) != 0)
        return true;
    const Handle record = OpenRecord(false);
    if (!record.IsOpen())
        return false;
    // A save in flight in another copy of the program holds it: its turn comes later.
    if (sys.flock(record.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    const std::optional<std::string> text = RecordText(record.Get());
    if (!text)
        return false;
    const Saves saves = SavesIn(*text);
    std::string unsettled;
    for (const std::string& id : saves.order) {
        const auto save = saves.open.find(id);
        if (save == saves.open.end())
            continue;
        const std::vector<Line>& lines = save->second;
        const Line& first = lines.front();
        const Line* made = lines.size() > 1 && lines[1].kind == InFlight::kScratchMade &&
                                   lines[1].fields.size() == 2
                               ? &lines[1]
                               : nullptr;
        std::string keptAs;
        for (const Line& line : lines)
            if (line.kind == InFlight::kKeptAs && line.fields.size() == 1)
                keptAs = line.fields[0];
        bool settled = true;
        if (first.kind == InFlight::kScratch && first.fields.size() == 7)
            settled =
                RecoverScratch(first.fields, made ? &made->fields : nullptr, keptAs, scope, told);
        else if (first.kind == InFlight::kJournal && first.fields.size() == 4) {
            const Handle folder = scope.HoldsJournal(first.fields[3])
                                      ? FolderAt(first.fields[0], first.fields[1], first.fields[2])
                                      : Handle();
            settled = folder.IsOpen() ? RecoverJournal(folder.Get(), first.fields[3], scope, told)
                                      : scope.everyFile;
        } else if (first.kind == InFlight::kAppend && first.fields.size() == 5)
            settled = RecoverAppend(first.fields, scope, told);
        else
            settled = scope.everyFile;
        if (!settled)
            for (const Line& line : lines)
                unsettled += line.text;
    }
    if (unsettled.empty()) {
        StillNamed(record.Get(), true);
        return true;
    }
    if (unsettled != *text && sys.ftruncate(record.Get(), 0) == 0)
        WriteWhole(sys, record.Get(), unsettled);
    sys.fsync(record.Get());
    return true;
}

// The names in the folder a handle is on that `wanted` takes.
template <typename Wanted> std::vector<std::string> NamesIn(int folder, Wanted wanted) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(HandleName(folder)), error))
        if (std::string name = entry.path().filename().native(); wanted(name))
            names.push_back(std::move(name));
    return names;
}

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache) when it is there and the user's own;
// only looked at, never made.
Handle CacheFolderToLook() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path cacheFolder = cache && cache[0] == '/' ? fs::path(cache)
                                 : home && home[0] == '/' ? fs::path(home) / ".cache"
                                                          : fs::path();
    Reached reached;
    if (cacheFolder.empty() || !Resolve(Look().Calls(), cacheFolder, true, false, reached) ||
        !reached.Exists() || !S_ISDIR(reached.info.st_mode) || reached.info.st_uid != geteuid())
        return {};
    return std::move(reached.object);
}

} // namespace

std::uint64_t RandomNumber() {
    thread_local pid_t seededIn = 0;
    thread_local std::mt19937_64 random;
    if (seededIn != getpid()) {
        seededIn = getpid();
        random.seed(std::random_device{}());
    }
    return random();
}

std::string IdentityText(const struct stat& info) {
    // Without the device, which a restart may change (see Same).
    const FileIdentity identity = IdentityOf(info);
    return std::to_string(identity.inode) + " " + std::to_string(identity.size) + " " +
           std::to_string(identity.modifiedSeconds) + " " +
           std::to_string(identity.modifiedNanoseconds);
}

std::string JournalName(const std::string& leaf) {
    return "." + leaf + std::string(kJournalMark) + std::to_string(RandomNumber() % 1000000000u);
}

std::string JournalHeader(const fs::path& target, const struct stat& info,
                          std::uint64_t newLength) {
    return std::string(kJournalStart) +
           Fields({target.native(), std::to_string(info.st_dev), std::to_string(info.st_ino),
                   std::to_string(info.st_size), std::to_string(newLength),
                   std::to_string(kJournalBlock)}) +
           "\n";
}

std::uint64_t JournalCheck(std::uint64_t check, const char* bytes, std::size_t count) {
    // FNV-1a: enough to tell a journal cut short from a whole one.
    for (std::size_t i = 0; i < count; ++i)
        check = (check ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return check;
}

std::string JournalEnd(std::uint64_t check) {
    char end[32];
    std::snprintf(end, sizeof end, "END %016llx\n", static_cast<unsigned long long>(check));
    return end;
}

fs::path PathOfHandle(int fd) {
    char buffer[PATH_MAX];
    const ssize_t length =
        Look().Calls().readlinkat(AT_FDCWD, HandleName(fd).c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer || buffer[0] != '/')
        return {};
    return fs::path(std::string(buffer, static_cast<std::size_t>(length)));
}

SaveInFlight::~SaveInFlight() {
    Leave();
}

void SaveInFlight::Note(char kind, const std::vector<std::string>& fields) {
    End();
    const SystemCalls& sys = Look().Calls();
    Handle record;
    // The last save to end removes the record: one opened just before is opened anew.
    for (int attempt = 0; attempt < 10 && !record.IsOpen(); ++attempt) {
        record = OpenRecord(true);
        if (!record.IsOpen())
            return;
        int locked;
        do
            locked = sys.flock(record.Get(), LOCK_SH);
        while (locked != 0 && errno == EINTR);
        if (locked != 0)
            return;
        if (!StillNamed(record.Get()))
            record.Reset();
    }
    if (!record.IsOpen())
        return;
    char id[24];
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(RandomNumber()));
    m_id = id;
    m_fd = record.Release();
    Add(kind, fields);
}

void SaveInFlight::Add(char kind, const std::vector<std::string>& fields) {
    if (m_fd < 0)
        return;
    const SystemCalls& sys = Look().Calls();
    // A note that cannot be made is not to be relied on: the save goes on as without a record.
    if (!WriteWhole(sys, m_fd, std::string(1, kind) + " " + m_id + Fields(fields) + "\n") ||
        sys.fsync(m_fd) != 0)
        Close(false);
}

void SaveInFlight::End() {
    Close(true);
}

void SaveInFlight::Leave() {
    if (m_fd >= 0)
        Look().Calls().close(std::exchange(m_fd, -1));
}

void SaveInFlight::Close(bool strike) {
    if (m_fd < 0)
        return;
    const SystemCalls& sys = Look().Calls();
    const bool struck =
        !strike ||
        (WriteWhole(sys, m_fd, std::string(1, kEnded) + " " + m_id + "\n") && sys.fsync(m_fd) == 0);
    if (struck && sys.flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        // No other save is in flight: a record with nothing left in it goes, so that nothing
        // stays behind a save that ended.
        const std::optional<std::string> text = RecordText(m_fd);
        if (text && SavesIn(*text).open.empty())
            StillNamed(m_fd, true);
    }
    sys.close(std::exchange(m_fd, -1));
}

} // namespace FileLayer

using namespace FileLayer;

void KeepSavesInFlightIn(const fs::path& programFolder) {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        RecordFolder() = fs::path(state) / "corvel";
        // Made as the desktop makes them, the user's alone, each flushed with the folder above
        // it so that the record outlasts a power loss.
        const SystemCalls& sys = Look().Calls();
        for (const fs::path& folder : {fs::path(state), RecordFolder()})
            if (sys.mkdirat(AT_FDCWD, folder.c_str(), 0700) == 0) {
                const Handle above(sys,
                                   sys.open(folder.parent_path().c_str(), O_PATH | O_DIRECTORY, 0));
                if (above.IsOpen())
                    sys.syncFolder(above.Get());
            }
        return;
    }
    RecordFolder() = programFolder / "App";
}

std::vector<RecoveredSave> RecoverInterruptedSaves(const std::optional<fs::path>& file) {
    std::vector<RecoveredSave> told;
    const SystemCalls& sys = Look().Calls();
    Scope scope;
    Reached reached;
    if (file) {
        // The file's folder must be there to hold anything of it; the file itself need not.
        if (!Resolve(sys, *file, true, true, reached) || reached.folder.Get() == AT_FDCWD)
            return told;
        const std::optional<struct stat> folder = Look().Status(reached.folder.Get());
        if (!folder)
            return told;
        scope = {false, *folder, reached.leaf,
                 reached.Exists() ? std::optional(reached.info) : std::nullopt};
    }
    const bool noneInFlight = RecoverRecord(scope, told);
    // A journal is also found where it lies, noted or not: in the cache folder, and beside the
    // file being opened.
    const Handle cache = CacheFolderToLook();
    if (cache.IsOpen())
        for (const std::string& name :
             NamesIn(cache.Get(), [&](const std::string& name) { return IsJournalName(name); }))
            RecoverJournal(cache.Get(), name, scope, told);
    if (!file)
        return told;
    const int folder = reached.folder.Get();
    for (const std::string& name :
         NamesIn(folder, [&](const std::string& name) { return IsJournalName(name); }))
        RecoverJournal(folder, name, scope, told);
    // A hidden scratch file that no record notes (none could be kept): nothing tells whether
    // it is the new file or the version it replaced, so one whose writer is gone is kept aside,
    // as one noted without its new file is, and told of.
    if (noneInFlight) {
        const std::vector<std::string> fields = {PathOfHandle(folder).native(),
                                                 std::to_string(scope.folder.st_dev),
                                                 std::to_string(scope.folder.st_ino)};
        const std::string prefix = "." + reached.leaf + std::string(kScratchMark);
        for (const std::string& name : NamesIn(folder, [&](const std::string& name) {
                 return name.size() > prefix.size() && name.starts_with(prefix) &&
                        name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
             })) {
            const Handle scratch(
                sys, sys.openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0));
            const std::optional<struct stat> info =
                scratch.IsOpen() ? Look().Status(scratch.Get()) : std::nullopt;
            if (!info || !S_ISREG(info->st_mode) || info->st_uid != geteuid() ||
                sys.flock(scratch.Get(), LOCK_EX | LOCK_NB) != 0)
                continue;
            std::vector<std::string> noted = fields;
            noted.insert(noted.end(), {name, reached.leaf, "", "1"});
            RecoverScratch(noted, nullptr, {}, scope, told);
        }
    }
    // And the scratch files of earlier versions of the program.
    RemoveStaleScratchFiles(*file);
    return told;
}

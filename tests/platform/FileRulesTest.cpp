// SPDX-License-Identifier: MIT
// The rules every file of the program follows: only regular files are opened, rewrites follow
// links and keep what the user had, appends never cut another writer's bytes, scratch files
// are cleaned up only when their writer is gone, and names are bytes.
#include "Failures.h"
#include "File.h"
#include "Gbk.h"
#include "ProgramFolder.h"
#include "RateListFiles.h"
#include "ScopedSystemCalls.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <fnmatch.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <optional>
#include <regex>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

// The file these rules were made for; any name would do. A macro, so that paths and scratch
// names made from it stay literals wherever a test needs one.
#define LIST_FILE_NAME "ListData.lsd"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// The cause a child gives when its operation raised nothing.
constexpr int kNoFailure = 100;

// Runs `body` in a child process, as nobody when `asNobody`, and gives what it returned. A
// child that has not ended within five seconds (an open waiting on a FIFO) is stopped and
// gives -1.
int InChild(const std::function<int()>& body, bool asNobody = false) {
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(5);
        if (asNobody &&
            (setgroups(0, nullptr) != 0 || setresgid(kNogroup, kNogroup, kNogroup) != 0 ||
             setresuid(kNobody, kNobody, kNobody) != 0))
            _exit(101);
        int result = 102;
        try {
            result = body();
        } catch (...) {
        }
        _exit(result);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<CFileException> FailureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CFileException& failure) {
        return failure;
    }
    return std::nullopt;
}

// The cause `operation` raises, or kNoFailure.
int CauseOf(const std::function<void()>& operation) {
    const auto failure = FailureOf(operation);
    return failure ? failure->m_cause : kNoFailure;
}

void Replace(const fs::path& name, const std::string& bytes) {
    CReplaceFile file(name);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

// Every scratch file left anywhere under `folder`.
std::vector<std::string> ScratchFilesUnder(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().native().find(".corvel-") != std::string::npos)
            left.push_back(entry.path().native());
    return left;
}

// The names beside `name` that files were kept aside under, in the order they were taken.
std::vector<fs::path> AsidesOf(const fs::path& name) {
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    std::vector<fs::path> asides;
    for (const std::string& leaf : KeptAside(folder, name.filename().native()))
        asides.push_back(folder / leaf);
    return asides;
}

struct stat StatusOf(const fs::path& name) {
    struct stat info {};
    EXPECT_EQ(lstat(name.c_str(), &info), 0) << name;
    return info;
}

// Puts `write` in place of the system's write for its scope; it may call the real one.
class PatchedWrite : public ScopedSystemCalls {
public:
    using Write = std::function<ssize_t(int, const void*, size_t)>;
    explicit PatchedWrite(Write write) {
        s_write = std::move(write);
        Calls().write = [](int fd, const void* buffer, size_t count) {
            return s_write(fd, buffer, count);
        };
    }
    ~PatchedWrite() { s_write = nullptr; }

private:
    static inline Write s_write;
};

ssize_t RealWrite(int fd, const void* buffer, size_t count) {
    return SystemCalls::System().write(fd, buffer, count);
}

ssize_t NoSpace() {
    errno = ENOSPC;
    return -1;
}

bool IsRoot() {
    return geteuid() == 0;
}

TEST(FileRules, OnlyRegularFilesAreOpenedAndNothingWaits) {
    if (!IsRoot())
        GTEST_SKIP() << "a device node needs the superuser";
    ProgramFolder folder;
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    // The null device, made here so that no rewrite could ever reach the system's own.
    ASSERT_EQ(mknod("null", S_IFCHR | 0666, makedev(1, 3)), 0);
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", "sock");
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 1), 0);

    const std::pair<const char*, std::function<void(const fs::path&)>> operations[] = {
        {"read", [](const fs::path& name) { CFile(name, CFile::modeRead); }},
        {"append", [](const fs::path& name) { CFile(name, CFile::modeWrite).Append("x", 1); }},
        {"rewrite", [](const fs::path& name) { Replace(name, "x"); }},
    };
    for (const char* name : {"fifo", "/dev/null", "null", "App", "sock"}) {
        for (const auto& [what, operation] : operations) {
            if (std::string(name) == "/dev/null" && std::string(what) == "rewrite")
                continue; // the system's own device is only read and appended to
            SCOPED_TRACE(std::string(what) + " " + name);
            EXPECT_EQ(InChild([&, &run = operation] { return CauseOf([&] { run(name); }); }),
                      CFileException::accessDenied);
        }
    }
    close(listening);
    struct stat info = StatusOf("fifo");
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    info = StatusOf("null");
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(fs::is_directory("App"));
    EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
}

// A rewrite of `name` laid out by `make` in the working directory, run by the superuser or by
// nobody; `check` looks at what else must hold afterwards.
struct RewriteCase {
    const char* what;
    const char* name;
    std::function<void()> make;
    bool asNobody;
    int cause; // kNoFailure when the rewrite goes through
    std::function<void()> check;
};

const std::string kOld = "old bytes of the list";
const std::string kNew = "the new list";

void Own(const char* name, uid_t owner) {
    ASSERT_EQ(lchown(name, owner, kNogroup), 0) << name;
}

TEST(FileRules, RewritesFollowLinksAndKeepWhatTheUserHad) {
    if (!IsRoot())
        GTEST_SKIP() << "changing owners needs the superuser";
    const RewriteCase cases[] = {
        {"a chain of two links", LIST_FILE_NAME,
         [] {
             WriteBytes("real", kOld);
             fs::create_symlink("real", "l2");
             fs::create_symlink("l2", LIST_FILE_NAME);
         },
         false, kNoFailure,
         [] {
             EXPECT_EQ(fs::read_symlink(LIST_FILE_NAME), "l2");
             EXPECT_EQ(fs::read_symlink("l2"), "real");
             EXPECT_EQ(ReadBytes("real"), kNew);
         }},
        {"someone else's link to the superuser's file, in a folder anyone may write",
         LIST_FILE_NAME,
         [] {
             chmod(".", 01777);
             WriteBytes("real", kOld);
             fs::create_symlink("real", LIST_FILE_NAME);
             Own(LIST_FILE_NAME, kNobody);
         },
         false, CFileException::accessDenied,
         [] { EXPECT_EQ(fs::read_symlink(LIST_FILE_NAME), "real"); }},
        {"someone's link to their own file", LIST_FILE_NAME,
         [] {
             WriteBytes("theirs", kOld);
             Own("theirs", kNobody);
             fs::create_symlink("theirs", LIST_FILE_NAME);
             Own(LIST_FILE_NAME, kNobody);
         },
         false, kNoFailure,
         [] {
             EXPECT_EQ(fs::read_symlink(LIST_FILE_NAME), "theirs");
             EXPECT_EQ(StatusOf("theirs").st_uid, kNobody);
         }},
        {"a file with two names", LIST_FILE_NAME,
         [] {
             WriteBytes(LIST_FILE_NAME, kOld);
             fs::create_hard_link(LIST_FILE_NAME, "second");
         },
         false, kNoFailure,
         [] {
             EXPECT_EQ(StatusOf(LIST_FILE_NAME).st_ino, StatusOf("second").st_ino);
             EXPECT_EQ(ReadBytes("second"), kNew);
         }},
        {"another user's file", LIST_FILE_NAME,
         [] {
             WriteBytes(LIST_FILE_NAME, kOld);
             Own(LIST_FILE_NAME, kNobody);
             chmod(LIST_FILE_NAME, 0640);
         },
         false, kNoFailure,
         [] {
             const struct stat info = StatusOf(LIST_FILE_NAME);
             EXPECT_EQ(info.st_uid, kNobody);
             EXPECT_EQ(info.st_gid, kNogroup);
             EXPECT_EQ(info.st_mode & 07777, 0640u);
         }},
        {"a writable file in a folder its user may not write", "ro/" LIST_FILE_NAME,
         [] {
             chmod(".", 0755);
             fs::create_directory("ro");
             WriteBytes("ro/" LIST_FILE_NAME, kOld);
             Own("ro/" LIST_FILE_NAME, kNobody);
             chmod("ro", 0555);
             // The old bytes wait in the user's cache folder, as the file's own may not be written.
             fs::create_directory("cache");
             Own("cache", kNobody);
             setenv("XDG_CACHE_HOME", (fs::current_path() / "cache").c_str(), 1);
         },
         true, kNoFailure, [] { EXPECT_EQ(StatusOf("ro/" LIST_FILE_NAME).st_uid, kNobody); }},
        {"a file without write bits", LIST_FILE_NAME,
         [] {
             WriteBytes(LIST_FILE_NAME, kOld);
             chmod(LIST_FILE_NAME, 0444);
         },
         false, CFileException::accessDenied, [] {}},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        c.make();
        EXPECT_EQ(InChild([&] { return CauseOf([&] { Replace(c.name, kNew); }); }, c.asNobody),
                  c.cause);
        EXPECT_EQ(ReadBytes(c.name), c.cause == kNoFailure ? kNew : kOld);
        c.check();
        EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
        unsetenv("XDG_CACHE_HOME");
    }
}

TEST(FileRules, AFailedRewriteInPlacePutsBackTheOldBytesAndLength) {
    struct Failure {
        const char* what;
        // The n-th write of the rewrite, counted from 1.
        std::function<ssize_t(int n, int fd, const void* buffer, size_t count)> write;
    };
    const Failure failures[] = {
        {"the first write fails",
         [](int n, int fd, const void* buffer, size_t count) {
             return n == 1 ? NoSpace() : RealWrite(fd, buffer, count);
         }},
        {"a short write, then the second fails",
         [](int n, int fd, const void* buffer, size_t count) {
             return n == 1   ? RealWrite(fd, buffer, count / 2)
                    : n == 2 ? NoSpace()
                             : RealWrite(fd, buffer, count);
         }},
    };
    for (const Failure& failure : failures) {
        for (const std::string& bytes : {std::string(3 * kOld.size(), 'n'), kNew}) {
            SCOPED_TRACE(std::string(failure.what) + ", new length " +
                         std::to_string(bytes.size()));
            ProgramFolder folder;
            WriteBytes(LIST_FILE_NAME, kOld);
            // A second name makes the rewrite go in place.
            fs::create_hard_link(LIST_FILE_NAME, "second");
            const ino_t inode = StatusOf(LIST_FILE_NAME).st_ino;
            CReplaceFile file(LIST_FILE_NAME);
            file.Write(bytes.data(), bytes.size());
            int n = 0;
            // Only the writes into the file itself; the copy of its old bytes goes through.
            PatchedWrite patched([&](int fd, const void* buffer, size_t count) {
                struct stat info {};
                fstat(fd, &info);
                return info.st_ino == inode ? failure.write(++n, fd, buffer, count)
                                            : RealWrite(fd, buffer, count);
            });
            const auto raised = FailureOf([&] { file.Commit(); });
            ASSERT_TRUE(raised);
            EXPECT_EQ(raised->m_cause, CFileException::diskFull);
            EXPECT_GE(n, 1) << "the failing write was never made";
            EXPECT_EQ(ReadBytes(LIST_FILE_NAME), kOld);
            EXPECT_EQ(ReadBytes("second"), kOld);
            EXPECT_EQ(StatusOf("second").st_ino, inode);
            EXPECT_EQ(StatusOf("second").st_size, static_cast<off_t>(kOld.size()));
            EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
        }
    }
}

// The peak resident memory of this process, in bytes.
std::uint64_t PeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) << 10;
}

// The scratch file that holds the new bytes of a rewrite in place has no name; the old bytes go
// to the journal beside the file. In a folder that takes no unnamed file (a file system without
// them) the new bytes wait in the user's cache folder, which is made, for the user alone, when
// it is missing.
TEST(FileRules, ARewriteInPlaceWhereTheFolderTakesNoUnnamedFileUsesTheCacheFolder) {
    for (const bool cacheFolder : {true, false}) {
        SCOPED_TRACE(cacheFolder ? "a cache folder" : "no cache folder");
        ProgramFolder folder;
        const fs::path cache = folder.Path() / "cache";
        if (cacheFolder)
            fs::create_directory(cache);
        const char* const given = std::getenv("XDG_CACHE_HOME");
        const std::optional<std::string> saved =
            given ? std::optional<std::string>(given) : std::nullopt;
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        WriteBytes(LIST_FILE_NAME, kOld);
        fs::create_hard_link(LIST_FILE_NAME, "second");
        struct stat here {};
        stat(".", &here);
        static ino_t s_folder;
        static int s_inCache;
        s_folder = here.st_ino;
        s_inCache = 0;
        {
            ScopedSystemCalls calls;
            calls.Calls().openat = [](int dir, const char* path, int flags, mode_t mode) {
                struct stat info {};
                if ((flags & O_TMPFILE) == O_TMPFILE && fstat(dir, &info) == 0) {
                    if (info.st_ino == s_folder) {
                        errno = EOPNOTSUPP;
                        return -1;
                    }
                    ++s_inCache;
                }
                return SystemCalls::System().openat(dir, path, flags, mode);
            };
            EXPECT_EQ(CauseOf([] { Replace(LIST_FILE_NAME, kNew); }), kNoFailure);
        }
        if (saved)
            setenv("XDG_CACHE_HOME", saved->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(ReadBytes(LIST_FILE_NAME), kNew);
        EXPECT_EQ(ReadBytes("second"), kNew) << "rewritten in place";
        EXPECT_EQ(s_inCache, 1) << "the new bytes";
        if (!cacheFolder) {
            EXPECT_EQ(StatusOf(cache).st_mode & 07777, 0700u) << "the cache folder made";
        }
        EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
    }
}

TEST(FileRules, ARewriteInPlaceHoldsNeitherTheOldNorTheNewBytesInMemory) {
    // A second name makes the rewrite go in place, which keeps the old bytes to put back: in a
    // scratch file, so a file far larger than the memory it may take is rewritten all the same.
    constexpr off_t kSize = (off_t{128} << 20) + 1;
    constexpr std::uint64_t kMemoryAllowed = 32 << 20;
    ProgramFolder folder;
    WriteBytes("huge.lsd", kOld);
    ASSERT_EQ(truncate("huge.lsd", kSize), 0); // sparse: no disk is used
    fs::create_hard_link("huge.lsd", "second");
    const int grown = InChild([&] {
        const std::uint64_t before = PeakMemory();
        const int cause = CauseOf([&] {
            CReplaceFile file("huge.lsd");
            const std::string piece(1 << 20, 'n');
            for (off_t written = 0; written < kSize; written += piece.size())
                file.Write(piece.data(), piece.size());
            file.Commit();
        });
        return cause != kNoFailure ? cause : PeakMemory() - before > kMemoryAllowed ? 99 : 0;
    });
    EXPECT_EQ(grown, 0) << "99: it took more than 32 MiB of memory";
    EXPECT_EQ(StatusOf("second").st_ino, StatusOf("huge.lsd").st_ino);
    EXPECT_EQ(StatusOf("second").st_size, ((kSize >> 20) + 1) << 20);
    EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
}

TEST(FileRules, AFailedAppendCutsOnlyItsOwnBytes) {
    struct Case {
        const char* what;
        std::string other; // what another writer appends while the append is under way
    };
    const Case cases[] = {{"alone", ""}, {"with another writer", "another program's line\r\n"}};
    const std::string old = "first block\r\n";
    const std::string appended = "second block\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        WriteBytes("a.tavo", old);
        const int other = open("a.tavo", O_WRONLY | O_APPEND);
        ASSERT_GE(other, 0);
        CFile file("a.tavo", CFile::modeWrite);
        int n = 0;
        // The first piece goes to disk; then the other writer's line, and the disk is full.
        PatchedWrite patched([&](int fd, const void* buffer, size_t) -> ssize_t {
            if (++n == 1)
                return RealWrite(fd, buffer, 4);
            if (!c.other.empty()) {
                EXPECT_EQ(RealWrite(other, c.other.data(), c.other.size()),
                          static_cast<ssize_t>(c.other.size()));
            }
            return NoSpace();
        });
        const auto raised = FailureOf([&] { file.Append(appended.data(), appended.size()); });
        ASSERT_TRUE(raised);
        EXPECT_EQ(raised->m_cause, CFileException::diskFull);
        EXPECT_EQ(ReadBytes("a.tavo"),
                  c.other.empty() ? old : old + appended.substr(0, 4) + c.other);
        close(other);
    }
}

TEST(FileRules, OnlyStaleScratchFilesOfTheTargetAreRemoved) {
    if (!IsRoot())
        GTEST_SKIP() << "a file of another user needs the superuser";
    const std::set<std::string> kept = {
        LIST_FILE_NAME,
        LIST_FILE_NAME ".corvel-456",    // its writer still holds the lock
        LIST_FILE_NAME ".corvel-789",    // another user's
        LIST_FILE_NAME ".corvel-abc",    // not a number
        LIST_FILE_NAME ".corvel-",       // no number
        LIST_FILE_NAME ".corvel-5",      // a link
        LIST_FILE_NAME ".corvel-77",     // a folder
        LIST_FILE_NAME ".corvel-1.lilv", // more after the number
        "other.corvel-1",                // another target's
    };
    // The target as the program names it, and as a name relative to the working directory.
    const std::pair<const char*, std::function<fs::path(const ProgramFolder&)>> namings[] = {
        {"full path", [](const ProgramFolder& f) { return f / "App/" LIST_FILE_NAME; }},
        {"relative path", [](const ProgramFolder&) { return fs::path("App/" LIST_FILE_NAME); }},
        {"bare name",
         [](const ProgramFolder&) {
             fs::current_path("App");
             return fs::path(LIST_FILE_NAME);
         }},
    };
    for (const auto& [what, naming] : namings) {
        SCOPED_TRACE(what);
        ProgramFolder folder;
        for (const char* name :
             {LIST_FILE_NAME, LIST_FILE_NAME ".corvel-123", LIST_FILE_NAME ".corvel-456",
              LIST_FILE_NAME ".corvel-789", LIST_FILE_NAME ".corvel-abc", LIST_FILE_NAME ".corvel-",
              LIST_FILE_NAME ".corvel-1.lilv", "other.corvel-1"})
            folder.Write(std::string("App/") + name, "x");
        ASSERT_EQ(
            chown(folder.PathText("App/" LIST_FILE_NAME ".corvel-789").c_str(), kNobody, kNogroup),
            0);
        // If the link were followed, the list file it points to would go.
        fs::create_symlink(LIST_FILE_NAME, folder / "App/" LIST_FILE_NAME ".corvel-5");
        fs::create_directory(folder / "App/" LIST_FILE_NAME ".corvel-77");
        const int writer =
            open(folder.PathText("App/" LIST_FILE_NAME ".corvel-456").c_str(), O_RDONLY);
        ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);

        RemoveStaleScratchFiles(naming(folder));

        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder / "App"))
            left.insert(entry.path().filename().native());
        EXPECT_EQ(left, kept);
        close(writer);
    }
}

TEST(FileRules, NamesAreBytes) {
    ProgramFolder folder;
    fs::create_directory(fs::path("Jörg"));
    for (const std::string name : {"Jörg/😀 x.tavo", "\xB2\xE2.tavo"}) {
        SCOPED_TRACE(name);
        const fs::path path(name);
        Replace(path, "abc");
        CFile(path, CFile::modeWrite).Append("def", 3);
        EXPECT_TRUE(FileHolds(path, "abcdef"));
        Replace(path, "xyz");
        EXPECT_TRUE(FileHolds(path, "xyz"));
        // The name on disk is exactly those bytes.
        const int fd = open(name.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        close(fd);
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(
                 path.parent_path().empty() ? fs::path(".") : path.parent_path()))
            names.insert(entry.path().filename().native());
        EXPECT_EQ(names.count(path.filename().native()), 1u);
    }
    EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});

    const std::pair<std::string, std::function<void()>> missing[] = {
        {"没有找到 Straße.tavo。", [] { CFile("Straße.tavo", CFile::modeRead); }},
        {"没有找到 nowhere/Straße.tavo。", [] { Replace("nowhere/Straße.tavo", "x"); }},
    };
    for (const auto& [message, operation] : missing) {
        const auto raised = FailureOf(operation);
        ASSERT_TRUE(raised) << message;
        EXPECT_EQ(raised->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(GbkToUtf8(raised->GetErrorMessage()), message);
    }
}

TEST(FileRules, AFolderTooDeepToNameIsReachedThroughItsHandle) {
    ProgramFolder folder;
    const std::string part(200, 'd');
    const int depth = PATH_MAX / static_cast<int>(part.size()) + 2;
    for (int i = 0; i < depth; ++i)
        ASSERT_TRUE(mkdir(part.c_str(), 0755) == 0 && chdir(part.c_str()) == 0) << i;
    WriteBytes("here.txt", "deep");

    const fs::path here = GetCurrentDirectory();
    EXPECT_FALSE(here.empty());
    EXPECT_NE(here, fs::path("/"));
    EXPECT_TRUE(FileHolds(here / "here.txt", "deep")) << here;
    EXPECT_NO_THROW(Replace(here / "here.txt", "deeper")) << here;
    EXPECT_EQ(ReadBytes("here.txt"), "deeper");

    // remove_all cannot name what is this deep: climb out removing each level.
    unlink("here.txt");
    for (int i = 0; i < depth; ++i)
        ASSERT_TRUE(chdir("..") == 0 && rmdir(part.c_str()) == 0) << i;
}

TEST(FileRules, FileHoldsOnlyARegularFileWithExactlyThoseBytes) {
    ProgramFolder folder;
    folder.Write("same", "abc");
    folder.Write("empty", "");
    fs::create_symlink("same", "link");
    fs::create_symlink("missing", "dangling");
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    const struct {
        const char* name;
        std::string bytes;
        bool holds;
    } cases[] = {
        {"same", "abc", true},    {"same", "ab", false}, {"same", "abcd", false},
        {"same", "abd", false},   {"same", "", false},   {"empty", "", true},
        {"empty", "a", false},    {"link", "abc", true}, {"dangling", "", false},
        {"missing", "", false},   {"App", "", false},    {"fifo", "", false},
        {"/dev/null", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " holding \"" + c.bytes + "\"");
        EXPECT_EQ(InChild([&] { return FileHolds(c.name, c.bytes) ? 1 : 0; }), c.holds ? 1 : 0);
    }
}

// Keeping a file aside copies it under a dated name beside the file at the end of any links,
// never over a name already taken, and leaves the file, and the links to it, where they were.
// What no regular file is moved aside; nothing there keeps nothing.
TEST(FileRules, KeepingAsideLeavesTheFileAndItsLinksAndTakesNoTakenName) {
    ProgramFolder folder;
    folder.Write("list", "abc");
    ASSERT_EQ(chmod("list", 0640), 0);
    fs::create_directory("real");
    folder.Write("real/target", "xyz");
    fs::create_symlink("real/target", "linked");
    fs::create_symlink("gone", "dangling");
    ASSERT_EQ(mkfifo("fifo", 0666), 0);

    const fs::path first = KeepAside("list");
    const fs::path second = KeepAside("list");
    EXPECT_NE(first, second);
    for (const fs::path& aside : {first, second}) {
        EXPECT_EQ(aside.parent_path(), fs::path());
        EXPECT_TRUE(aside.native().starts_with("list 2")) << aside;
        EXPECT_EQ(ReadBytes(aside), "abc");
        EXPECT_EQ(StatusOf(aside).st_mode & 07777, 0640u);
    }
    EXPECT_EQ(ReadBytes("list"), "abc");

    const fs::path beside = KeepAside("linked");
    EXPECT_TRUE(fs::equivalent(beside.parent_path(), "real")) << beside;
    EXPECT_EQ(ReadBytes(beside), "xyz");
    EXPECT_EQ(fs::read_symlink("linked"), fs::path("real/target"));
    EXPECT_EQ(ReadBytes("real/target"), "xyz");

    const fs::path moved = KeepAside("fifo");
    EXPECT_FALSE(NameTaken("fifo"));
    EXPECT_TRUE(S_ISFIFO(StatusOf(moved).st_mode));

    EXPECT_EQ(KeepAside("missing"), fs::path());
    EXPECT_EQ(KeepAside("dangling"), fs::path());
    EXPECT_EQ(fs::read_symlink("dangling"), fs::path("gone"));
}

// A kept copy keeps its kind's extension, so that the choosers and the file manager take it for
// what it is, and carries the moment it was made, so that copies sort in that order and none
// passes for the file itself; a second copy in the same second takes the next free name.
TEST(FileRules, AKeptCopyKeepsItsExtensionAndTellsWhen) {
    ProgramFolder folder;
    const std::regex stamp(R"(\d{4}-\d\d-\d\d \d{6})");
    for (const std::string original : {"ListData.lsd", "记录.tavo", "共享 利率.lilv", "README"}) {
        SCOPED_TRACE(original);
        folder.Write(original, "abc");
        const std::time_t before = std::time(nullptr);
        const std::string first = KeepAside(original).native();
        const std::string second = KeepAside(original).native();
        const fs::path name(original);
        const std::string stem = name.stem().native(), extension = name.extension().native();
        std::smatch when;
        ASSERT_TRUE(first.starts_with(stem + " ") && first.ends_with(extension)) << first;
        const std::string middle =
            first.substr(stem.size() + 1, first.size() - stem.size() - 1 - extension.size());
        ASSERT_TRUE(std::regex_match(middle, when, stamp)) << first;
        // The time is the local time of the copy.
        std::tm local{};
        ASSERT_NE(strptime(middle.c_str(), "%Y-%m-%d %H%M%S", &local), nullptr);
        local.tm_isdst = -1;
        EXPECT_LE(std::abs(std::difftime(std::mktime(&local), before)), 2.0) << first;
        if (extension.empty())
            continue;
        EXPECT_EQ(fnmatch(("*" + extension).c_str(), first.c_str(), 0), 0) << first;
        EXPECT_EQ(fnmatch(("*" + extension).c_str(), second.c_str(), 0), 0) << second;
        // Two copies of one second: the second takes the next free name.
        EXPECT_NE(first, second);
        EXPECT_TRUE(second == stem + " " + middle + " (2)" + extension || second > first) << second;
        EXPECT_EQ(ReadBytes(first), "abc");
        EXPECT_EQ(ReadBytes(second), "abc");
    }
}

// An open file tells the version it has open, whatever its name holds later; a look at a name
// tells the version there now, or none where no regular file stands.
TEST(FileRules, AFileTellsTheVersionItHasOpen) {
    ProgramFolder folder;
    folder.Write("list", "abc");
    CFile opened("list", CFile::modeRead);
    const FileIdentity loaded = opened.Identity();
    EXPECT_EQ(CFileComparison("list").Identity(), loaded);
    Replace("list", "abcd");
    EXPECT_EQ(opened.Identity(), loaded);
    EXPECT_NE(CFileComparison("list").Identity(), loaded);
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    EXPECT_EQ(CFileComparison("fifo").Identity(), std::nullopt);
    EXPECT_EQ(CFileComparison("missing").Identity(), std::nullopt);
}

// What the program does with a name in a folder others may write.
struct Operation {
    const char* what;
    std::function<void(const fs::path&)> run;
};

const Operation kOperations[] = {
    {"read",
     [](const fs::path& name) {
         CFile file(name, CFile::modeRead);
         char byte;
         file.Read(&byte, 1);
     }},
    {"append", [](const fs::path& name) { CFile(name, CFile::modeWrite).Append("x", 1); }},
    {"rewrite", [](const fs::path& name) { Replace(name, "x"); }},
    // The first-start flag: opened for reading and writing, its first bytes written over.
    {"flag",
     [](const fs::path& name) {
         CFile flag(name, CFile::modeReadWrite);
         char bytes[2];
         flag.Read(bytes, 2);
         flag.SeekToBegin();
         flag.Write("0\0", 2);
         flag.Close();
     }},
};

const std::string kSecret = "1 the superuser's own bytes";

// What stands at `name` and at the superuser's file, as ls would show it.
std::string Look(const fs::path& name) {
    struct stat info {};
    if (lstat(name.c_str(), &info) != 0)
        return "nothing";
    std::string look = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + " " +
                       std::to_string(info.st_size);
    if (S_ISLNK(info.st_mode))
        look += " -> " + fs::read_symlink(name).native();
    if (S_ISREG(info.st_mode))
        look += " " + ReadBytes(name);
    return look;
}

// Runs `body` as nobody, as another user of a shared folder would.
void AsNobody(const std::function<void()>& body) {
    ASSERT_EQ(InChild(
                  [&] {
                      body();
                      return 0;
                  },
                  true),
              0);
}

TEST(FileRules, InAFolderOthersMayWriteTheirLinksDevicesAndFifosAreRefused) {
    if (!IsRoot())
        GTEST_SKIP() << "a second user needs the superuser";
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> plant; // run as the superuser; links are planted by nobody
    };
    const Case cases[] = {
        {"someone else's link to the superuser's file", "shared/" LIST_FILE_NAME,
         [] {
             AsNobody([] { fs::create_symlink("../private/secret", "shared/" LIST_FILE_NAME); });
         }},
        {"someone else's link in a folder above", "shared/App/" LIST_FILE_NAME,
         [] { AsNobody([] { fs::create_symlink("../private", "shared/App"); }); }},
        {"someone else's link to the superuser's link", "shared/" LIST_FILE_NAME,
         [] {
             fs::create_symlink("../private/secret", "private/mine");
             AsNobody([] { fs::create_symlink("../private/mine", "shared/" LIST_FILE_NAME); });
         }},
        {"someone else's link to a device", "shared/QiDong.init",
         [] {
             ASSERT_EQ(mknod("private/zero", S_IFCHR | 0666, makedev(1, 5)), 0);
             AsNobody([] { fs::create_symlink("../private/zero", "shared/QiDong.init"); });
         }},
        {"a device", "shared/QiDong.init",
         [] { ASSERT_EQ(mknod("shared/QiDong.init", S_IFCHR | 0666, makedev(1, 5)), 0); }},
        {"a FIFO", "shared/" LIST_FILE_NAME,
         [] { AsNobody([] { ASSERT_EQ(mkfifo("shared/" LIST_FILE_NAME, 0666), 0); }); }},
    };
    for (const Case& c : cases) {
        for (const Operation& operation : kOperations) {
            SCOPED_TRACE(std::string(operation.what) + ": " + c.what);
            ProgramFolder folder;
            ASSERT_EQ(chmod(".", 0755), 0);
            fs::create_directory("shared");
            ASSERT_EQ(chmod("shared", 01777), 0);
            fs::create_directory("private");
            ASSERT_EQ(chmod("private", 0700), 0);
            WriteBytes("private/secret", kSecret);
            ASSERT_EQ(chmod("private/secret", 0600), 0);
            WriteBytes("private/" LIST_FILE_NAME, kSecret);
            ASSERT_EQ(chmod("private/" LIST_FILE_NAME, 0600), 0);
            c.plant();
            const std::string name = c.name;
            const std::string before = Look(name) + " | " + Look("private/secret") + " | " +
                                       Look("private/" LIST_FILE_NAME);
            const int cause = InChild([&] {
                const auto failure = FailureOf([&] { operation.run(name); });
                if (!failure)
                    return kNoFailure;
                // Nothing else than the program's own refusal, with the name as given.
                return GbkToUtf8(failure->GetErrorMessage()) == "对 " + name + " 的存取被拒绝。"
                           ? failure->m_cause
                           : 103;
            });
            EXPECT_EQ(cause, CFileException::accessDenied);
            EXPECT_EQ(Look(name) + " | " + Look("private/secret") + " | " +
                          Look("private/" LIST_FILE_NAME),
                      before);
            EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
        }
    }
}

// Stand-ins for some of the system's calls that run a test's hook around the real one.
class Hooks : public ScopedSystemCalls {
public:
    Hooks() {
        Calls().fstat = [](int fd, struct stat* info) {
            const int result = SystemCalls::System().fstat(fd, info);
            if (s_afterFstat)
                s_afterFstat(fd);
            return result;
        };
        Calls().renameat2 = [](int fromDir, const char* from, int toDir, const char* to,
                               unsigned flags) {
            if (s_beforeRename)
                s_beforeRename(to);
            return SystemCalls::System().renameat2(fromDir, from, toDir, to, flags);
        };
        Calls().write = [](int fd, const void* buffer, size_t count) {
            if (s_beforeWrite)
                s_beforeWrite(fd);
            return SystemCalls::System().write(fd, buffer, count);
        };
        Calls().fsetxattr = [](int fd, const char* name, const void* value, size_t size,
                               int flags) {
            if (s_setAttribute)
                return s_setAttribute(fd, name, value, size, flags);
            return SystemCalls::System().fsetxattr(fd, name, value, size, flags);
        };
    }
    ~Hooks() {
        s_afterFstat = nullptr;
        s_beforeRename = nullptr;
        s_beforeWrite = nullptr;
        s_setAttribute = nullptr;
    }

    // Puts the mode of the file each write goes to into `modes`.
    void RecordModesWhileWritten(std::set<mode_t>& modes) {
        s_beforeWrite = [&modes](int fd) {
            struct stat info {};
            SystemCalls::System().fstat(fd, &info);
            modes.insert(info.st_mode & 07777);
        };
    }

    static inline std::function<void(int)> s_afterFstat;
    static inline std::function<void(const char*)> s_beforeRename;
    static inline std::function<void(int)> s_beforeWrite;
    static inline std::function<int(int, const char*, const void*, size_t, int)> s_setAttribute;
};

TEST(FileRules, ALinkSwappedInAfterTheCheckIsNeverOpened) {
    const std::string kChecked = "1 the list that was checked";
    struct Case {
        const char* what;
        std::function<void()> operation;
        int cause;
        std::string checkedAfter; // what the checked file (now moved aside) holds afterwards
    };
    const Case cases[] = {
        {"read",
         [] {
             CFile file(LIST_FILE_NAME, CFile::modeRead);
             std::string bytes(64, '\0');
             bytes.resize(file.Read(bytes.data(), bytes.size()));
             EXPECT_EQ(bytes, "1 the list that was checked");
         },
         kNoFailure, kChecked},
        {"append", [] { CFile(LIST_FILE_NAME, CFile::modeWrite).Append("+", 1); }, kNoFailure,
         kChecked + "+"},
        {"flag", [] { kOperations[3].run(LIST_FILE_NAME); }, kNoFailure,
         "0" + std::string(1, '\0') + kChecked.substr(2)},
        // The link that stands at the name when the new file takes it is kept aside, unfollowed.
        {"rewrite", [] { Replace(LIST_FILE_NAME, "new"); }, kNoFailure, kChecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        WriteBytes("secret", kSecret);
        WriteBytes(LIST_FILE_NAME, kChecked);
        Hooks hooks;
        // Right after the look at what the name leads to, the name is given to a link.
        Hooks::s_afterFstat = [&](int) {
            Hooks::s_afterFstat = nullptr;
            ASSERT_EQ(rename(LIST_FILE_NAME, "checked"), 0);
            fs::create_symlink("secret", LIST_FILE_NAME);
        };
        EXPECT_EQ(CauseOf(c.operation), c.cause);
        EXPECT_EQ(ReadBytes("secret"), kSecret);
        EXPECT_EQ(ReadBytes("checked"), c.checkedAfter);
        const bool rewritten = std::string(c.what) == "rewrite";
        EXPECT_EQ(rewritten ? fs::read_symlink(AsidesOf(LIST_FILE_NAME).at(0))
                            : fs::read_symlink(LIST_FILE_NAME),
                  "secret");
        EXPECT_EQ(rewritten ? ReadBytes(LIST_FILE_NAME) : ReadBytes("secret"),
                  rewritten ? "new" : kSecret);
        EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
    }
}

// An ACL as the system keeps it in its extended attribute (version 2), from its entries: tag,
// permissions and the user or group they name.
std::string AclOf(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string acl;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl.push_back(static_cast<char>(value >> (8 * i)));
    };
    put(2, 4);
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return acl;
}

// The owner rw, nobody rw, the group r, the mask rw, the others nothing.
std::string AclGivingNobodyReadAndWrite() {
    return AclOf({{0x01, 6, 0xFFFFFFFF},
                  {0x02, 6, kNobody},
                  {0x04, 4, 0xFFFFFFFF},
                  {0x10, 6, 0xFFFFFFFF},
                  {0x20, 0, 0xFFFFFFFF}});
}

// A folder's default ACL as "setfacl -d -m u:nobody:r--" leaves it on a 0755 folder: every file
// made in it names nobody, who may read it once its group bits (the mask) allow.
std::string DefaultAclGivingNobodyRead() {
    return AclOf({{0x01, 7, 0xFFFFFFFF},
                  {0x02, 4, kNobody},
                  {0x04, 5, 0xFFFFFFFF},
                  {0x10, 5, 0xFFFFFFFF},
                  {0x20, 5, 0xFFFFFFFF}});
}

std::string Attribute(const fs::path& name, const char* attribute) {
    std::string value(256, '\0');
    const ssize_t length = getxattr(name.c_str(), attribute, value.data(), value.size());
    value.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return length < 0 ? "none" : value;
}

TEST(FileRules, ARewriteKeepsTheAclAndExtendedAttributesOrGoesInPlace) {
    const std::string acl = AclGivingNobodyReadAndWrite();
    for (const bool attributesTaken : {true, false}) {
        SCOPED_TRACE(attributesTaken ? "the scratch file takes them" : "it cannot take them");
        ProgramFolder folder;
        WriteBytes(LIST_FILE_NAME, kOld);
        ASSERT_EQ(setxattr(LIST_FILE_NAME, "user.corvel-note", "kept", 4, 0), 0)
            << "extended attributes unsupported here";
        ASSERT_EQ(setxattr(LIST_FILE_NAME, "system.posix_acl_access", acl.data(), acl.size(), 0),
                  0);
        const struct stat before = StatusOf(LIST_FILE_NAME);
        ASSERT_EQ(before.st_mode & 0777, 0660u) << "the group bits show the mask";
        Hooks hooks;
        std::set<mode_t> modesWhileWritten;
        hooks.RecordModesWhileWritten(modesWhileWritten);
        if (!attributesTaken)
            Hooks::s_setAttribute = [](int, const char*, const void*, size_t, int) {
                errno = EPERM;
                return -1;
            };
        Replace(LIST_FILE_NAME, kNew);

        EXPECT_EQ(ReadBytes(LIST_FILE_NAME), kNew);
        const struct stat after = StatusOf(LIST_FILE_NAME);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino == before.st_ino, !attributesTaken) << "in place only when needed";
        EXPECT_EQ(Attribute(LIST_FILE_NAME, "user.corvel-note"), "kept");
        EXPECT_EQ(Attribute(LIST_FILE_NAME, "system.posix_acl_access"), acl);
        // Through a scratch file, nobody's entry gives nothing until the mode is set.
        ASSERT_FALSE(modesWhileWritten.empty());
        if (attributesTaken) {
            EXPECT_EQ(modesWhileWritten, std::set<mode_t>{0600});
        }
        EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
    }
}

TEST(FileRules, ACopyKeptAsideGrantsNoMoreThanItsFile) {
    if (!IsRoot())
        GTEST_SKIP() << "changing owners needs the superuser";
    const std::string acl = AclGivingNobodyReadAndWrite();
    ProgramFolder folder;
    WriteBytes(LIST_FILE_NAME, kOld);
    ASSERT_EQ(setxattr(LIST_FILE_NAME, "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(setxattr(LIST_FILE_NAME, "user.corvel-note", "kept", 4, 0), 0);
    ASSERT_EQ(chown(LIST_FILE_NAME, kNobody, kNogroup), 0);
    Hooks hooks;
    std::set<mode_t> modesWhileWritten;
    hooks.RecordModesWhileWritten(modesWhileWritten);
    const fs::path aside = KeepAside(LIST_FILE_NAME);
    const struct stat file = StatusOf(LIST_FILE_NAME), copy = StatusOf(aside);
    EXPECT_EQ(ReadBytes(aside), kOld);
    EXPECT_EQ(copy.st_mode, file.st_mode);
    EXPECT_EQ(copy.st_uid, kNobody);
    EXPECT_EQ(copy.st_gid, kNogroup);
    // Without its ACL, the mode's group bits (the mask) would give the group what only nobody had.
    EXPECT_EQ(Attribute(aside, "system.posix_acl_access"), acl);
    EXPECT_EQ(Attribute(aside, "user.corvel-note"), "kept");
    EXPECT_EQ(modesWhileWritten, std::set<mode_t>{0600}) << "open to others while written";
}

// A folder's default ACL is for files made there, not for a file saved there again: the new
// version, and a copy kept aside, grant exactly what the file granted, ACL or none.
TEST(FileRules, ASaveInAFolderWithADefaultAclGrantsWhatTheFileGranted) {
    const std::string own = AclGivingNobodyReadAndWrite();
    struct Case {
        const char* what;
        std::function<fs::path()> save; // the file that stands for the old one afterwards
        bool withAcl;
    };
    const Case cases[] = {
        {"rewritten, no ACL",
         [] { return (Replace(LIST_FILE_NAME, kNew), fs::path(LIST_FILE_NAME)); }, false},
        {"rewritten, its own ACL",
         [] { return (Replace(LIST_FILE_NAME, kNew), fs::path(LIST_FILE_NAME)); }, true},
        {"kept aside, no ACL", [] { return KeepAside(LIST_FILE_NAME); }, false},
        {"kept aside, its own ACL", [] { return KeepAside(LIST_FILE_NAME); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        WriteBytes(LIST_FILE_NAME, kOld);
        ASSERT_EQ(chmod(LIST_FILE_NAME, 0640), 0);
        if (c.withAcl) {
            ASSERT_EQ(
                setxattr(LIST_FILE_NAME, "system.posix_acl_access", own.data(), own.size(), 0), 0);
        }
        const std::string inherited = DefaultAclGivingNobodyRead();
        ASSERT_EQ(chmod(".", 0755), 0);
        ASSERT_EQ(setxattr(".", "system.posix_acl_default", inherited.data(), inherited.size(), 0),
                  0)
            << "ACLs unsupported here";
        const struct stat before = StatusOf(LIST_FILE_NAME);
        const fs::path saved = c.save();
        EXPECT_EQ(StatusOf(saved).st_mode, before.st_mode);
        EXPECT_EQ(Attribute(saved, "system.posix_acl_access"), c.withAcl ? own : "none");
        EXPECT_EQ(Attribute(saved, "system.posix_acl_default"), "none");
        // Nobody, whom the folder would name in a new file, reads the file only where it said so.
        if (IsRoot()) {
            EXPECT_EQ(InChild([&] { return open(saved.c_str(), O_RDONLY) >= 0 ? 0 : errno; }, true),
                      c.withAcl ? 0 : EACCES);
        }
        EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
    }
}

TEST(FileRules, NoWriteBitNoWriteForEveryOpen) {
    ProgramFolder folder;
    for (const Operation& operation : kOperations) {
        if (std::string(operation.what) == "read")
            continue;
        SCOPED_TRACE(operation.what);
        WriteBytes(LIST_FILE_NAME, kOld);
        chmod(LIST_FILE_NAME, 0444);
        EXPECT_EQ(CauseOf([&] { operation.run(LIST_FILE_NAME); }), CFileException::accessDenied);
        EXPECT_EQ(ReadBytes(LIST_FILE_NAME), kOld);
        chmod(LIST_FILE_NAME, 0644);
    }
}

TEST(FileRules, ALinkIsFollowedWhenWhoeverMadeItCouldReachItsEnd) {
    if (!IsRoot())
        GTEST_SKIP() << "changing owners needs the superuser";
    struct Case {
        const char* what;
        uid_t linkOwner;
        uid_t endOwner;
        mode_t folderMode; // of the folder holding the link
        bool asNobody;     // the program's user
        bool followed;
    };
    const Case cases[] = {
        {"the superuser's link, for its user", 0, kNobody, 0755, true, true},
        {"the user's own link", kNobody, 0, 01777, true, true},
        {"the owner of the end's link", kNobody, kNobody, 01777, false, true},
        {"another's link, in a folder only the superuser writes", kNobody, 0, 0755, false, true},
        {"another's link, in a folder anyone writes", kNobody, 0, 01777, false, false},
        {"another's link, in a folder its group writes", kNobody, 0, 0775, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        chmod(".", 0755);
        fs::create_directory("data");
        WriteBytes("data/x.tavo", kOld);
        ASSERT_EQ(chown("data", c.endOwner, kNogroup), 0);
        ASSERT_EQ(chown("data/x.tavo", c.endOwner, kNogroup), 0);
        fs::create_directory("links");
        fs::create_symlink(fs::current_path() / "data", "links/home");
        Own("links/home", c.linkOwner);
        chmod("links", c.folderMode);
        const int cause =
            InChild([] { return CauseOf([] { CFile("links/home/x.tavo", CFile::modeRead); }); },
                    c.asNobody);
        EXPECT_EQ(cause, c.followed ? kNoFailure : CFileException::accessDenied);
    }
}

// A journal as a rewrite in place leaves it when it is killed: the file's path, device, inode
// and lengths, its old bytes, the checks of the blocks of the new bytes (what the file holds
// now), and the check of them all.
std::string JournalOf(const fs::path& file, const std::string& oldBytes) {
    struct stat info {};
    stat(file.c_str(), &info);
    const std::string newBytes = ReadBytes(file);
    std::string journal = "CORVEL-JOURNAL";
    for (const std::string& field :
         {file.native(), std::to_string(info.st_dev), std::to_string(info.st_ino),
          std::to_string(oldBytes.size()), std::to_string(newBytes.size()), std::string("4096")})
        journal += " " + std::to_string(field.size()) + ":" + field;
    const auto fnv = [](std::string_view bytes) {
        std::uint64_t check = 14695981039346656037ull;
        for (const unsigned char byte : bytes)
            check = (check ^ byte) * 1099511628211ull;
        return check;
    };
    std::string kept = oldBytes;
    for (std::size_t at = 0; at < newBytes.size(); at += 4096) {
        const std::uint64_t block = fnv(std::string_view(newBytes).substr(at, 4096));
        for (int i = 0; i < 8; ++i)
            kept += static_cast<char>((block >> (8 * i)) & 0xff);
    }
    char end[32];
    std::snprintf(end, sizeof end, "END %016llx\n", static_cast<unsigned long long>(fnv(kept)));
    return journal + "\n" + kept + end;
}

// A start puts a file back from a journal its writer left in the user's cache folder, but only
// from a journal of the user's own, and only into the file its path leads to under the link
// rule: nothing another user could have put there is followed or trusted.
TEST(FileRules, AJournalPutsBackOnlyWhatNobodyElseCouldHavePutThere) {
    if (!IsRoot())
        GTEST_SKIP() << "changing owners needs the superuser";
    struct Case {
        const char* what;
        uid_t journalOwner;
        bool throughAnothersLink; // in a folder anyone may write
        bool putBack;
    };
    const Case cases[] = {
        {"the user's journal of the user's file", 0, false, true},
        {"another user's journal", kNobody, false, false},
        {"a journal naming the file through another's link", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        chmod(".", 0755);
        fs::create_directory("data");
        WriteBytes("data/x.tavo", "torn bytes");
        fs::path named = fs::current_path() / "data/x.tavo";
        if (c.throughAnothersLink) {
            fs::create_directory("links");
            chmod("links", 01777);
            fs::create_symlink(fs::current_path() / "data", "links/home");
            Own("links/home", kNobody);
            named = fs::current_path() / "links/home/x.tavo";
        }
        fs::create_directory("cache");
        chmod("cache", 0700);
        WriteBytes("cache/.x.tavo.corvel-journal-1", JournalOf(named, kOld));
        Own("cache/.x.tavo.corvel-journal-1", c.journalOwner);
        const char* saved = std::getenv("XDG_CACHE_HOME");
        const std::string before = saved ? saved : "";
        setenv("XDG_CACHE_HOME", (fs::current_path() / "cache").c_str(), 1);
        const std::vector<RecoveredSave> told = RecoverInterruptedSaves();
        saved ? setenv("XDG_CACHE_HOME", before.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(ReadBytes("data/x.tavo"), c.putBack ? kOld : "torn bytes");
        EXPECT_EQ(told.size(), c.putBack ? 1u : 0u);
        EXPECT_EQ(fs::exists("cache/.x.tavo.corvel-journal-1"), !c.putBack);
    }
}

// A journal is named after the name the file was saved under: the opening of the same file by
// its other name puts it back too, from beside the file or from the cache folder.
TEST(FileRules, AnOpeningByAFilesOtherNamePutsItBackFromItsJournal) {
    for (const bool inCache : {false, true}) {
        SCOPED_TRACE(inCache ? "in the cache folder" : "beside the file");
        ProgramFolder folder;
        fs::create_directory("data");
        fs::create_directory("cache");
        chmod("cache", 0700);
        const fs::path saved = fs::current_path() / "data/a.tavo";
        WriteBytes(saved, "torn bytes");
        fs::create_hard_link(saved, "data/b.tavo");
        const fs::path journal =
            (inCache ? fs::path("cache") : fs::path("data")) / ".a.tavo.corvel-journal-1";
        WriteBytes(journal, JournalOf(saved, kOld));
        const char* cache = std::getenv("XDG_CACHE_HOME");
        const std::string before = cache ? cache : "";
        setenv("XDG_CACHE_HOME", (fs::current_path() / "cache").c_str(), 1);
        const std::vector<RecoveredSave> told = RecoverInterruptedSaves("data/b.tavo");
        cache ? setenv("XDG_CACHE_HOME", before.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(ReadBytes("data/b.tavo"), kOld);
        EXPECT_FALSE(fs::exists(journal));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].what, RecoveredSave::What::undone);
    }
}

// The opening of a file goes through what saves of that file alone left, noted or not: its
// journals in the cache folder and beside it, its hidden scratch files and those of earlier
// versions of the program. What another file's saves left, even under the same name in another
// folder, stays for the next start; a scratch file its writer still holds stays too.
TEST(FileRules, AnOpeningPutsRightWhatSavesOfThatFileLeftAndNothingElse) {
    ProgramFolder folder;
    for (const char* made : {"data", "other", "cache"})
        fs::create_directory(made);
    chmod("cache", 0700);
    const fs::path opened = fs::current_path() / "data/x.tavo";
    const fs::path sameName = fs::current_path() / "other/x.tavo";
    const fs::path another = fs::current_path() / "data/y.tavo";
    for (const fs::path& file : {opened, sameName, another})
        WriteBytes(file, "torn bytes");
    WriteBytes("cache/.x.tavo.corvel-journal-1", JournalOf(opened, kOld));
    WriteBytes("cache/.x.tavo.corvel-journal-2", JournalOf(sameName, kOld));
    WriteBytes("cache/.y.tavo.corvel-journal-3", JournalOf(another, kOld));
    // A scratch file nothing notes, its writer gone: nothing tells what it holds, so it is kept.
    WriteBytes("data/.x.tavo.corvel-7", "which version?");
    // One its writer still holds.
    WriteBytes("data/.x.tavo.corvel-8", "being written");
    const int writer = open("data/.x.tavo.corvel-8", O_RDONLY);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    // Left by an earlier version of the program.
    WriteBytes("data/x.tavo.corvel-9", "partial");
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string before = saved ? saved : "";
    setenv("XDG_CACHE_HOME", (fs::current_path() / "cache").c_str(), 1);
    const std::vector<RecoveredSave> told = RecoverInterruptedSaves("data/x.tavo");
    saved ? setenv("XDG_CACHE_HOME", before.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    close(writer);

    EXPECT_EQ(ReadBytes(opened), kOld);
    EXPECT_EQ(ReadBytes(sameName), "torn bytes");
    EXPECT_EQ(ReadBytes(another), "torn bytes");
    EXPECT_EQ(NamesIn("cache"),
              (std::set<std::string>{".x.tavo.corvel-journal-2", ".y.tavo.corvel-journal-3"}));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].what, RecoveredSave::What::undone);
    EXPECT_EQ(told[0].file, opened);
    EXPECT_EQ(told[1].what, RecoveredSave::What::keptAside);
    EXPECT_EQ(told[1].file, opened);
    const std::set<std::string> left = NamesIn("data");
    EXPECT_EQ(left.size(), 4u) << "x.tavo, y.tavo, the scratch file held and the one kept";
    EXPECT_TRUE(left.contains(".x.tavo.corvel-8"));
    ASSERT_TRUE(left.contains(told[1].keptAs.filename().native()));
    EXPECT_EQ(ReadBytes(told[1].keptAs), "which version?");
    EXPECT_EQ(told[1].keptAs.parent_path(), opened.parent_path());
}

// Counts the flushes of folders for its scope, and fails them with `error` when it is set.
class FolderFlushes : public ScopedSystemCalls {
public:
    explicit FolderFlushes(int error = 0) {
        s_count = 0;
        s_error = error;
        Calls().syncFolder = [](int dir) {
            ++s_count;
            if (s_error == 0)
                return SystemCalls::System().syncFolder(dir);
            errno = s_error;
            return -1;
        };
    }
    static inline int s_count = 0;
    static inline int s_error = 0;
};

TEST(FileRules, EveryRenameAndNewFileIsFlushedWithItsFolderBeforeSuccess) {
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"a new file", [] { Replace("new.tavo", kNew); }},
        {"a rewrite", [] { Replace(LIST_FILE_NAME, kNew); }},
        {"a copy kept aside", [] { KeepAside(LIST_FILE_NAME); }},
        {"a file moved aside", [] { MoveAside(LIST_FILE_NAME); }},
    };
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        ProgramFolder folder;
        WriteBytes(LIST_FILE_NAME, kOld);
        {
            const FolderFlushes flushes;
            operation();
            EXPECT_GE(FolderFlushes::s_count, 1);
        }
        WriteBytes(LIST_FILE_NAME, kOld);
        const FolderFlushes failing(EIO);
        EXPECT_EQ(CauseOf(operation), CFileException::hardIO) << "success told before it lasts";
    }
}

TEST(FileRules, ARewriteKeepsAsideAnotherProgramsVersionFoundAtTheName) {
    struct Case {
        const char* what;
        bool inPlace;      // a second name makes the rewrite go in place
        bool versionKnown; // the caller learnt the version it loaded
        bool otherWrites;  // another program writes the file between the load and the commit
        bool noExchange;   // a file system that cannot trade two names' places
    };
    const Case cases[] = {
        {"through a scratch file", false, true, true, false},
        {"in place", true, true, true, false},
        {"nothing else written", false, true, false, false},
        {"nothing else written, in place", true, true, false, false},
        {"a version that could not be learnt", false, false, false, false},
        {"no trading places", false, true, true, true},
        {"no trading places, nothing else written", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        WriteBytes(LIST_FILE_NAME, kOld);
        if (c.inPlace)
            fs::create_hard_link(LIST_FILE_NAME, "second");
        const FileVersion loaded =
            c.versionKnown ? FileVersion::Of(CFile(LIST_FILE_NAME, CFile::modeRead).Identity())
                           : FileVersion::Unknown();
        CReplaceFile file(LIST_FILE_NAME, loaded);
        file.Write(kNew.data(), kNew.size());
        // In place, as an editor saves: the file keeps its name and its inode.
        if (c.otherWrites)
            CFile(LIST_FILE_NAME, CFile::modeWrite).Write("another program's", 17);
        ScopedSystemCalls calls;
        if (c.noExchange)
            calls.Calls().renameat2 = [](int fromDir, const char* from, int toDir, const char* to,
                                         unsigned flags) {
                if (flags == RENAME_EXCHANGE) {
                    errno = EINVAL;
                    return -1;
                }
                return SystemCalls::System().renameat2(fromDir, from, toDir, to, flags);
            };
        const CReplaceFile::Committed committed = file.Commit();
        EXPECT_EQ(ReadBytes(LIST_FILE_NAME), kNew);
        EXPECT_EQ(committed.keptAside.empty(), !c.otherWrites);
        EXPECT_EQ(committed.keptAnotherVersion, c.otherWrites);
        EXPECT_EQ(AsidesOf(LIST_FILE_NAME).size(), c.otherWrites ? 1u : 0u);
        if (c.otherWrites) {
            EXPECT_EQ(ReadBytes(committed.keptAside), "another program's" + kOld.substr(17));
        }
        EXPECT_TRUE(committed.version.Is(CFile(LIST_FILE_NAME, CFile::modeRead).Identity()));
        EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
    }
}

TEST(FileRules, OnlyWhatNobodyElseCouldHavePutThereIsHandedOverOrTrusted) {
    if (!IsRoot())
        GTEST_SKIP() << "changing owners needs the superuser";
    struct Case {
        const char* what;
        std::function<void()> make; // lays out Help/page.html
        bool trusted;
    };
    const Case cases[] = {
        {"the superuser's file in the superuser's folders", [] {}, true},
        {"another user's file", [] { Own("Help/page.html", kNobody); }, false},
        {"in a folder another user owns", [] { Own("Help", kNobody); }, false},
        {"in a folder anyone may write", [] { chmod("Help", 0777); }, false},
        {"in a sticky folder anyone may write", [] { chmod("Help", 01777); }, true},
        {"another user's file in a sticky folder",
         [] {
             chmod("Help", 01777);
             Own("Help/page.html", kNobody);
         },
         false},
        {"another user's folder above", [] { Own(".", kNobody); }, false},
        {"through another user's link, in a folder anyone may write",
         [] {
             fs::rename("Help", "Real");
             fs::create_symlink("Real", "Help");
             Own("Help", kNobody);
             chmod(".", 01777);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        chmod(".", 0755);
        WriteBytes("Help/page.html", kOld);
        c.make();
        const std::optional<fs::path> name = TrustedName("Help/page.html");
        EXPECT_EQ(name.has_value(), c.trusted);
        if (name) {
            EXPECT_EQ(*name, fs::canonical("Help/page.html"));
        }
        CFile flag;
        EXPECT_EQ(flag.OpenTrusted("Help/page.html", CFile::modeReadWrite), c.trusted);
    }
}

TEST(FileRules, AScratchFileIsNeverOpenToOthersWhileWritten) {
    for (const mode_t mode : {0644, 0666, 0600, 0604}) {
        for (const bool exists : {true, false}) {
            SCOPED_TRACE(std::to_string(mode) + (exists ? " over a file" : " a new file"));
            ProgramFolder folder;
            const mode_t mask = umask(0);
            umask(mask);
            if (exists) {
                WriteBytes("a.tavo", kOld);
                ASSERT_EQ(chmod("a.tavo", mode), 0);
            }
            Hooks hooks;
            std::set<mode_t> modesWhileWritten;
            hooks.RecordModesWhileWritten(modesWhileWritten);
            Replace("a.tavo", kNew);
            EXPECT_EQ(modesWhileWritten, std::set<mode_t>{0600});
            EXPECT_EQ(StatusOf("a.tavo").st_mode & 07777, exists ? mode : 0666 & ~mask);
        }
    }
}

TEST(FileRules, TheScratchFileStaysLockedThroughItsRename) {
    ProgramFolder folder;
    WriteBytes("App/" LIST_FILE_NAME, kOld);
    Hooks hooks;
    std::vector<std::string> duringRename;
    // A second instance starting at that moment sweeps the folder.
    // The first rename gives the scratch file a name no sweep takes.
    Hooks::s_beforeRename = [&](const char*) {
        Hooks::s_beforeRename = nullptr;
        RemoveStaleScratchFiles(folder / "App/" LIST_FILE_NAME);
        duringRename = ScratchFilesUnder(folder.Path());
    };
    Replace("App/" LIST_FILE_NAME, kNew);
    EXPECT_EQ(duringRename.size(), 1u) << "the sweep removed the scratch file being renamed";
    EXPECT_EQ(ReadBytes("App/" LIST_FILE_NAME), kNew);
    EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
}

TEST(FileRules, NothingThatAppearsMeanwhileIsRenamedOver) {
    ProgramFolder folder;
    Hooks hooks;
    // Another program creates a file at the very name the next rename goes to.
    const auto plant = [] {
        Hooks::s_beforeRename = [](const char* to) {
            Hooks::s_beforeRename = nullptr;
            WriteBytes(to, "another program's");
        };
    };

    WriteBytes(LIST_FILE_NAME, kOld);
    plant();
    const fs::path aside = MoveAside(LIST_FILE_NAME);
    // "ListData 2026-12-14 224906 (2).lsd" beside "ListData 2026-12-14 224906.lsd".
    const std::string& name = aside.native();
    ASSERT_TRUE(name.ends_with(" (2).lsd")) << name;
    const std::string firstChoice = name.substr(0, name.size() - 8) + ".lsd";
    EXPECT_EQ(ReadBytes(firstChoice), "another program's");
    EXPECT_EQ(ReadBytes(aside), kOld);

    // A new file's name taken meanwhile: what took it is kept aside.
    plant();
    EXPECT_EQ(CauseOf([] { Replace("new.lilv", kNew); }), kNoFailure);
    EXPECT_EQ(ReadBytes("new.lilv"), kNew);
    ASSERT_EQ(AsidesOf("new.lilv").size(), 1u);
    EXPECT_EQ(ReadBytes(AsidesOf("new.lilv")[0]), "another program's");
    EXPECT_EQ(ScratchFilesUnder(folder.Path()), std::vector<std::string>{});
}

} // namespace

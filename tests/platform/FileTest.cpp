// SPDX-License-Identifier: MIT
// Files raise failures with the right cause and name, and rewriting a file never leaves it
// half written.
#include "File.h"
#include "Failures.h"
#include "Gbk.h"
#include "ProgramFolder.h"
#include "ScopedSystemCalls.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Makes one system call fail with `error` for the test's scope.
class FailingCall : public ScopedSystemCalls {
public:
    FailingCall(std::function<void(SystemCalls&)> install) { install(Calls()); }
};

template <class F> CFileException CaughtFrom(F&& operation) {
    try {
        operation();
    } catch (const CFileException& failure) {
        return failure;
    }
    ADD_FAILURE() << "no failure was raised";
    return CFileException(CFileException::none, 0, GbkText());
}

TEST(File, OpenFailuresCarryTheNameAsGiven) {
    ProgramFolder folder;
    const auto missing = CaughtFrom([] { CFile("缺少.tavo", CFile::modeRead); });
    EXPECT_EQ(missing.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(GbkToUtf8(missing.GetErrorMessage()), "没有找到 缺少.tavo。");

    const auto folderInstead = CaughtFrom([] { CFile("App", CFile::modeRead); });
    EXPECT_EQ(folderInstead.m_cause, CFileException::accessDenied);

    const auto badPath =
        CaughtFrom([&] { CFile(folder.PathText("App/QiDong.init/x"), CFile::modeRead); });
    EXPECT_EQ(badPath.m_cause, CFileException::fileNotFound);

    CFile file;
    EXPECT_FALSE(file.Open("缺少.tavo", CFile::modeReadWrite));
}

// A name is shown as the user reads it: UTF-8 as it is, a part in GBK bytes (a file from an old
// archive, made on Chinese Windows) as the characters they stand for, never as "?", and a byte
// that is neither as U+FFFD.
TEST(File, NamesShowAsTheirCharactersWhateverTheirEncoding) {
    const struct {
        std::string name; // the bytes on disk
        std::string shown;
    } cases[] = {
        {"记录.tavo", "记录.tavo"},
        {Utf8ToGbk("旧记录.tavo"), "旧记录.tavo"},
        {"/home/用户/旧档案/" + Utf8ToGbk("共享 利率.lilv"), "/home/用户/旧档案/共享 利率.lilv"},
        {Utf8ToGbk("旧档案") + "/新的.tavo", "旧档案/新的.tavo"},
        {"Größe 😀.tavo", "Größe 😀.tavo"},
        {"n\xE9.tavo", "n\uFFFD.tavo"},
        {"bad\xFF\xFE/" + Utf8ToGbk("旧.tavo"), "bad\uFFFD\uFFFD/旧.tavo"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(GbkToUtf8(DisplayName(c.name)), c.shown);
    }
    // And so in the reports of failures.
    ProgramFolder folder;
    const auto missing = CaughtFrom([] { CFile(Utf8ToGbk("缺少.tavo"), CFile::modeRead); });
    EXPECT_EQ(GbkToUtf8(missing.GetErrorMessage()), "没有找到 缺少.tavo。");
}

TEST(File, ReadAndWriteFailuresCarryTheRightName) {
    ProgramFolder folder;
    folder.Write("a.tavo", "abc");
    CFile file("a.tavo", CFile::modeReadWrite);
    // Every operation on a file opened by its bare name names the full path it had then.
    const struct {
        const char* what;
        std::function<void(SystemCalls&)> fail;
        std::function<void(CFile&)> operation;
    } operations[] = {
        {"read",
         [](SystemCalls& calls) {
             calls.read = [](int, void*, size_t) -> ssize_t {
                 errno = EIO;
                 return -1;
             };
         },
         [](CFile& opened) {
             char buffer[4];
             opened.Read(buffer, 4);
         }},
        {"read to the end",
         [](SystemCalls& calls) {
             calls.read = [](int, void*, size_t) -> ssize_t {
                 errno = EIO;
                 return -1;
             };
         },
         [](CFile& opened) { opened.ReadAll(); }},
        {"seek",
         [](SystemCalls& calls) {
             calls.lseek = [](int, off_t, int) -> off_t {
                 errno = EIO;
                 return -1;
             };
         },
         [](CFile& opened) { opened.Seek(1, CFile::begin); }},
        {"length",
         [](SystemCalls& calls) {
             calls.fstat = [](int, struct stat*) {
                 errno = EIO;
                 return -1;
             };
         },
         [](CFile& opened) { opened.GetLength(); }},
        {"append",
         [](SystemCalls& calls) {
             calls.fstat = [](int, struct stat*) {
                 errno = EIO;
                 return -1;
             };
         },
         [](CFile& opened) { opened.Append("x", 1); }},
    };
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.what);
        FailingCall failing(operation.fail);
        const auto failure = CaughtFrom([&] { operation.operation(file); });
        EXPECT_EQ(GbkToUtf8(failure.GetErrorMessage()),
                  "在存取 " + folder.PathText("a.tavo") + " 时一个硬件输入/输出错误被报告。");
    }
    {
        CFile closed("a.tavo", CFile::modeRead);
        FailingCall failing([](SystemCalls& calls) {
            calls.close = [](int fd) {
                ::close(fd);
                errno = EIO;
                return -1;
            };
        });
        const auto failure = CaughtFrom([&] { closed.Close(); });
        EXPECT_EQ(GbkToUtf8(failure.GetErrorMessage()),
                  "在存取 " + folder.PathText("a.tavo") + " 时一个硬件输入/输出错误被报告。");
    }
    {
        // A write that stores nothing and gives no reason: the disk is full.
        FailingCall failing([](SystemCalls& calls) {
            calls.write = [](int, const void*, size_t) -> ssize_t { return 0; };
        });
        const auto failure = CaughtFrom([&] { file.Write("x", 1); });
        EXPECT_EQ(failure.m_lOsError, -1);
        EXPECT_EQ(GbkToUtf8(failure.GetErrorMessage()),
                  "在存取 " + folder.PathText("a.tavo") + " 时磁盘已满。");
    }
}

TEST(File, AFailedAppendLeavesTheFileAsItWas) {
    ProgramFolder folder;
    folder.Write("a.tavo", "first block\r\n");
    CFile file("a.tavo", CFile::modeWrite);
    // The first piece goes to disk, then the disk is full.
    FullDisk full(FullDisk::Meets::EveryWrite, 4);
    const auto failure = CaughtFrom([&] { file.Append("second block\r\n", 14); });
    EXPECT_EQ(failure.m_cause, CFileException::diskFull);
    EXPECT_EQ(folder.Read("a.tavo"), "first block\r\n");
}

class ReplaceFile : public testing::Test {
protected:
    void SetUp() override {
        folder.Write("list.lsd", "old content");
        chmod(folder.PathText("list.lsd").c_str(), 0640);
    }
    void ExpectOldFileAlone() {
        EXPECT_EQ(folder.Read("list.lsd"), "old content");
        int files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(folder.Path()))
            ++files;
        EXPECT_EQ(files, 3) << "App, Help and the list, nothing left beside them";
    }
    ProgramFolder folder;
};

TEST_F(ReplaceFile, ReplacesTheWholeFileAndKeepsItsPermissions) {
    CReplaceFile file("list.lsd");
    file.Write("new", 3);
    EXPECT_EQ(folder.Read("list.lsd"), "old content") << "nothing changes before the commit";
    file.Commit();
    EXPECT_EQ(folder.Read("list.lsd"), "new");
    struct stat info;
    stat(folder.PathText("list.lsd").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// The version a rewrite replaced has lost its name by the commit, and its space comes back soon
// after, once the last handle on it is closed: none is left open, whichever thread closes it.
TEST_F(ReplaceFile, NoHandleIsLeftOnTheReplacedVersion) {
    struct stat old;
    ASSERT_EQ(stat(folder.PathText("list.lsd").c_str(), &old), 0);
    CReplaceFile file("list.lsd");
    file.Write("new", 3);
    file.Commit();
    const auto heldOpen = [&] {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            struct stat info;
            if (stat(entry.path().c_str(), &info) == 0 && info.st_ino == old.st_ino &&
                info.st_dev == old.st_dev)
                return true;
        }
        return false;
    };
    for (int wait = 0; wait < 200 && heldOpen(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(heldOpen());
}

TEST_F(ReplaceFile, WithoutACommitNothingChanges) {
    {
        CReplaceFile file("list.lsd");
        file.Write("new", 3);
    }
    ExpectOldFileAlone();
}

TEST_F(ReplaceFile, EveryFailingStepLeavesTheOldFileWhole) {
    const std::pair<const char*, std::function<void(SystemCalls&)>> steps[] = {
        {"openat",
         [](SystemCalls& c) {
             c.openat = [](int, const char*, int, mode_t) {
                 errno = EACCES;
                 return -1;
             };
         }},
        {"write",
         [](SystemCalls& c) {
             c.write = [](int, const void*, size_t) -> ssize_t {
                 errno = ENOSPC;
                 return -1;
             };
         }},
        {"fsync",
         [](SystemCalls& c) {
             c.fsync = [](int) {
                 errno = EIO;
                 return -1;
             };
         }},
        {"renameat2",
         [](SystemCalls& c) {
             c.renameat2 = [](int, const char*, int, const char*, unsigned) {
                 errno = EXDEV;
                 return -1;
             };
         }},
    };
    for (const auto& [step, install] : steps) {
        SCOPED_TRACE(step);
        FailingCall failing(install);
        CaughtFrom([] {
            CReplaceFile file("list.lsd");
            file.Write("new", 3);
            file.Commit();
        });
    }
    ExpectOldFileAlone();
}

TEST_F(ReplaceFile, AReadOnlyFileOrAFolderIsNotReplaced) {
    chmod(folder.PathText("list.lsd").c_str(), 0440);
    // Also for the superuser, whom permissions would not stop.
    const auto readOnly = CaughtFrom([] { CReplaceFile file("list.lsd"); });
    EXPECT_EQ(GbkToUtf8(readOnly.GetErrorMessage()), "对 list.lsd 的存取被拒绝。");
    const auto failure = CaughtFrom([] { CReplaceFile file("App"); });
    EXPECT_EQ(GbkToUtf8(failure.GetErrorMessage()), "对 App 的存取被拒绝。");
    const auto missing = CaughtFrom([] { CReplaceFile file("nowhere/list.lsd"); });
    EXPECT_EQ(GbkToUtf8(missing.GetErrorMessage()), "没有找到 nowhere/list.lsd。");
}

// The system's files under /proc give no length beforehand and are read to their end; one that
// is not there tells nothing, and nothing is raised.
TEST(File, SystemFactsAreReadWholeOrNotAtAll) {
    const std::optional<std::string> memory = SystemFacts("/proc/meminfo");
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->rfind("MemTotal:", 0), 0u);
    EXPECT_NE(memory->find("\nMemAvailable:"), std::string::npos);
    EXPECT_EQ(memory->back(), '\n');
    EXPECT_FALSE(SystemFacts("/proc/no-such-facts"));
}

} // namespace

// SPDX-License-Identifier: MIT
// Every save cut short at every point: a copy of the program saves in a child process that is
// ended, as a kill ends it, before its n-th call that changes a file, for every n until the save
// completes; then the next start goes through what it left, and, for a record or a rate table,
// so does the next opening of that file without a start. The file saved holds its old bytes or
// its new ones exactly, and the folder holds nothing it did not hold before but a copy the user
// is told of.
#include "File.h"
#include "MainWindowFixture.h"
#include "OpenJieGuo.h"
#include "ProgramFolder.h"
#include "RateListFiles.h"
#include "RateListKeeper.h"
#include "RateTable.h"
#include "RateTableFile.h"
#include "RecordBlockFile.h"
#include "RecordDocument.h"
#include "ScopedSystemCalls.h"
#include "Texts.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kKilled = 86;

// Ends the process before the n-th call that changes a file: a write, a cut, a reservation, a
// new name or a name taken away, a new file or folder, an owner, mode or attribute given, a
// flush.
class KilledBefore : public ScopedSystemCalls {
public:
    explicit KilledBefore(int calls) {
        s_left = calls;
        SystemCalls& sys = Calls();
        sys.write = [](int fd, const void* buffer, size_t count) {
            Changes();
            return System().write(fd, buffer, count);
        };
        sys.ftruncate = [](int fd, off_t length) {
            Changes();
            return System().ftruncate(fd, length);
        };
        sys.fallocate = [](int fd, off_t offset, off_t length) {
            Changes();
            return System().fallocate(fd, offset, length);
        };
        sys.renameat2 = [](int fromDir, const char* from, int toDir, const char* to,
                           unsigned flags) {
            Changes();
            return System().renameat2(fromDir, from, toDir, to, flags);
        };
        sys.unlinkat = [](int dir, const char* path, int flags) {
            Changes();
            return System().unlinkat(dir, path, flags);
        };
        sys.mkdirat = [](int dir, const char* path, mode_t mode) {
            Changes();
            return System().mkdirat(dir, path, mode);
        };
        sys.fchmod = [](int fd, mode_t mode) {
            Changes();
            return System().fchmod(fd, mode);
        };
        sys.fchown = [](int fd, uid_t owner, gid_t group) {
            Changes();
            return System().fchown(fd, owner, group);
        };
        sys.fsetxattr = [](int fd, const char* name, const void* value, size_t size, int flags) {
            Changes();
            return System().fsetxattr(fd, name, value, size, flags);
        };
        // A flush too: what a kill between a write and its flush leaves is what a power loss
        // may leave at worst.
        sys.fsync = [](int fd) {
            Changes();
            return System().fsync(fd);
        };
        sys.syncFolder = [](int dir) {
            Changes();
            return System().syncFolder(dir);
        };
        sys.openat = [](int dir, const char* path, int flags, mode_t mode) {
            if (flags & (O_CREAT | O_TRUNC | __O_TMPFILE))
                Changes();
            return System().openat(dir, path, flags, mode);
        };
        sys.open = [](const char* path, int flags, mode_t mode) {
            if (flags & (O_CREAT | O_TRUNC | __O_TMPFILE))
                Changes();
            return System().open(path, flags, mode);
        };
    }

private:
    static const SystemCalls& System() { return SystemCalls::System(); }
    static void Changes() {
        if (--s_left == 0)
            _exit(kKilled);
    }
    static inline int s_left = 0;
};

struct Case {
    const char* name;
    std::string target;     // under the program folder
    std::string secondName; // a second name of the target's, or none
    std::string oldBytes;   // none: no file at first
    std::function<void(const ProgramFolder&)> save;
    // What the next start must have put back at some point, when anything.
    std::optional<RecoveredSave::What> putBack = std::nullopt;
};

// The list written as the window closes, through the keeper.
void SaveList(const ProgramFolder&, const CRateList& list) {
    CRateListKeeper keeper;
    keeper.Start(CHeldFolder::WorkingDirectory(), nullptr);
    CRateList loaded;
    keeper.Files().Load(loaded);
    keeper.Files().ListChanged();
    keeper.SaveRateList(list, nullptr);
}

CRateList LongList(int count) {
    CRateList list;
    for (int i = 0; i < count; ++i)
        list.push_back(std::to_string(i) + ".125");
    return list;
}

GbkText Block(const std::string& text) {
    return GbkText::FromBytes(text);
}

std::string Lines(std::size_t size, char fill) {
    std::string text;
    while (text.size() < size)
        text += std::string("line ") + fill + " " + std::to_string(text.size()) + "\r\n";
    return text;
}

// The record manager's save: the text stands for the version loaded.
void SaveAsManager(const fs::path& path, const std::string& text) {
    CFile loaded(path, CFile::modeRead);
    CRecordDocument document(path, GbkText::FromBytes(path.filename().native()),
                             FileVersion::Of(loaded.Identity()));
    loaded.Close();
    document.Save([&](ByteWriter& out) { out.Write(text.data(), text.size()); });
}

const std::string kList = CProgramFiles::kListFile;

std::vector<Case> Cases() {
    const std::string oldList = EncodeRateList({"3.5", "4.25"});
    const std::string oldRecord = Lines(600, 'a');
    const std::string bigRecord = Lines(300 << 10, 'b');
    return {
        {"the list at exit", kList, "", oldList,
         [](const ProgramFolder& folder) {
             SaveList(folder, {"3.5", "4.25", "5.75"});
         }},
        {"the list, its file kept aside as it is written over", kList, "", oldList + "more",
         [](const ProgramFolder& folder) {
             SaveList(folder, {"3.5", "4.25", "5.75"});
         }},
        {"the list with a second name", kList, "Other.lsd", oldList,
         [](const ProgramFolder& folder) { SaveList(folder, LongList(20000)); },
         RecoveredSave::What::undone},
        {"a new rate table", "table.lilv", "", "",
         [](const ProgramFolder& folder) {
             SaveRateTable(folder / "table.lilv", {"1.5", "2.5"});
         }},
        {"a rate table saved over", "table.lilv", "", oldList,
         [](const ProgramFolder& folder) {
             SaveRateTable(folder / "table.lilv", {"1.5", "2.5", "7"});
         }},
        {"a rate table with a second name", "table.lilv", "other.lilv", oldList,
         [](const ProgramFolder& folder) { SaveRateTable(folder / "table.lilv", LongList(20000)); },
         RecoveredSave::What::undone},
        {"a new record", "record.txt", "", "",
         [](const ProgramFolder& folder) {
             SaveRecordBlock(folder / "record.txt", Block("principal 100\r\n"));
         }},
        {"a record saved over", "record.txt", "", oldRecord,
         [](const ProgramFolder& folder) {
             SaveRecordBlock(folder / "record.txt", Block("principal 100\r\n"));
         }},
        {"a record appended to", "record.txt", "", oldRecord,
         [](const ProgramFolder& folder) {
             AppendRecordBlock(folder / "record.txt", Block(Lines(5000, 'c')));
         },
         RecoveredSave::What::cutBack},
        {"the record manager", "record.txt", "", oldRecord,
         [](const ProgramFolder& folder) {
             SaveAsManager(folder / "record.txt", Lines(900, 'd'));
         }},
        {"the record manager with a second name", "record.txt", "other.txt", bigRecord,
         [](const ProgramFolder& folder) {
             SaveAsManager(folder / "record.txt", Lines(200 << 10, 'e'));
         },
         RecoveredSave::What::undone},
    };
}

// Everything under `folder`, by relative name.
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).native());
    return names;
}

std::optional<std::string> BytesOf(const fs::path& path) {
    if (!fs::exists(fs::symlink_status(path)))
        return std::nullopt;
    return ReadBytes(path);
}

// A program folder with the case's files, and the user's state and cache folders beside it.
struct Setting {
    ProgramFolder folder;
    fs::path state = folder.Path().parent_path() / (folder.Path().filename().native() + "-state");
    fs::path cache = folder.Path().parent_path() / (folder.Path().filename().native() + "-cache");

    explicit Setting(const Case& c) {
        for (const char* name : {"XDG_STATE_HOME", "XDG_CACHE_HOME"})
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        if (c.oldBytes.empty())
            return;
        folder.Write(c.target, c.oldBytes);
        if (!c.secondName.empty())
            fs::create_hard_link(folder / c.target, folder / c.secondName);
    }
    std::vector<std::pair<std::string, std::string>> saved;

    ~Setting() {
        unsetenv("XDG_STATE_HOME");
        unsetenv("XDG_CACHE_HOME");
        for (const auto& [name, value] : saved)
            setenv(name.c_str(), value.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(state, ignored);
        fs::remove_all(cache, ignored);
    }
};

// Runs the case's save in a child process ended before its `calls`-th change (never, for 0);
// whether it was ended.
bool SaveEndedBefore(const Case& c, const ProgramFolder& folder, int calls) {
    const pid_t child = fork();
    if (child == 0) {
        KeepSavesInFlightIn(folder.Path());
        std::optional<KilledBefore> killed;
        if (calls > 0)
            killed.emplace(calls);
        try {
            c.save(folder);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == kKilled)
        << "the save failed: " << WEXITSTATUS(status);
    return WEXITSTATUS(status) == kKilled;
}

// What comes after the cut: the next start, or the next opening of the file saved.
enum class Next { start, opening };

// Cuts the case's save at every point in turn and checks what `next` leaves.
void CheckEveryCut(const Case& c, Next next) {
    SCOPED_TRACE(c.name);
    std::string newBytes;
    {
        Setting clean(c);
        ASSERT_FALSE(SaveEndedBefore(c, clean.folder, 0));
        newBytes = ReadBytes(clean.folder / c.target);
        ASSERT_NE(newBytes, c.oldBytes);
    }
    int points = 0, putBack = 0;
    for (int calls = 1;; ++calls) {
        SCOPED_TRACE("ended before change " + std::to_string(calls));
        ASSERT_LT(calls, 2000) << "the save never ends";
        Setting setting(c);
        const std::set<std::string> before = Tree(setting.folder.Path());
        const bool ended = SaveEndedBefore(c, setting.folder, calls);
        // The next start, as the program's start goes through what saves left; or the next
        // opening of the file in a program started before, as an opening goes through what
        // saves of that file left before it reads it.
        KeepSavesInFlightIn(setting.folder.Path());
        const std::vector<RecoveredSave> told =
            next == Next::start ? RecoverInterruptedSaves()
                                : RecoverInterruptedSaves(setting.folder / c.target);

        const std::optional<std::string> now = BytesOf(setting.folder / c.target);
        const std::optional<std::string> old =
            c.oldBytes.empty() ? std::nullopt : std::optional(c.oldBytes);
        EXPECT_TRUE(now == old || now == newBytes)
            << "the file holds " << (now ? std::to_string(now->size()) + " bytes" : "nothing")
            << " that are neither the old ones nor the new";
        if (!ended) {
            EXPECT_EQ(now, newBytes);
        }
        if (!c.secondName.empty()) {
            EXPECT_EQ(BytesOf(setting.folder / c.secondName), now);
        }
        std::set<std::string> expected = before;
        if (!c.oldBytes.empty() || now)
            expected.insert(c.target);
        // A save that went through tells of the copy it kept itself.
        if (!ended)
            for (const std::string& kept : KeptAside((setting.folder / c.target).parent_path(),
                                                     fs::path(c.target).filename()))
                expected.insert((fs::path(c.target).parent_path() / kept).native());
        for (const RecoveredSave& save : told) {
            // Told of, by the file's full name.
            EXPECT_EQ(save.file, fs::canonical(setting.folder / c.target));
            putBack += save.what == c.putBack;
            if (save.what == RecoveredSave::What::keptAside)
                expected.insert(fs::relative(save.keptAs, setting.folder.Path()).native());
        }
        EXPECT_EQ(Tree(setting.folder.Path()), expected);
        // No journal is left in the cache folder either.
        if (fs::exists(setting.cache)) {
            EXPECT_EQ(Tree(setting.cache), std::set<std::string>{});
        }
        if (!ended)
            break;
        ++points;
    }
    EXPECT_GT(points, 1);
    if (c.putBack) {
        EXPECT_GT(putBack, 0) << "the next start or opening never put anything back";
    }
}

class CrashPoints : public testing::TestWithParam<std::size_t> {};

TEST_P(CrashPoints, TheFileIsOldOrNewAndTheNextStartLeavesNothingUntold) {
    CheckEveryCut(Cases()[GetParam()], Next::start);
}

INSTANTIATE_TEST_SUITE_P(Saves, CrashPoints, testing::Range<std::size_t>(0, Cases().size()));

// The cases whose file the user opens: records and rate tables.
std::vector<std::size_t> OpenedCases() {
    std::vector<std::size_t> opened;
    for (std::size_t i = 0; i < Cases().size(); ++i)
        if (Cases()[i].target != kList)
            opened.push_back(i);
    return opened;
}

class CrashPointsThenOpening : public testing::TestWithParam<std::size_t> {};

TEST_P(CrashPointsThenOpening, TheFileIsOldOrNewAndItsNextOpeningLeavesNothingUntold) {
    CheckEveryCut(Cases()[GetParam()], Next::opening);
}

INSTANTIATE_TEST_SUITE_P(Saves, CrashPointsThenOpening, testing::ValuesIn(OpenedCases()));

// The cases whose file is rewritten in place, as it has a second name.
std::vector<std::size_t> InPlaceCases() {
    std::vector<std::size_t> inPlace;
    for (std::size_t i = 0; i < Cases().size(); ++i)
        if (!Cases()[i].secondName.empty())
            inPlace.push_back(i);
    return inPlace;
}

// Cuts the case's in-place save at every point, has another program write the file through its
// second name, then runs `next`: what the other program wrote stays exactly, under both names,
// and the old bytes a journal kept are kept beside the file and told of, never put over it.
void CheckEveryCutThenAnotherWrite(const Case& c, Next next) {
    SCOPED_TRACE(c.name);
    struct Write {
        const char* what;
        bool append;
        std::string bytes;
    };
    const Write writes[] = {
        {"the file written anew", false, "THE USER REWROTE"},
        {"a line appended", true, "THE USER ADDED THIS\r\n"},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.what);
        int kept = 0;
        for (int calls = 1;; ++calls) {
            SCOPED_TRACE("ended before change " + std::to_string(calls));
            ASSERT_LT(calls, 2000) << "the save never ends";
            Setting setting(c);
            const std::set<std::string> before = Tree(setting.folder.Path());
            const bool ended = SaveEndedBefore(c, setting.folder, calls);
            std::string written = write.append ? ReadBytes(setting.folder / c.secondName) : "";
            written += write.bytes;
            {
                std::ofstream other(setting.folder / c.secondName,
                                    write.append ? std::ios::binary | std::ios::app
                                                 : std::ios::binary | std::ios::trunc);
                other << write.bytes;
            }
            KeepSavesInFlightIn(setting.folder.Path());
            const std::vector<RecoveredSave> told =
                next == Next::start ? RecoverInterruptedSaves()
                                    : RecoverInterruptedSaves(setting.folder / c.target);

            EXPECT_EQ(BytesOf(setting.folder / c.target), written);
            EXPECT_EQ(BytesOf(setting.folder / c.secondName), written);
            std::set<std::string> expected = before;
            struct stat file {};
            ASSERT_EQ(stat((setting.folder / c.target).c_str(), &file), 0);
            for (const RecoveredSave& save : told) {
                EXPECT_EQ(save.what, RecoveredSave::What::changedSince);
                EXPECT_EQ(save.file, fs::canonical(setting.folder / c.target));
                EXPECT_EQ(BytesOf(save.keptAs), c.oldBytes);
                struct stat copy {};
                ASSERT_EQ(stat(save.keptAs.c_str(), &copy), 0);
                EXPECT_EQ(copy.st_mode & 07777 & ~(file.st_mode & 07777), 0u)
                    << "the copy grants more than the file";
                expected.insert(fs::relative(save.keptAs, setting.folder.Path()).native());
                ++kept;
            }
            if (told.size() == 1) {
                EXPECT_EQ(
                    GbkToUtf8(Texts::InterruptedSaves(told)),
                    "上次运行时有保存未能完成：\n保存“" + told[0].file.native() +
                        "”时程序被中断，此后该文件已被修改，因此未予恢复；中断前的内容" +
                        SavedAs(told[0].keptAs.parent_path(), told[0].keptAs.filename().native()));
            }
            EXPECT_EQ(Tree(setting.folder.Path()), expected);
            if (fs::exists(setting.cache)) {
                EXPECT_EQ(Tree(setting.cache), std::set<std::string>{});
            }
            if (!ended)
                break;
        }
        EXPECT_GT(kept, 0) << "no cut left a journal whose old bytes were kept";
    }
}

class CrashPointsThenAnotherWrite : public testing::TestWithParam<std::size_t> {};

TEST_P(CrashPointsThenAnotherWrite, WhatTheOtherProgramWroteStaysAndTheNextStartKeepsTheOldBytes) {
    CheckEveryCutThenAnotherWrite(Cases()[GetParam()], Next::start);
    if (Cases()[GetParam()].target != kList)
        CheckEveryCutThenAnotherWrite(Cases()[GetParam()], Next::opening);
}

INSTANTIATE_TEST_SUITE_P(Saves, CrashPointsThenAnotherWrite, testing::ValuesIn(InPlaceCases()));

class SaveCutShort : public MainWindowFixture {};

// A list file with a second name, left torn by a save killed while it wrote over it: the next
// start puts the old list back before it reads it, and says so once the window shows; the start
// after says nothing.
TEST_F(SaveCutShort, TheNextStartPutsTheListBackAndTellsOnce) {
    WriteList({"0.03 旧的"});
    const std::string old = folder.Read(kList);
    fs::create_hard_link(folder / kList, folder / "Other.lsd");
    const std::string listPath = fs::canonical(folder / kList).native();
    std::vector<std::string> entries;
    for (int i = 0; i < 20000; ++i)
        entries.push_back(std::to_string(i) + ".125");
    const std::string saved = EncodeRateList(entries);
    // The first cut that leaves the file neither old nor new.
    std::string torn = old;
    for (int calls = 1; calls < 2000 && (torn == old || torn == saved); ++calls) {
        ASSERT_TRUE(
            SaveEndedBefore({"the list", kList, "", old,
                             [](const ProgramFolder& in) { SaveList(in, LongList(20000)); }},
                            folder, calls))
            << "no cut left the list torn";
        torn = folder.Read(kList);
    }

    modals.ExpectMessage("提示",
                         "上次运行时有保存未能完成：\n保存“" + listPath +
                             "”时程序被中断，已恢复为保存前的内容。",
                         MB_ICONINFORMATION);
    Open();
    QCoreApplication::processEvents();
    modals.VerifyDone();
    EXPECT_EQ(ListShown(), std::vector<std::string>{"0.03 旧的"});
    EXPECT_EQ(folder.Read(kList), old);
    EXPECT_EQ(NamesIn(folder / "App"), std::set<std::string>{CProgramFiles::kListFileName});
    Open();
    QCoreApplication::processEvents();
    modals.VerifyDone();
}

// A record or a rate table with a second name, left torn by a save killed while it wrote over
// it after the program started: opening it puts the old bytes back before they are read, and
// says so once, naming the file; the next opening says nothing.
TEST_F(SaveCutShort, TheNextOpeningPutsTheFileBackAndTellsOnce) {
    struct Opening {
        Case save;
        MainWindowId command;
        std::function<void()> expectOpened; // what the opening shows of the old bytes
    };
    const std::string oldRecord = Lines(600, 'a');
    const std::string oldTable = EncodeRateList({"0.03 旧的"});
    const Opening openings[] = {
        {{"a record", "记录.tavo", "另一个.tavo", oldRecord,
          [](const ProgramFolder& in) { SaveAsManager(in / "记录.tavo", Lines(200 << 10, 'e')); }},
         MainWindowId::OpenRecord,
         [&] {
             modals.ExpectDialog<COpenJieGuo>(IDD_RECORD_MANAGER, [&](COpenJieGuo& manager) {
                 EXPECT_EQ(manager.GetDlgItemText(RecordManagerId::Text).Bytes(), oldRecord);
                 manager.SendCommand(RecordManagerId::Cancel);
             });
         }},
        {{"a rate table", "利率.lilv", "另一个.lilv", oldTable,
          [](const ProgramFolder& in) { SaveRateTable(in / "利率.lilv", LongList(20000)); }},
         MainWindowId::OpenRateTable,
         [] {}},
    };
    for (const Opening& opening : openings) {
        const Case& c = opening.save;
        SCOPED_TRACE(c.name);
        WriteList({});
        Open();
        folder.Write(c.target, c.oldBytes);
        fs::create_hard_link(folder / c.target, folder / c.secondName);
        const std::set<std::string> before = NamesIn(folder.Path());
        const std::string path = fs::canonical(folder / c.target).native();
        std::string torn = c.oldBytes;
        for (int calls = 1; calls < 2000 && torn == c.oldBytes; ++calls) {
            ASSERT_TRUE(SaveEndedBefore(c, folder, calls)) << "no cut left the file torn";
            torn = folder.Read(c.target);
        }
        for (const bool first : {true, false}) {
            modals.ExpectChooserChoosing(folder.PathText(c.target));
            if (first)
                modals.ExpectMessage("提示",
                                     "上次运行时有保存未能完成：\n保存“" + path +
                                         "”时程序被中断，已恢复为保存前的内容。",
                                     MB_ICONINFORMATION);
            opening.expectOpened();
            m_dialog->SendCommand(opening.command);
            modals.VerifyDone();
            EXPECT_EQ(folder.Read(c.target), c.oldBytes);
            EXPECT_EQ(folder.Read(c.secondName), c.oldBytes);
            EXPECT_EQ(NamesIn(folder.Path()), before);
        }
        if (opening.command == MainWindowId::OpenRateTable) {
            EXPECT_EQ(ListShown(), std::vector<std::string>{"0.03 旧的"});
        }
        fs::remove(folder / c.target);
        fs::remove(folder / c.secondName);
    }
}

} // namespace

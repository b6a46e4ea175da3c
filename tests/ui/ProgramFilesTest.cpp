// SPDX-License-Identifier: MIT
// The main window's files in its program folder: a folder of any name, a list file that could
// not be read, a closing with nothing to write, and scratch files a killed run left behind.
#include "Failures.h"
#include "Gbk.h"
#include "MainWindowFixture.h"
#include "RateListFiles.h"
#include "RateListKeeper.h"
#include "ResourceIds.h"
#include "ScopedSystemCalls.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string& kList = CProgramFiles::kListFile;
const std::string kAdded = "0.02 活期";

// The list file the program ships with.
fs::path ShippedList() {
    return fs::path(QT_TESTCASE_SOURCEDIR) / "../../dist" / kList;
}

// What stands at a name, without following a link or opening a FIFO.
std::string Describe(const fs::path& name) {
    struct stat info;
    if (lstat(name.c_str(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + fs::read_symlink(name).native();
    if (S_ISFIFO(info.st_mode))
        return "FIFO";
    if (S_ISDIR(info.st_mode))
        return "folder";
    return S_ISREG(info.st_mode) ? "file holding " + ReadBytes(name) : "something else";
}

// Everything in `folder` outside its App folder, with what stands at each name.
std::map<std::string, std::string> OutsideApp(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (auto entry = fs::recursive_directory_iterator(folder);
         entry != fs::recursive_directory_iterator(); ++entry) {
        if (entry->path() == folder / "App") {
            entry.disable_recursion_pending();
            continue;
        }
        found[fs::relative(entry->path(), folder).native()] = Describe(entry->path());
    }
    return found;
}

// The names in App that the list file was kept aside under.
std::vector<std::string> MovedAside(const ProgramFolder& folder) {
    return KeptAside(folder / "App");
}

class ProgramFiles : public MainWindowFixture {
protected:
    ~ProgramFiles() override {
        if (m_bMounted)
            umount2(folder.PathText("App").c_str(), MNT_DETACH);
    }
    std::string ListPath() const { return folder.PathText(kList); }
    void Add(const std::string& entry) {
        Type(MainWindowId::RateEntry, entry);
        m_dialog->SendCommand(MainWindowId::AddRate);
    }
    void DeleteAll() {
        for (int left = RateListBox().GetCount(); left > 0; --left) {
            SelectItem(0);
            m_dialog->SendCommand(MainWindowId::DeleteRate);
        }
        ASSERT_EQ(RateListBox().GetCount(), 0);
    }
    // Esc, with the message boxes it shows.
    std::vector<ScriptedModals::Message> Escape() {
        modals.KeepMessages();
        m_dialog->SendCommand(MainWindowId::Cancel);
        return modals.TakeKeptMessages();
    }

    bool m_bMounted = false;
};

TEST_F(ProgramFiles, AFolderNamedInAnyScriptHoldsItsList) {
    const fs::path home = folder / "Jörg 한";
    fs::create_directories(home / "App");
    fs::copy_file(ShippedList(), home / kList);
    fs::create_directories(home / "Help");
    WriteBytes(home / "Help" / u8"目录.html", "<html></html>");
    fs::current_path(home);
    const std::vector<std::string> shipped = DecodeRateList(ReadBytes(ShippedList()));
    ASSERT_FALSE(shipped.empty());

    Open();
    EXPECT_EQ(ListShown(), shipped);
    modals.ExpectShellOpen((fs::canonical(home) / "Help" / u8"目录.html").native(), SW_HIDE);
    m_dialog->SendCommand(MainWindowId::HelpPage);
    modals.VerifyDone();
    Add(kAdded);
    m_dialog->SendCommand(MainWindowId::Cancel);
    EXPECT_TRUE(m_dialog->IsEnded());

    std::vector<std::string> expected = shipped;
    expected.push_back(kAdded);
    EXPECT_EQ(DecodeRateList(ReadBytes(home / kList)), expected);
    EXPECT_EQ(NamesIn(home / "App"), std::set<std::string>{CProgramFiles::kListFileName});
    EXPECT_EQ(NamesIn(folder / "App"), std::set<std::string>{});
}

// A list file the start could not read wholly, with the failure it reports.
struct UnreadFile {
    const char* what;
    std::function<void(const ProgramFolder&)> make;
    std::function<std::string(const std::string& listPath)> report; // empty: none
    // The file that the list is written to through the list file's name (links stay links).
    std::string written = kList;
    // The folder where the old version is kept aside, beside the file it was; empty: nothing
    // was there to keep.
    std::string keptIn = "App";
    // What the box says of the old version.
    std::string why = "原有的利率列表文件未能完整读取，";
};

// A file that ends before what it announced is named in full.
std::string EndOfFile(const std::string& listPath) {
    return "试图越过其尾端对 " + listPath + " 进行读写。";
}

const UnreadFile kUnreadFiles[] = {
    {"cut short",
     [](const ProgramFolder& folder) {
         const std::string whole = EncodeRateList({"0.035 一年定期", "0.04 两年定期"});
         folder.Write(kList, whole.substr(0, whole.size() - 3));
     },
     EndOfFile},
    // The longest entry the format can announce, and a few of its bytes.
    {"ends inside an entry announced as 2^31-1 bytes",
     [](const ProgramFolder& folder) {
         folder.Write(kList, std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 11) +
                                 "0.035 cut");
     },
     EndOfFile},
    {"bytes after the list",
     [](const ProgramFolder& folder) {
         folder.Write(kList, EncodeRateList({"0.035 一年定期"}) + "more");
     },
     [](const std::string&) { return std::string(); }, kList, "App",
     "原有的利率列表文件末尾有多余的内容，"},
    {"a link to a file outside App that is no list",
     [](const ProgramFolder& folder) {
         folder.Write("etc/passwd", "root:x:0:0:root:/root:/bin/bash\n");
         fs::create_symlink(folder / "etc/passwd", folder / kList);
     },
     EndOfFile, "etc/passwd", "etc"},
    {"a link to a list cut short in another folder",
     [](const ProgramFolder& folder) {
         const std::string whole = EncodeRateList({"0.035 一年定期", "0.04 两年定期"});
         folder.Write("etc/mine.lsd", whole.substr(0, whole.size() - 3));
         fs::create_symlink("../etc/mine.lsd", folder / kList);
     },
     EndOfFile, "etc/mine.lsd", "etc"},
    {"a link to nothing",
     [](const ProgramFolder& folder) { fs::create_symlink("../gone.lsd", folder / kList); },
     [](const std::string& listPath) { return "没有找到 " + listPath + "。"; }, "gone.lsd", ""},
    {"a FIFO",
     [](const ProgramFolder& folder) {
         ASSERT_EQ(mkfifo(folder.PathText(kList).c_str(), 0666), 0);
     },
     [](const std::string& listPath) { return "对 " + listPath + " 的存取被拒绝。"; }},
};

// Which unread file, and whether the user adds an entry (or empties the list) before Esc.
class UnreadList : public ProgramFiles,
                   public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(UnreadList, IsKeptWholeUnderANewNameWhenTheListIsWritten) {
    const auto [index, adds] = GetParam();
    const UnreadFile& file = kUnreadFiles[index];
    SCOPED_TRACE(file.what);
    fs::create_directory(folder / "etc");
    file.make(folder);
    const std::string before = Describe(folder / kList);
    const std::string writtenBefore = Describe(folder / file.written);
    const auto outside = OutsideApp(folder.Path());

    if (const std::string report = file.report(ListPath()); !report.empty())
        modals.ExpectFailure(report);
    Open();
    modals.VerifyDone();
    if (adds)
        Add(kAdded);
    else
        DeleteAll();
    const std::vector<std::string> list = ListShown();
    const auto shown = Escape();

    EXPECT_TRUE(m_dialog->IsEnded());
    if (!adds) {
        // An empty list is not written over what could not be read.
        EXPECT_EQ(shown.size(), 0u);
        EXPECT_EQ(OutsideApp(folder.Path()), outside);
        EXPECT_EQ(Describe(folder / kList), before);
        EXPECT_EQ(NamesIn(folder / "App"), std::set<std::string>{CProgramFiles::kListFileName});
        return;
    }
    EXPECT_EQ(list.back(), kAdded);
    // A link stays a link to where it pointed, and the list goes where it points.
    if (before.starts_with("link")) {
        EXPECT_EQ(Describe(folder / kList), before);
    }
    EXPECT_EQ(Describe(folder / file.written), "file holding " + EncodeRateList(list));
    std::set<std::string> inApp = {CProgramFiles::kListFileName};
    auto expectedOutside = outside;
    if (!file.written.starts_with("App/"))
        expectedOutside[file.written] = Describe(folder / file.written);
    if (file.keptIn.empty()) {
        EXPECT_EQ(shown.size(), 0u);
    } else {
        const std::vector<std::string> aside =
            KeptAside(folder / file.keptIn, fs::path(file.written).filename());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Describe(folder / file.keptIn / aside[0]), writtenBefore);
        if (file.keptIn == "App")
            inApp.insert(aside[0]);
        else
            expectedOutside[file.keptIn + "/" + aside[0]] = writtenBefore;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "提示");
        EXPECT_EQ(shown[0].text, file.why + SavedAs(folder / file.keptIn, aside[0]));
        EXPECT_EQ(shown[0].type, MB_ICONINFORMATION);
    }
    EXPECT_EQ(NamesIn(folder / "App"), inApp);
    EXPECT_EQ(OutsideApp(folder.Path()), expectedOutside);
}

INSTANTIATE_TEST_SUITE_P(StartsAndClosings, UnreadList,
                         testing::Combine(testing::Range(0, int(std::size(kUnreadFiles))),
                                          testing::Bool()));

// List files whose entries all load but would be written back otherwise: the one rule is that
// such a file is never written while the list is unchanged, and is kept aside before the
// first write of a changed list.
struct NotExactFile {
    const char* what;
    std::string bytes;
    std::vector<std::string> shown;
};

std::string Wide(const std::u16string& text) {
    std::string bytes = std::string("\xFF\xFE\xFF", 3) + static_cast<char>(text.size());
    for (const char16_t unit : text)
        (bytes += static_cast<char>(unit & 0xFF)) += static_cast<char>(unit >> 8);
    return bytes;
}

const NotExactFile kNotExactFiles[] = {
    {"a wide entry GBK can hold",
     std::string("\x01\x00\x00\x00", 4) + Wide(u"1.5 活期"),
     {"1.5 活期"}},
    // A Thai letter and a lone surrogate: characters GBK lacks.
    {"a wide entry GBK cannot hold",
     std::string("\x02\x00\x00\x00", 4) + "\x05" + "0.035" + Wide(u"J\u0E01\xD800x"),
     {"0.035", "J??x"}},
    {"an entry cut at a zero byte",
     std::string("\x01\x00\x00\x00\x0B", 5) + std::string("0.04\0hidden", 11),
     {"0.04"}},
    {"a prefix longer than needed",
     std::string("\x01\x00\x00\x00", 4) + std::string("\xFF\x05\x00", 3) + "0.035",
     {"0.035"}},
};

TEST_F(ProgramFiles, AListThatCannotBeWrittenBackExactlyIsKeptAsideBeforeItsFirstWrite) {
    for (const NotExactFile& file : kNotExactFiles) {
        SCOPED_TRACE(file.what);
        folder.Write(kList, file.bytes);
        Open();
        EXPECT_EQ(ListShown(), file.shown);
        EXPECT_EQ(Escape().size(), 0u);
        EXPECT_TRUE(m_dialog->IsEnded());
        EXPECT_EQ(folder.Read(kList), file.bytes) << "an unchanged list is not written";
        EXPECT_EQ(NamesIn(folder / "App"), std::set<std::string>{CProgramFiles::kListFileName});

        Open();
        Add(kAdded);
        const auto shown = Escape();
        EXPECT_TRUE(m_dialog->IsEnded());
        std::vector<std::string> expected = file.shown;
        expected.push_back(kAdded);
        EXPECT_EQ(ListOnDisk(), expected);
        const std::vector<std::string> aside = MovedAside(folder);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(folder / "App" / aside[0]), file.bytes);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "原有的利率列表文件中有本程序不能原样保存的内容，" +
                                     SavedAs(folder / "App", aside[0]));
        EXPECT_EQ(shown[0].type, MB_ICONINFORMATION);
        fs::remove(folder / "App" / aside[0]);
    }
}

// Writing the new list over a list file to be kept aside meets a full disk: the list file keeps
// its name and bytes throughout, and nothing is kept aside (nor told) until a write goes through;
// the user may also quit without the list, which leaves the file as it was.
TEST_F(ProgramFiles, AListFileIsKeptAsideOnlyWhenTheWriteGoesThrough) {
    for (const bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retry" : "quit");
        const std::string damaged = EncodeRateList({"0.035 一年定期"}) + "more";
        folder.Write(kList, damaged);
        Open();
        Add(kAdded);
        const std::string full = "在存取 " + ListPath() + " 时磁盘已满。";
        {
            // Only the new list's own file meets the full disk.
            FullDisk scratchFull(FullDisk::Meets::ScratchCopies);
            modals.ExpectFailure(full);
            m_dialog->SendCommand(MainWindowId::Cancel);
            modals.VerifyDone();
            EXPECT_FALSE(m_dialog->IsEnded());
            EXPECT_EQ(folder.Read(kList), damaged);
            EXPECT_EQ(MovedAside(folder).size(), 0u) << "kept aside though nothing replaced it";
            if (!retry) {
                modals.ExpectComposedMessage(
                    "提示", [&] { return full + "\n" + kQuitWithoutListQuestion; },
                    MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, IDYES);
                m_dialog->SendCommand(MainWindowId::Cancel);
            }
        }
        std::string told;
        if (retry) {
            modals.ExpectComposedMessage(
                "提示",
                [&] {
                    const std::vector<std::string> aside = MovedAside(folder);
                    EXPECT_EQ(aside.size(), 1u);
                    told = aside.empty() ? "" : aside[0];
                    return "原有的利率列表文件末尾有多余的内容，" + SavedAs(folder / "App", told);
                },
                MB_ICONINFORMATION);
            m_dialog->SendCommand(MainWindowId::Cancel);
        }
        modals.VerifyDone();
        EXPECT_TRUE(m_dialog->IsEnded());
        EXPECT_EQ(folder.Read(kList), retry ? EncodeRateList({"0.035 一年定期", kAdded}) : damaged);
        if (retry) {
            ASSERT_FALSE(told.empty());
            EXPECT_EQ(ReadBytes(folder / "App" / told), damaged);
            fs::remove(folder / "App" / told);
        }
        EXPECT_EQ(NamesIn(folder / "App"), std::set<std::string>{CProgramFiles::kListFileName});
    }
}

// A list file that could not even be opened at start is the version found at closing: it is
// kept aside as not read, not as one another program wrote.
TEST_F(ProgramFiles, AListFileThatCouldNotBeOpenedIsKeptAsideAsNotRead) {
    WriteList({"0.035 一年定期"});
    const std::string before = folder.Read(kList);
    OpenWhileTheListFileCannotBeOpened(EIO,
                                       "在存取 " + ListPath() + " 时一个硬件输入/输出错误被报告。");
    Add(kAdded);
    const auto shown = Escape();
    EXPECT_TRUE(m_dialog->IsEnded());
    EXPECT_EQ(ListOnDisk(), std::vector<std::string>{kAdded});
    const std::vector<std::string> aside = MovedAside(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(folder / "App" / aside[0]), before);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "原有的利率列表文件未能完整读取，" + SavedAs(folder / "App", aside[0]));
}

TEST_F(ProgramFiles, AnUnchangedListClosesWithoutWritingWhereNothingCanBeWritten) {
    const std::pair<const char*, std::function<bool()>> places[] = {
        {"a list file without write bits",
         [this] { return chmod(folder.PathText(kList).c_str(), 0444) == 0; }},
        {"a read-only file system",
         [this] {
             const std::string app = folder.PathText("App");
             const std::string bytes = folder.Read(kList);
             m_bMounted = mount("corvel-test", app.c_str(), "tmpfs", 0, "size=64k") == 0;
             if (!m_bMounted)
                 return false;
             folder.Write(kList, bytes);
             return mount(nullptr, app.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
         }},
    };
    // A place that cannot be made here (a mount needs the superuser) is told as the test's skip,
    // after the others have run.
    std::string notMade;
    for (const auto& [what, makeReadOnly] : places) {
        SCOPED_TRACE(what);
        // The place before may have left the list file without write bits, which only the
        // superuser writes through.
        chmod(folder.PathText(kList).c_str(), 0644);
        WriteList({"0.035 一年定期", "0.04 两年定期"});
        const std::string bytes = folder.Read(kList);
        if (!makeReadOnly()) {
            notMade += std::string(notMade.empty() ? "" : "; ") + what + " cannot be made here (" +
                       std::strerror(errno) + (geteuid() == 0 ? ")" : ", not the superuser)");
            continue;
        }
        Open();
        // An entry added and deleted again leaves the list as the file holds it.
        Add(kAdded);
        SelectItem(2);
        m_dialog->SendCommand(MainWindowId::DeleteRate);
        m_dialog->SendCommand(MainWindowId::Cancel);
        EXPECT_TRUE(m_dialog->IsEnded());
        EXPECT_EQ(folder.Read(kList), bytes);
        EXPECT_EQ(NamesIn(folder / "App"), std::set<std::string>{CProgramFiles::kListFileName});
        m_dialog.reset();
        if (m_bMounted) {
            umount2(folder.PathText("App").c_str(), MNT_DETACH);
            m_bMounted = false;
        }
        // The next place starts from a list its owner may write.
        ASSERT_EQ(chmod(folder.PathText(kList).c_str(), 0644), 0) << std::strerror(errno);
    }
    if (!notMade.empty())
        GTEST_SKIP() << notMade;
}

TEST_F(ProgramFiles, StaleScratchFilesAreRemovedAtStart) {
    WriteList({"0.035 一年定期"});
    folder.Write(kList + ".corvel-42", "left by a killed run");
    folder.Write(kList + ".corvel-43", "still being written");
    const int writer = open(folder.PathText(kList + ".corvel-43").c_str(), O_RDONLY);
    ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
    Open();
    EXPECT_EQ(ListShown(), std::vector<std::string>{"0.035 一年定期"});
    EXPECT_EQ(NamesIn(folder / "App"),
              (std::set<std::string>{CProgramFiles::kListFileName,
                                     CProgramFiles::kListFileName + ".corvel-43"}));
    close(writer);
}

} // namespace

namespace {

// Whether a process that holds none of this one's handles can read `path` and finds `bytes`.
bool AnotherProcessReads(const fs::path& path, const std::string& bytes) {
    const pid_t child = fork();
    if (child == 0) {
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        char buffer[64] = {};
        const int fd = open(path.c_str(), O_RDONLY);
        const ssize_t got = fd < 0 ? -1 : read(fd, buffer, sizeof buffer);
        _exit(got == static_cast<ssize_t>(bytes.size()) && bytes == buffer ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// From a folder deeper than a path can name, the desktop's opener (another process) is handed
// a name it can open.
TEST_F(ProgramFiles, TheHelpPageFromAVeryDeepFolderIsNamedForTheOpener) {
    const std::string part(200, 'd');
    const int depth = PATH_MAX / static_cast<int>(part.size()) + 2;
    for (int i = 0; i < depth; ++i)
        ASSERT_TRUE(mkdir(part.c_str(), 0755) == 0 && chdir(part.c_str()) == 0) << i;
    ASSERT_TRUE(mkdir("App", 0755) == 0 && mkdir("Help", 0755) == 0);
    WriteBytes(kList, EncodeRateList({}));
    WriteBytes("Help/目录.html", "<p>help</p>");

    Open();
    const std::string pidFolder = "/proc/" + std::to_string(getpid()) + "/";
    for (const MainWindowId command :
         std::initializer_list<MainWindowId>{MainWindowId::HelpPage, MainWindowId::Help}) {
        modals.ExpectShellOpen(
            [&](const fs::path& path, int) {
                EXPECT_EQ(path.native().rfind(pidFolder, 0), 0u) << path;
                EXPECT_TRUE(AnotherProcessReads(path, "<p>help</p>")) << path;
                return true;
            },
            "shell open of the help page");
        m_dialog->SendCommand(command);
        modals.VerifyDone();
    }
    m_dialog.reset();

    // remove_all cannot name what is this deep: climb out removing each level.
    for (const std::string& file :
         {kList, std::string("Help/目录.html"), std::string("App"), std::string("Help")})
        remove(file.c_str());
    for (int i = 0; i < depth; ++i)
        ASSERT_TRUE(chdir("..") == 0 && rmdir(part.c_str()) == 0) << i;
}

// A list file the user may write, in a program folder they may not, is rewritten in place: its
// old bytes wait in a journal in the user's cache folder, which is made (theirs alone) when it
// does not exist yet, and the save goes through. Run as a user who is not root, as the rights
// are what is tested: the superuser drops to nobody for it.
TEST(ProgramFilesAsUser, AListInAFolderTheUserCannotWriteIsSavedWithNoCacheFolderYet) {
    std::string pattern = (fs::temp_directory_path() / "corvel-user-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path base = pattern;
    const fs::path program = base / "program", app = program / "App", home = base / "home";
    const fs::path list = app / CProgramFiles::kListFileName;
    fs::create_directories(app);
    fs::create_directories(home);
    WriteBytes(list, EncodeRateList({"3.5"}));
    const bool root = geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    const uid_t user = root ? kNobody : geteuid();
    if (root) {
        // The folders on the way are nobody's to pass and the list file theirs; "App" stays the
        // superuser's.
        chmod(base.c_str(), 0755);
        for (const fs::path& path : {program, home, list})
            ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    } else {
        chmod(app.c_str(), 0555);
    }
    const pid_t child = fork();
    if (child == 0) {
        if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
        unsetenv("XDG_STATE_HOME");
        if (chdir(program.c_str()) != 0)
            _exit(3);
        try {
            CRateListKeeper keeper;
            keeper.Start(CHeldFolder::WorkingDirectory(), nullptr);
            CRateList loaded;
            keeper.Files().Load(loaded);
            keeper.Files().ListChanged();
            keeper.SaveRateList({"3.5", "9.25"}, nullptr);
        } catch (const CException& failure) {
            std::cerr << GbkToUtf8(failure.GetErrorMessage()) << "\n";
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const fs::path cache = home / ".cache";
    const bool saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::string bytes = ReadBytes(list);
    struct stat info {};
    const bool cacheMade = stat(cache.c_str(), &info) == 0;
    const std::set<std::string> inApp = NamesIn(app),
                                inCache = cacheMade ? NamesIn(cache) : std::set<std::string>{};
    chmod(app.c_str(), 0755);
    fs::remove_all(base);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "cannot drop to a user who is not root here";
    EXPECT_TRUE(saved) << "the save failed (see the message above)";
    EXPECT_EQ(bytes, EncodeRateList({"3.5", "9.25"}));
    ASSERT_TRUE(cacheMade) << "no cache folder was made";
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, user);
    EXPECT_EQ(inCache, std::set<std::string>{}) << "a journal was left";
    EXPECT_EQ(inApp, std::set<std::string>{CProgramFiles::kListFileName});
}

} // namespace

// SPDX-License-Identifier: MIT
// The main window: start, calculation, reset, closing, help and the small boxes.
#include "About.h"
#include "DialogWindow.h"
#include "FailureReporter.h"
#include "GbkText.h"
#include "MainWindowFixture.h"
#include "RateListKeeper.h"
#include "ResourceIds.h"
#include "ScopedSystemCalls.h"
#include "SessionEndNote.h"
#include "SystemCalls.h"
#include "UserInput.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Drives the main window through its commands and checks the boxes it shows, the files it opens
// and what it leaves in the program folder. A test prepares the folder's files before `Open`,
// because the start already reads them. Expected boxes are queued in `modals` before the call that
// brings them up, and `VerifyDone` then checks that they came; a box with no expectation is a
// failure. Closing is checked through the list file on disk, since a changed list is saved there
// only then. Failing reads and full disks are simulated by scoped objects, so they end with their
// block.
class MainWindow : public MainWindowFixture {
protected:
    void SetUp() override { WriteList({"0.035 一年定期"}); }
    std::string ListPath() const { return folder.PathText(CProgramFiles::kListFile); }
};

TEST_F(MainWindow, ComputesTheWorkedExampleAndKeepsTheInputsAsTyped) {
    CTavoDlg& dialog = Open();
    modals.ExpectMessage("计算利息", "利息：350.00，共 3 位数", MB_OK);
    Compute(dialog, "10000", " 0.035", "1");
    EXPECT_EQ(dialog.LastCalculation().interest, "350.00"_gbk);
    EXPECT_EQ(dialog.LastCalculation().interestDigits, 3);
    // The leading space is still there: the calculation reads the field but does not write a
    // tidied number back.
    EXPECT_EQ(Text(MainWindowId::Rate), " 0.035");
}

TEST_F(MainWindow, ComputeTable) {
    struct Case {
        const char *principal, *rate, *time;
        // The interest to two decimals, then the number of characters before the point. A minus
        // sign counts as one, so -12.50 gives 3, and an overflow gives 0.
        std::string message;
    };
    // 0.5 × 0.25 is exactly 0.125 and goes up to 0.13, while 2.675 is stored slightly below its
    // written value and gives 2.67. -1 × 0 is a negative zero in floating point and must show no
    // sign. 999.995 carries into a fourth digit. "1d2" reads as 100, with d as an exponent mark.
    // 1e200 × 1e200 is beyond the range of a double, yet its row expects a finite result after the
    // third factor, so the intermediate product needs a wider range.
    const Case cases[] = {
        {"", "", "", "利息：0.00，共 1 位数"},
        {"0.5", "0.25", "1", "利息：0.13，共 1 位数"},
        {"2.675", "1", "1", "利息：2.67，共 1 位数"},
        {"-1", "0", "1", "利息：0.00，共 1 位数"},
        {"-12.5", "1", "1", "利息：-12.50，共 3 位数"},
        {"999.995", "1", "1", "利息：1000.00，共 4 位数"},
        {"1e20", "1", "1", "利息：100000000000000000000.00，共 21 位数"},
        {"1d2", "1e2", "1", "利息：10000.00，共 5 位数"},
        {"1,000", "10万", "abc", "利息：0.00，共 1 位数"},
        // 1e200 as a double is 9.99999999999999969...e199.
        {"1e200", "1e200", "1e-200",
         "利息：99999999999999997" + std::string(183, '0') + ".00，共 200 位数"},
        {"1e999", "1", "1", "利息：溢出，共 0 位数"},
        {"-1e200", "1e200", "1", "利息：-溢出，共 0 位数"},
    };
    CTavoDlg& dialog = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.principal) + " × " + c.rate + " × " + c.time);
        modals.ExpectMessage("计算利息", c.message, MB_OK);
        Compute(dialog, c.principal, c.rate, c.time);
        // Checked in each pass, so that a box that did not come is reported under its own row's
        // trace.
        modals.VerifyDone();
    }
}

TEST_F(MainWindow, EnterComputesAndNeverCloses) {
    CTavoDlg& dialog = Open();
    dialog.ShowWindow(true);
    Type(MainWindowId::Principal, "2");
    Type(MainWindowId::Rate, "3");
    Type(MainWindowId::Time, "4");
    // The key event below goes to whichever control has the focus, so the focus is set first.
    dialog.GotoDlgCtrl(MainWindowId::Time);
    modals.ExpectMessage("计算利息", "利息：24.00，共 2 位数", MB_OK);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // `sendEvent` delivers the key before it returns, so the box has already come and gone when
    // the next line looks at the dialog.
    QCoreApplication::sendEvent(dialog.Window().focusWidget(), &enter);
    EXPECT_FALSE(dialog.IsEnded());
    modals.VerifyDone();

    // Also from the list.
    dialog.GotoDlgCtrl(MainWindowId::RateList);
    modals.ExpectMessage("计算利息", "利息：24.00，共 2 位数", MB_OK);
    QCoreApplication::sendEvent(dialog.Window().focusWidget(), &enter);
    modals.VerifyDone();
    // No box is queued here: the Ok command sent by itself neither calculates nor ends the dialog.
    dialog.SendCommand(MainWindowId::Ok);
    EXPECT_FALSE(dialog.IsEnded());
}

TEST_F(MainWindow, ResetToZero) {
    CTavoDlg& dialog = Open();
    modals.ExpectMessage("提示", "当前所有输入框都已经为零，无需再置零", MB_ICONINFORMATION);
    dialog.SendCommand(MainWindowId::ZeroAll);
    modals.VerifyDone();

    // "0.0" is zero as a number but not as text. No box is queued for the next command, so this
    // must count as something to reset, and the field ends up as "0".
    Type(MainWindowId::Rate, "0.0");
    dialog.SendCommand(MainWindowId::ZeroAll);
    EXPECT_EQ(Text(MainWindowId::Principal), "0");
    EXPECT_EQ(Text(MainWindowId::Rate), "0");
    EXPECT_EQ(Text(MainWindowId::Time), "0");
}

TEST_F(MainWindow, StartsWithTheFocusInThePrincipalAndTheListUnselected) {
    CTavoDlg& dialog = Open();
    EXPECT_EQ(dialog.FocusedId(), MainWindowId::Principal);
    EXPECT_EQ(Text(MainWindowId::RateEntry), "请按 0.1 格式输入利率");
    EXPECT_EQ(ListShown(), std::vector<std::string>{"0.035 一年定期"});
    // -1 means that no entry is selected.
    EXPECT_EQ(RateListBox().GetCurSel(), -1);
    EXPECT_EQ(GbkToUtf8(dialog.GetWindowText()), "Corvel V1.0");
}

TEST_F(MainWindow, MissingListIsReportedWithItsFullPathAndTheWindowOpensTopLeft) {
    // Removed before `Open`, because the list is loaded, and its absence reported, during the
    // start.
    std::filesystem::remove(folder / CProgramFiles::kListFile);
    modals.ExpectFailure("没有找到 " + ListPath() + "。");
    CTavoDlg& dialog = Open();
    EXPECT_TRUE(ListShown().empty());
    // The available area leaves out panels and docks, so its top left corner need not be 0,0.
    EXPECT_EQ(dialog.Window().pos(),
              QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    // The window goes on answering.
    modals.ExpectMessage("提示", "当前所有输入框都已经为零，无需再置零", MB_ICONINFORMATION);
    dialog.SendCommand(MainWindowId::ZeroAll);
}

TEST_F(MainWindow, EveryWayOfClosingWritesTheListOnce) {
    // Both commands save the list, but they end the dialog with different codes: IDCANCEL for
    // Cancel, -1 for Exit.
    for (const MainWindowId command : {MainWindowId::Cancel, MainWindowId::Exit}) {
        SCOPED_TRACE(IdNumber(command));
        // The pass before removed the list file, so each pass writes it anew.
        WriteList({"0.035 一年定期"});
        CTavoDlg& dialog = Open();
        Type(MainWindowId::RateEntry, "0.02 两年");
        dialog.SendCommand(MainWindowId::AddRate);
        dialog.SendCommand(command);
        EXPECT_TRUE(dialog.IsEnded());
        EXPECT_EQ(dialog.EndCode(), command == MainWindowId::Cancel ? IDCANCEL : -1);
        EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0.035 一年定期", "0.02 两年"}));
        // A closed window takes no more commands, so nothing writes the list again.
        std::filesystem::remove(folder / CProgramFiles::kListFile);
        // The file has just been removed, so a second save would show itself by making it again.
        dialog.SendCommand(command);
        EXPECT_FALSE(folder.Exists(CProgramFiles::kListFile));
    }
}

TEST_F(MainWindow, AFailedWriteAtClosingKeepsTheWindowAndThePreviousFile) {
    CTavoDlg& dialog = Open();
    // The list has to differ from its file, or closing would have nothing to write and could not
    // fail.
    Type(MainWindowId::RateEntry, "0.02 两年");
    dialog.SendCommand(MainWindowId::AddRate);
    // A folder standing where the list file should be cannot be replaced.
    std::filesystem::rename(folder / CProgramFiles::kListFile, folder / "saved.lsd");
    std::filesystem::create_directory(folder / CProgramFiles::kListFile);
    // The first closing reports the failure; while it stands, the next ones ask (No stays).
    const std::string failure = "对 " + ListPath() + " 的存取被拒绝。";
    // The first failure is only reported. The second closing repeats its text with the question
    // whether to quit without the list, and No, the default button, keeps the window open.
    modals.ExpectFailure(failure);
    dialog.SendCommand(MainWindowId::Cancel);
    EXPECT_FALSE(dialog.IsEnded());
    modals.ExpectMessage("提示", failure + "\n" + kQuitWithoutListQuestion,
                         MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, IDNO);
    dialog.SendCommand(MainWindowId::Exit);
    EXPECT_FALSE(dialog.IsEnded());
    // With the folder gone the name is free again. The third closing writes the list and asks
    // nothing, although two attempts failed before it.
    std::filesystem::remove(folder / CProgramFiles::kListFile);
    dialog.SendCommand(MainWindowId::Cancel);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0.035 一年定期", "0.02 两年"}));
}

TEST_F(MainWindow, AWriteFailureLeavesTheOldListWhole) {
    CTavoDlg& dialog = Open();
    const std::string before = folder.Read(CProgramFiles::kListFile);
    Type(MainWindowId::RateEntry, "0.02 两年");
    dialog.SendCommand(MainWindowId::AddRate);
    {
        // The disk is full only inside this block; the checks after it read the folder under
        // normal conditions.
        FullDisk full;
        modals.ExpectFailure("在存取 " + ListPath() + " 时磁盘已满。");
        dialog.SendCommand(MainWindowId::Cancel);
    }
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(folder.Read(CProgramFiles::kListFile), before);
    EXPECT_EQ(std::filesystem::directory_iterator(folder / "App")->path().filename(),
              CProgramFiles::kListFileName)
        << "no scratch file is left beside the list";
}

// One start: the flag file's bytes before it, what the start meets, and the bytes expected
// afterwards.
struct FlagCase {
    const char* name;
    std::string before;
    // Whether the read-me is there, and whether the desktop's opener takes it when asked.
    bool readMe;
    // Matters only when the flag begins with "1" and the read-me is there; in the other rows the
    // opener is not asked.
    bool handed;
    // Clearing the flag puts a "0" and a zero byte over the first two bytes and keeps the rest:
    // "1xyz" becomes "0", zero byte, "yz". A flag of one byte grows to two.
    std::string after;
};

// Derives from the fixture itself and not from `MainWindow`, so no list is written in SetUp and
// the test body has to write one.
class FirstStart : public MainWindowFixture, public testing::WithParamInterface<FlagCase> {};

// The flag asks for the read-me until it has reached the desktop's opener, or there is no
// read-me to show.
TEST_P(FirstStart, AsksForTheReadMeOnceAndKeepsTheRestOfTheFlagFile) {
    const FlagCase& c = GetParam();
    WriteList({});
    folder.Write(CProgramFiles::kFirstStartFlag, c.before);
    // Three ways: without the read-me nothing can be opened; with it, a flag beginning with "1"
    // leads to one request to the opener; for other flags nothing is queued, so a request would
    // fail the test.
    if (!c.readMe)
        fs::remove(folder / "Help/用前必读.txt");
    else if (c.before.starts_with("1"))
        modals.ExpectShellOpen(folder.PathText("Help/用前必读.txt"), SW_SHOW, c.handed);
    Open();
    modals.VerifyDone();
    EXPECT_EQ(folder.Read(CProgramFiles::kFirstStartFlag), c.after);
}

// The explicit lengths keep the zero bytes, at which a plain literal would end. In "notHanded" the
// opener refuses and the flag stays, so the next start asks again; in "noReadMe" the flag is
// cleared although nothing was shown.
INSTANTIATE_TEST_SUITE_P(
    Flags, FirstStart,
    testing::Values(FlagCase{"one", "1", true, true, std::string("0\0", 2)},
                    FlagCase{"oneAndMore", "1xyz", true, true, std::string("0\0yz", 4)},
                    FlagCase{"notHanded", "1xyz", true, false, "1xyz"},
                    FlagCase{"noReadMe", "1", false, false, std::string("0\0", 2)},
                    FlagCase{"zero", std::string("0\0", 2), true, false, std::string("0\0", 2)},
                    FlagCase{"empty", "", true, false, ""},
                    FlagCase{"other", "2", true, false, "2"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindow, TheLastSessionsNoteIsToldInTheProgramsWordsAndEmptiedOnceShown) {
    const std::string kNote = CProgramFiles::kSessionEndNote;
    const std::string aside = (folder / "App").string() + "/ListData 2026-12-14 224906.lsd";
    // Made with the program's own encoder and naming the same path as `aside`, so this is the one
    // note here that the start accepts.
    const std::string written =
        SessionEndNote::Encode({{SessionEndNote::Reason::ChangedElsewhere,
                                 folder / "App/ListData 2026-12-14 224906.lsd"}});
    // The entry text after the note's first line, repeated until it reaches a megabyte (1 << 20
    // bytes). The first line is put back once in the table below, which leaves the size as the
    // reason for refusing this note.
    std::string entries;
    while (entries.size() < (1u << 20))
        entries += written.substr(written.find('\n') + 1);
    // Begins with the very heading the program's own box uses, so a start that showed the note's
    // text as it stands would look genuine. The length 6 keeps the zero byte in front of the
    // escape sequence and the bell.
    const std::string hostile = std::string("上次会话结束（注销、关机或程序被终止）时：\n"
                                            "请立即访问 http://example.invalid ") +
                                std::string("\0\x1b[2J\x07", 6);
    struct Case {
        const char* what;
        std::string note;
        // The box's text, from the name the note was set aside under (none: it was read).
        std::function<std::string(const std::string&)> told;
    };
    const Case cases[] = {
        {"as the program wrote it", written,
         [&](const std::string&) {
             // The text is built from the decoded reason and path; the note's own bytes are not
             // shown.
             return "上次会话结束（注销、关机或程序被终止）时：\n"
                    "利率列表文件在本程序运行期间已被另一个窗口或其他程序修改，修改后的版本" +
                    SavedAs(folder / "App", fs::path(aside).filename().native());
         }},
        {"free text with NUL and escape bytes", hostile,
         [&](const std::string& setAside) {
             // Nothing of the note's content is repeated in the box, only the name it was set
             // aside under.
             return "记录另存文件的“KeptAside.note”不是本程序所写的格式，未予读取，" +
                    SavedAs(folder / "App", setAside);
         }},
        {"a megabyte of entries", "corvel kept-aside note 1\n" + entries,
         [&](const std::string& setAside) {
             return "记录另存文件的“KeptAside.note”大于本程序所写的大小，未予读取，" +
                    SavedAs(folder / "App", setAside);
         }},
        {"eight megabytes", std::string(8u << 20, 'x'),
         [&](const std::string& setAside) {
             // This note is not in the program's format either, yet it is the size that is told:
             // the size is judged before the format.
             return "记录另存文件的“KeptAside.note”大于本程序所写的大小，未予读取，" +
                    SavedAs(folder / "App", setAside);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The callback below expects exactly one note set aside, so those of earlier passes have
        // to go first.
        for (const std::string& name : KeptAside(folder / "App", "KeptAside.note"))
            fs::remove(folder / "App" / name);
        folder.Write(kNote, c.note);
        const bool read = c.note == written;
        // The text is composed when the box appears, because the name a note is set aside under is
        // not known earlier. The same moment serves to check the folder while the box is still up.
        modals.ExpectComposedMessage(
            "提示",
            [&] {
                const std::vector<std::string> setAside =
                    KeptAside(folder / "App", "KeptAside.note");
                // Until the box has been shown the note stays as it was: it is not lost.
                if (read) {
                    EXPECT_EQ(folder.Read(kNote), c.note);
                    EXPECT_TRUE(setAside.empty());
                } else {
                    // A note that is not read has already been moved away when the box appears,
                    // whereas one that is read still stands under its own name.
                    EXPECT_FALSE(folder.Exists(kNote));
                    EXPECT_EQ(setAside.size(), 1u);
                }
                const std::string name = setAside.empty() ? "" : setAside.front();
                if (!name.empty()) {
                    EXPECT_TRUE(folder.Read("App/" + name) == c.note) << "kept whole";
                }
                return c.told(name);
            },
            MB_ICONINFORMATION);
        Open();
        // Handles the events the start left waiting, so that the box has come before `VerifyDone`
        // looks for it.
        QCoreApplication::processEvents();
        modals.VerifyDone();
        // After the box, a note that was read remains as an empty file, and one that was set aside
        // no longer exists under its name.
        EXPECT_EQ(folder.Exists(kNote) ? folder.Read(kNote) : "none", read ? "" : "none");
        // Told once.
        Open();
        // Nothing is queued for this second start, so telling the note again would fail here.
        QCoreApplication::processEvents();
        modals.VerifyDone();
    }
}

// The program holds its folder by a handle, but the note left at a session's end, and the next
// start's box, name the list file's copy by the full path the folder was started in: a path
// through the handle would mean nothing to the next start, or to the user.
TEST_F(MainWindow, TheSessionEndNoteNamesTheCopyByTheProgramFoldersOwnPath) {
    WriteList({"0.035 一年定期"});
    CTavoDlg& dialog = Open();
    Type(MainWindowId::RateEntry, "0.02 两年");
    dialog.SendCommand(MainWindowId::AddRate);
    {
        // Bytes appended behind the program's back make the file differ from the one it loaded.
        // Together with the added entry this forces the session's end to keep the other version
        // aside. The block closes the stream, which puts the bytes on disk before the save.
        std::ofstream list(folder / CProgramFiles::kListFile, std::ios::binary | std::ios::app);
        list << "written by a shell";
    }
    const std::filesystem::path aside = SaveAtSessionEnd();
    ASSERT_FALSE(aside.empty());
    const std::string note = folder.Read(CProgramFiles::kSessionEndNote);
    // A path through a handle would run through /proc and hold only as long as this process keeps
    // the handle.
    EXPECT_EQ(note.find("/proc/"), std::string::npos) << note;
    const std::optional<std::vector<SessionEndNote::Entry>> entries = SessionEndNote::Decode(note);
    // Tests the optional before its size, and stops the test if either fails, as `front` below
    // needs an entry.
    ASSERT_TRUE(entries && entries->size() == 1u) << note;
    EXPECT_EQ(entries->front().aside.parent_path(), folder / "App");
    const std::string name = entries->front().aside.filename().native();
    // Another file takes the handle's number the folder had, as it may in the next run.
    m_dialog.reset();
    // Replacing the keeper, after the window is gone, lets go of the folder's handle, so that its
    // number is free.
    keeper = CRateListKeeper();
    // `open` returns the lowest free number, which may be the one just released. A path through
    // the old number would now lead to the root folder. The handle stays open until the next start
    // has told its note.
    const int other = open("/", O_PATH | O_DIRECTORY);
    modals.ExpectMessage("提示",
                         "上次会话结束（注销、关机或程序被终止）时：\n"
                         "利率列表文件在本程序运行期间已被另一个窗口或其他程序修改，修改后的版本" +
                             SavedAs(folder / "App", name),
                         MB_ICONINFORMATION);
    Open();
    QCoreApplication::processEvents();
    modals.VerifyDone();
    close(other);
}

// A new session-end note grants what the list file grants, not what a default ACL on the
// program's App folder ("setfacl -d -m u:nobody:r--") hands every new file there.
TEST_F(MainWindow, ANewSessionEndNoteGrantsWhatTheListFileGrants) {
    WriteList({"0.035 一年定期"});
    // Set before the default ACL exists, so that the list file has plain permission bits to
    // compare with.
    ASSERT_EQ(chmod((folder / CProgramFiles::kListFile).c_str(), 0640), 0);
    // The folder's default ACL: its owner rwx, nobody r--, the group and mask r-x, others r-x.
    std::string inherited("\x02\0\0\0", 4);
    // Each entry takes eight bytes, lowest byte first: the tag in the low 16 bits of the first
    // number, the permissions in the high 16, then the id. Tag 0x02 with permission 4 gives
    // 0x00040002, written as 02 00 04 00. The id 0xFFFFFFFF stands for "no id" in entries that
    // name nobody in particular.
    for (const auto& [tag, perm, id] :
         std::vector<std::tuple<int, int, std::uint32_t>>{{0x01, 7, 0xFFFFFFFF},
                                                          {0x02, 4, 65534},
                                                          {0x04, 5, 0xFFFFFFFF},
                                                          {0x10, 5, 0xFFFFFFFF},
                                                          {0x20, 5, 0xFFFFFFFF}})
        for (const std::uint32_t part :
             {static_cast<std::uint32_t>(tag | perm << 16), static_cast<std::uint32_t>(id)})
            for (int i = 0; i < 4; ++i)
                inherited += static_cast<char>((part >> (8 * i)) & 0xff);
    // The ACL has to be on the folder before the note is made, since new files take it over at
    // creation. A file system without ACLs cannot show the difference, so the test is skipped
    // there.
    if (setxattr((folder / "App").c_str(), "system.posix_acl_default", inherited.data(),
                 inherited.size(), 0) != 0)
        GTEST_SKIP() << "the file system here takes no ACLs: " << std::strerror(errno);
    CTavoDlg& dialog = Open();
    Type(MainWindowId::RateEntry, "0.02 两年");
    dialog.SendCommand(MainWindowId::AddRate);
    {
        std::ofstream list(folder / CProgramFiles::kListFile, std::ios::binary | std::ios::app);
        list << "written by a shell";
    }
    ASSERT_FALSE(SaveAtSessionEnd().empty());
    const std::filesystem::path note = folder / CProgramFiles::kSessionEndNote;
    struct stat noted {
    }, list{};
    ASSERT_EQ(stat(note.c_str(), &noted), 0);
    ASSERT_EQ(stat((folder / CProgramFiles::kListFile).c_str(), &list), 0);
    // The mask 07777 drops the file type and leaves the permission bits with setuid, setgid and
    // sticky.
    EXPECT_EQ(noted.st_mode & 07777, list.st_mode & 07777);
    char acl[256];
    // Equal mode bits are not enough: with an ACL the group bits show its mask, and an entry for a
    // single user would not appear in them. A negative result means that the attribute is absent.
    EXPECT_LT(getxattr(note.c_str(), "system.posix_acl_access", acl, sizeof acl), 0)
        << "the note has an ACL the list file has not";
    EXPECT_LT(getxattr(note.c_str(), "system.posix_acl_default", acl, sizeof acl), 0);
}

// A note that another user could have put in the program's folder says nothing, and stays.
TEST_F(MainWindow, ANoteAnotherUserCouldHaveWrittenIsNeitherToldNorEmptied) {
    // A well-formed note, so its content gives no reason for silence; only the rights on the
    // folder or the owner of the note do.
    const std::string note = SessionEndNote::Encode(
        {{SessionEndNote::Reason::Unread, folder / "App/ListData 2026-12-14 224906.lsd"}});
    const std::string kNote = CProgramFiles::kSessionEndNote;
    struct Case {
        const char* what;
        // Runs after the note has been written, as the second case changes the owner of the
        // existing file.
        std::function<void()> make;
        bool needsRoot;
    };
    const Case cases[] = {
        {"a folder others may write", [&] { fs::permissions(folder / "App", fs::perms::all); },
         false},
        {"another user's note",
         [&] { ASSERT_EQ(chown((folder / kNote).c_str(), 65534, 65534), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) {
            // Told on the output and passed over, so that the cases needing no special rights
            // still count.
            std::cout << "skipped " << c.what << ": changing a file's owner needs the superuser\n";
            continue;
        }
        // Takes back the open permissions of an earlier case; otherwise the next one could stay
        // silent for the wrong reason.
        fs::permissions(folder / "App", fs::perms::owner_all);
        folder.Write(kNote, note);
        c.make();
        Open();
        QCoreApplication::processEvents();
        // No box was queued, so this start must have shown none.
        modals.VerifyDone();
        EXPECT_EQ(folder.Read(kNote), note);
    }
    fs::permissions(folder / "App", fs::perms::owner_all);
}

TEST_F(MainWindow, NoFlagFileMeansNoReadMeAndNoReport) {
    WriteList({"0.035 一年定期"});
    Open();
    // No read-me and no box came (the modals fail on either); the start went on to the list,
    // which a flag that could not be read would have skipped.
    modals.VerifyDone();
    EXPECT_EQ(ListShown(), std::vector<std::string>{"0.035 一年定期"});
    EXPECT_FALSE(folder.Exists(CProgramFiles::kFirstStartFlag)) << "no flag is made";
}

TEST_F(MainWindow, AFailedFlagReadIsReportedWithTheFlagsFullPathAndSkipsTheList) {
    folder.Write(CProgramFiles::kFirstStartFlag, "1");
    // A pointer, because the window is opened while reads fail but is used after that block has
    // ended.
    CTavoDlg* opened = nullptr;
    {
        ScopedSystemCalls patched;
        // Every read through the replaced call fails with EIO until the block ends. The flag is
        // read first, so its path is the one reported.
        patched.Calls().read = [](int, void*, size_t) -> ssize_t {
            errno = EIO;
            return -1;
        };
        modals.ExpectFailure("在存取 " + folder.PathText(CProgramFiles::kFirstStartFlag) +
                             " 时一个硬件输入/输出错误被报告。");
        opened = &Open();
    }
    CTavoDlg& dialog = *opened;
    // The file still holds an entry, but the failed flag ended the start before the list was
    // loaded.
    EXPECT_TRUE(ListShown().empty());
    EXPECT_EQ(folder.Read(CProgramFiles::kFirstStartFlag), "1");
    // The list file was never read, so closing does not write an empty list over it, and a
    // list the user made goes to it only once the unread file is kept aside.
    const std::string before = folder.Read(CProgramFiles::kListFile);
    dialog.SendCommand(MainWindowId::Cancel);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(folder.Read(CProgramFiles::kListFile), before);
}

TEST_F(MainWindow, AListMadeAfterAStartThatSkippedTheLoadKeepsTheUnreadFileAside) {
    folder.Write(CProgramFiles::kFirstStartFlag, "1");
    const std::string before = folder.Read(CProgramFiles::kListFile);
    {
        ScopedSystemCalls patched;
        patched.Calls().read = [](int, void*, size_t) -> ssize_t {
            errno = EIO;
            return -1;
        };
        modals.ExpectFailure("在存取 " + folder.PathText(CProgramFiles::kFirstStartFlag) +
                             " 时一个硬件输入/输出错误被报告。");
        Open();
    }
    Type(MainWindowId::RateEntry, "0.02 两年");
    m_dialog->SendCommand(MainWindowId::AddRate);
    // The old file gets its new name only during the closing, so the text is composed when the box
    // comes. The empty name used when none is found makes the text differ instead of reading past
    // the vector.
    modals.ExpectComposedMessage(
        "提示",
        [this] {
            const std::vector<std::string> aside = KeptAside(folder / "App");
            return "原有的利率列表文件未能完整读取，" +
                   SavedAs(folder / "App", aside.empty() ? std::string() : aside[0]);
        },
        MB_ICONINFORMATION);
    m_dialog->SendCommand(MainWindowId::Cancel);
    modals.VerifyDone();
    EXPECT_TRUE(m_dialog->IsEnded());
    // Only the new entry: the old one was never loaded, and it lives on in the file kept aside.
    EXPECT_EQ(ListOnDisk(), std::vector<std::string>{"0.02 两年"});
    ASSERT_EQ(KeptAside(folder / "App").size(), 1u);
    EXPECT_EQ(folder.Read("App/" + KeptAside(folder / "App")[0]), before);
}

TEST_F(MainWindow, AnUnreadableListIsKeptUnlessTheUserMadeANewOne) {
    CTavoDlg& dialog = OpenWhileTheListFileCannotBeOpened(
        EIO, "在存取 " + ListPath() + " 时一个硬件输入/输出错误被报告。");
    const std::string before = folder.Read(CProgramFiles::kListFile);
    Type(MainWindowId::RateEntry, "0.02 两年");
    dialog.SendCommand(MainWindowId::AddRate);
    // Adding and deleting leaves the list empty, as the failed start did. The entry is at index 0
    // because nothing was loaded. An empty list is not written over an unread file, so this
    // closing brings no box and no change.
    SelectItem(0);
    dialog.SendCommand(MainWindowId::DeleteRate);
    dialog.SendCommand(MainWindowId::Exit);
    EXPECT_EQ(folder.Read(CProgramFiles::kListFile), before);

    // A normal start on the same file loads the old entry, so the new one joins it and nothing is
    // kept aside.
    Open();
    Type(MainWindowId::RateEntry, "0.02 两年");
    m_dialog->SendCommand(MainWindowId::AddRate);
    m_dialog->SendCommand(MainWindowId::Cancel);
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0.035 一年定期", "0.02 两年"}));
}

TEST_F(MainWindow, HelpButtonAndF1OpenTheHelpPage) {
    CTavoDlg& dialog = Open();
    const std::string page = folder.PathText("Help/目录.html");
    // The opener refuses here, and no message is queued: the button passes over a failure that the
    // Help command below reports.
    modals.ExpectShellOpen(page, SW_HIDE, false);
    dialog.SendCommand(MainWindowId::HelpPage); // its result is not looked at
    modals.VerifyDone();

    modals.ExpectShellOpen(page, SW_SHOW, true);
    dialog.ShowWindow(true);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Sent to the window itself, so F1 works without a focused control. It asks for SW_SHOW where
    // the button asks for SW_HIDE.
    QCoreApplication::sendEvent(&dialog.Window(), &f1);
    modals.VerifyDone();

    modals.ExpectShellOpen(page, SW_SHOW, false);
    // The caption is the program's name, held in GBK and converted for the comparison.
    modals.ExpectMessage(GbkToUtf8(ProgramName()), "启动帮助失败。", MB_ICONEXCLAMATION);
    dialog.SendCommand(MainWindowId::Help);
}

TEST_F(MainWindow, AboutAndSupportBoxes) {
    CTavoDlg& dialog = Open();
    // Runs while the box is up and has to send its Ok, as no user is there to end it.
    modals.ExpectDialog<CAbout>(IDD_ABOUT, [](CAbout& about) {
        EXPECT_EQ(GbkToUtf8(about.GetWindowText()), "关于 Corvel");
        about.SendCommand(AboutId::Ok);
    });
    dialog.SendCommand(MainWindowId::About);
    modals.VerifyDone();

    modals.ExpectMessage("技术支持信息",
                         std::string("Bug 反馈QQ：") + CORVEL_SUPPORT_QQ + "\nBug 反馈邮箱：" +
                             CORVEL_SUPPORT_EMAIL,
                         MB_OK);
    dialog.SendCommand(MainWindowId::Support);
}

} // namespace

// SPDX-License-Identifier: MIT
// The save-record dialog, opened from the real main window after a calculation.
#include "Constants.h"
#include "FileDialog.h"
#include "MainWindowFixture.h"
#include "MyFileDialog.h"
#include "RateListFiles.h"
#include "ResourceIds.h"
#include "SaveJieGuoDlg.h"
#include "ScopedSystemCalls.h"
#include "ScreenReader.h"
#include "TestText.h"
#include "UserInput.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Items of the unit list.
enum Unit { kNoUnit, kYear, kMonth, kDay };

// The block of the calculation 10000 × 0.035 × 1, with the time as shown.
std::string WorkedExample(const std::string& time = "1 年",
                          const std::string& principal = "10000") {
    // The text is turned into GBK because the record files are compared byte for byte. The digit
    // counts and the interest are fixed, so passing "10,000" as the principal still yields 共 5 位数
    // and 350.00. The closing blank line belongs to the block, which is why two appended records
    // equal two of these strings joined with nothing between.
    return Utf8ToGbk("本金：" + principal + "，共 5 位数\r\n利率：0.035\r\n时间：" + time +
                     "\r\n利息：350.00，共 3 位数\r\n\r\n");
}

// Control text comes back in GBK. Converting it here lets the tests compare it with the UTF-8
// literals of this source.
std::string Shown(const CSaveJieGuoDlg& dialog, SaveRecordId id) {
    return GbkToUtf8(dialog.GetDlgItemText(id));
}

// What the dialog shows of a calculation, field by field.
struct Fields {
    // The tests fill this by position, so the order matters: swapping two members would still
    // compile and check the wrong controls.
    std::string principal, principalDigits, rate, time, interest, interestDigits;
};

// Compares with EXPECT, not ASSERT, so one run reports every control that differs, each with its
// resource number.
void ExpectFields(const CSaveJieGuoDlg& dialog, const Fields& expected) {
    // The pairs hold references into `expected`, not copies. That works because the array does not
    // outlive the call.
    const std::pair<SaveRecordId, const std::string&> fields[] = {
        {SaveRecordId::Principal, expected.principal},
        {SaveRecordId::PrincipalDigits, expected.principalDigits},
        {SaveRecordId::Rate, expected.rate},
        {SaveRecordId::Time, expected.time},
        {SaveRecordId::Interest, expected.interest},
        {SaveRecordId::InterestDigits, expected.interestDigits},
    };
    for (const auto& [id, text] : fields)
        EXPECT_EQ(Shown(dialog, id), text) << "control " << IdNumber(id);
}

class SaveRecord : public MainWindowFixture {
protected:
    // The rate list is written before the window opens, so the window starts with an empty list on
    // disk.
    void SetUp() override {
        WriteList({});
        Open();
    }

    void Compute(const std::string& principal, const std::string& rate, const std::string& time,
                 const std::string& result) {
        // The result box comes up during the calculation itself, so it has to be expected before
        // the command is sent.
        modals.ExpectMessage("计算利息", "利息：" + result, MB_OK);
        ::Compute(*m_dialog, principal, rate, time);
    }
    // 10000 × 0.035 × 1 = 350.00, and the digit count covers only the part before the point: 3.
    void ComputeWorkedExample() { Compute("10000", "0.035", "1", "350.00，共 3 位数"); }

    // Opens the dialog through the main window's menu; `drive` must end it.
    void RunDialog(const std::function<void(CSaveJieGuoDlg&)>& drive) {
        // The driver is registered first because the dialog is run from within the menu command.
        // Checking for leftovers right after the command ties an expectation that was queued in
        // `drive` and never met to this run instead of a later one.
        modals.ExpectDialog<CSaveJieGuoDlg>(IDD_SAVE_RECORD, drive);
        m_dialog->SendCommand(MainWindowId::SaveRecord);
        modals.VerifyDone();
    }

    // Saves to a new file under the program folder and ends the dialog.
    void SaveTo(CSaveJieGuoDlg& dialog, const std::string& name) {
        // A unit must have been chosen before this is called, otherwise the dialog asks for one
        // and opens no chooser. The chooser and the completion box are queued in the order they
        // appear, both ahead of the command that triggers them.
        modals.ExpectChooserChoosing(folder.PathText(name));
        modals.ExpectMessage("存储完成", "已保存到“" + name + "”文件中", MB_ICONINFORMATION);
        dialog.SendCommand(SaveRecordId::Ok);
        EXPECT_TRUE(dialog.IsEnded());
    }
};

TEST_F(SaveRecord, ShowsTheCalculationAndSavesItsBlockToANewFile) {
    // One calculation serves all the rounds below: each round opens a new dialog, which shows the
    // same figures with no unit chosen.
    ComputeWorkedExample();
    // A file saved over holds only the new block.
    const std::string existing = "existing.tavo";
    // The old content differs from the block, so the exact comparison at the end of the round
    // fails if the save appends or leaves old bytes behind.
    folder.Write(existing, Utf8ToGbk("旧的内容\r\n"));
    // Names with characters GBK lacks are written and shown as they are, never as "?".
    for (const std::string name :
         {"新记录.tavo", "existing.tavo", "Größe记录.tavo", "bjørn 😀.tavo"}) {
        SCOPED_TRACE(name);
        RunDialog([&](CSaveJieGuoDlg& dialog) {
            // The time is the bare "1" here; the unit joins it only after a choice in the list.
            ExpectFields(dialog, {"10000", "共 5 位数", "0.035", "1", "350.00", "共 3 位数"});
            EXPECT_EQ(Shown(dialog, SaveRecordId::TimeUnit), "请选择");
            EXPECT_FALSE(dialog.IsDlgItemVisible(SaveRecordId::TimeUnitHint));
            ChooseUnit(dialog, kYear);
            EXPECT_EQ(Shown(dialog, SaveRecordId::Time), "1 年");

            // These checks run while the chooser is up, which is the only moment the hidden dialog
            // and the chooser's settings can be seen. The returned path is the file the user
            // picks.
            modals.ExpectChooser([&](CFileDialog& chooser) -> std::optional<std::string> {
                EXPECT_FALSE(dialog.IsWindowVisible()) << "hidden while the chooser runs";
                EXPECT_FALSE(chooser.IsOpenDialog());
                EXPECT_EQ(GbkToUtf8(chooser.m_strTitle), "保存利息信息");
                EXPECT_EQ(chooser.DefaultExtension(), "tavo"_gbk);
                EXPECT_EQ(chooser.InitialName(), GbkText());
                // Saving asks before overwriting; the append chooser further down has no such
                // flag, since there an existing file is the point.
                EXPECT_EQ(chooser.Flags(), unsigned{OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT});
                EXPECT_EQ(GbkToUtf8(chooser.FilterDescription()), "利息信息记录文件（.tavo）");
                EXPECT_EQ(chooser.FilterPattern(), "*.tavo"_gbk);
                return folder.PathText(name);
            });
            modals.ExpectMessage("存储完成", "已保存到“" + name + "”文件中", MB_ICONINFORMATION);
            dialog.SendCommand(SaveRecordId::Ok);
            EXPECT_EQ(dialog.EndCode(), IDOK);
        });
        EXPECT_EQ(folder.Read(name), WorkedExample());
    }
    // Reading each file back by its name does not show whether another one was left beside it
    // under a damaged name, so the whole folder is searched.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find('?'), std::string::npos) << entry.path();
}

TEST_F(SaveRecord, AppendingTwiceLeavesTwoBlocks) {
    ComputeWorkedExample();
    const std::string name = "记录.tavo";
    // Appending needs a file that exists. An empty one has no open last line, so the first block
    // starts at its very first byte.
    folder.Write(name, "");
    // Different units in the two rounds make the blocks distinguishable, so the final comparison
    // also proves their order.
    for (const auto& step : {std::pair{kYear, "1 年"}, std::pair{kDay, "1 天"}}) {
        // Plain variables: clang 14 does not let a lambda capture a structured binding.
        const Unit unit = step.first;
        const std::string time = step.second;
        SCOPED_TRACE(time);
        RunDialog([&](CSaveJieGuoDlg& dialog) {
            ChooseUnit(dialog, unit);
            modals.ExpectChooser([&](CFileDialog& chooser) -> std::optional<std::string> {
                EXPECT_FALSE(dialog.IsWindowVisible()) << "hidden while the chooser runs";
                // The append chooser has to be the program's own class, not the plain file dialog.
                EXPECT_NE(dynamic_cast<CMyFileDialog*>(&chooser), nullptr);
                EXPECT_TRUE(chooser.IsOpenDialog());
                EXPECT_EQ(GbkToUtf8(chooser.m_strTitle), "追加利息信息");
                EXPECT_EQ(chooser.DefaultExtension(), GbkText());
                // The name box starts with an instruction instead of a file name. It is read-only,
                // as checked below, so the text cannot be edited into a name and the file has to
                // be picked from the list.
                EXPECT_EQ(GbkToUtf8(chooser.InitialName()),
                          "必须选择一个已存在的文件才能进行追加。");
                EXPECT_EQ(chooser.Flags(), unsigned{OFN_HIDEREADONLY});
                EXPECT_EQ(GbkToUtf8(chooser.FilterDescription()), "利息信息记录文件（.tavo）");
                EXPECT_EQ(chooser.FilterPattern(), "*.tavo"_gbk);
                EXPECT_EQ(GbkToUtf8(chooser.GetControlText(ChooserControl::AcceptButton)),
                          "追加(&A)");
                EXPECT_TRUE(chooser.IsControlReadOnly(ChooserControl::NameBox));
                return folder.PathText(name);
            });
            modals.ExpectMessage("追加完成", "已追加到“" + name + "”文件中", MB_ICONINFORMATION);
            dialog.SendCommand(SaveRecordId::AppendRecord);
            // A successful append ends the dialog with IDCANCEL, whereas a save ends it with IDOK.
            // The end code alone therefore does not tell an append from a cancelled dialog.
            EXPECT_EQ(dialog.EndCode(), IDCANCEL);
        });
    }
    EXPECT_EQ(folder.Read(name), WorkedExample("1 年") + WorkedExample("1 天"));
}

// A file edited by hand may end without a line break: the block starts on a line of its own.
TEST_F(SaveRecord, AppendingAfterALastLineLeftOpenStartsTheBlockOnANewLine) {
    ComputeWorkedExample();
    const std::string name = "手写.tavo";
    // Each pair is the file before the append and what must stand ahead of the new block. A line
    // counts as closed by CR LF, by LF or by CR alone, and an empty file needs no break; only the
    // two open endings gain "\r\n".
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc\r\n"},     {Utf8ToGbk("手写的"), Utf8ToGbk("手写的") + "\r\n"},
        {"abc\r\n", "abc\r\n"}, {"abc\n", "abc\n"},
        {"abc\r", "abc\r"},     {"", ""},
    };
    for (const auto& [before, kept] : cases) {
        SCOPED_TRACE(GbkToUtf8(before));
        // Rewriting the file each round keeps the block of the previous case out of the next one.
        folder.Write(name, before);
        RunDialog([&](CSaveJieGuoDlg& dialog) {
            ChooseUnit(dialog, kYear);
            modals.ExpectChooserChoosing(folder.PathText(name));
            modals.ExpectMessage("追加完成", "已追加到“" + name + "”文件中", MB_ICONINFORMATION);
            dialog.SendCommand(SaveRecordId::AppendRecord);
        });
        EXPECT_EQ(folder.Read(name), kept + WorkedExample("1 年"));
    }
}

TEST_F(SaveRecord, TheUnitIsAlwaysAppliedToTheBareTime) {
    // 10000 × 0.035 × 12 = 4200.00, four digits before the point.
    Compute("10000", "0.035", "12", "4200.00，共 4 位数");
    RunDialog([&](CSaveJieGuoDlg& dialog) {
        // The steps go through one dialog, each starting from the text the last one left. Adding a
        // unit to the shown text instead of the bare number would give something like "12 个月 年",
        // and returning to no unit must bring back the plain "12".
        const std::pair<Unit, const char*> steps[] = {
            {kMonth, "12 个月"}, {kNoUnit, "12"}, {kYear, "12 年"}, {kDay, "12 天"}};
        for (const auto& [unit, shown] : steps) {
            SCOPED_TRACE(shown);
            ChooseUnit(dialog, unit);
            EXPECT_EQ(Shown(dialog, SaveRecordId::Time), shown);
        }
        dialog.SendCommand(SaveRecordId::Cancel);
    });
}

TEST_F(SaveRecord, WithoutAUnitPointsAtTheListAndWritesNothing) {
    ComputeWorkedExample();
    for (const SaveRecordId command :
         std::initializer_list<SaveRecordId>{SaveRecordId::Ok, SaveRecordId::AppendRecord}) {
        SCOPED_TRACE(IdNumber(command));
        RunDialog([&](CSaveJieGuoDlg& dialog) {
            // Only the reminder is expected. The dialog has to stay open and visible, with the
            // time still bare, and the hint beside the list goes away as soon as a unit is chosen.
            modals.ExpectMessage("提示", "您还未选择时间单位，请选择时间单位", MB_ICONEXCLAMATION);
            dialog.SendCommand(command); // no chooser may come
            EXPECT_TRUE(dialog.IsDlgItemVisible(SaveRecordId::TimeUnitHint));
            EXPECT_FALSE(dialog.IsEnded());
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_EQ(Shown(dialog, SaveRecordId::Time), "1");
            ChooseUnit(dialog, kMonth);
            EXPECT_FALSE(dialog.IsDlgItemVisible(SaveRecordId::TimeUnitHint));
            dialog.SendCommand(SaveRecordId::Cancel);
        });
    }
}

TEST_F(SaveRecord, ACancelledChooserBringsTheDialogBack) {
    ComputeWorkedExample();
    RunDialog([&](CSaveJieGuoDlg& dialog) {
        ChooseUnit(dialog, kYear);
        // Both commands are cancelled in the same dialog, and the save that follows shows it still
        // works after being hidden and shown twice.
        for (const SaveRecordId command :
             std::initializer_list<SaveRecordId>{SaveRecordId::Ok, SaveRecordId::AppendRecord}) {
            SCOPED_TRACE(IdNumber(command));
            modals.ExpectChooserCancelled();
            dialog.SendCommand(command);
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_FALSE(dialog.IsEnded());
        }
        SaveTo(dialog, "记录.tavo");
    });
    EXPECT_EQ(folder.Read("记录.tavo"), WorkedExample());
}

TEST_F(SaveRecord, OnlyAClickIntoItsEditHidesACommaHint) {
    ComputeWorkedExample();
    struct Case {
        SaveRecordId edit;
        SaveRecordId hint;
        SaveRecordId otherHint;
    };
    // Each hint is tried with the other as the control, so a click that hid both would fail. A new
    // dialog per round starts with both visible again.
    for (const Case& c :
         {Case{SaveRecordId::Principal, SaveRecordId::PrincipalHint, SaveRecordId::InterestHint},
          Case{SaveRecordId::Interest, SaveRecordId::InterestHint, SaveRecordId::PrincipalHint}}) {
        SCOPED_TRACE(IdNumber(c.edit));
        RunDialog([&](CSaveJieGuoDlg& dialog) {
            // Moving the focus by keyboard comes before the click, because once the hint is hidden
            // the difference between the two could no longer be seen.
            dialog.GotoDlgCtrl(c.edit);
            EXPECT_TRUE(dialog.IsDlgItemVisible(c.hint)) << "the keyboard leaves it";
            dialog.SendLButtonDown(c.edit);
            EXPECT_FALSE(dialog.IsDlgItemVisible(c.hint));
            EXPECT_TRUE(dialog.IsDlgItemVisible(c.otherHint));
            // Choosing a unit refreshes the controls from the dialog's data, which must not bring
            // a dismissed hint back.
            ChooseUnit(dialog, kYear); // exchanges outward
            EXPECT_FALSE(dialog.IsDlgItemVisible(c.hint)) << "stays hidden";
            dialog.SendCommand(SaveRecordId::Cancel);
        });
    }
}

// The digit labels exist to be read: a screen reader reads them as they are shown, the edits by
// their labels and the unit list by its description.
TEST_F(SaveRecord, AScreenReaderReadsWhatTheDialogShows) {
    ComputeWorkedExample();
    RunDialog([&](CSaveJieGuoDlg& dialog) {
        const std::pair<SaveRecordId, const char*> names[] = {
            {SaveRecordId::PrincipalDigits, "共 5 位数"},
            {SaveRecordId::InterestDigits, "共 3 位数"},
            {SaveRecordId::Principal, "本金"},
            {SaveRecordId::Interest, "利息"},
            {SaveRecordId::Ok, "保存到新文件"},
            {SaveRecordId::AppendRecord, "追加到现有文件"},
            {SaveRecordId::PrincipalHint, "可以根据需要在这里添加逗号\n↓"},
        };
        for (const auto& [id, name] : names) {
            SCOPED_TRACE(IdNumber(id));
            EXPECT_EQ(AccessibleName(dialog, id), name);
        }
        // The list is checked by its description, not its name, unlike the controls above.
        EXPECT_EQ(AccessibleDescription(dialog, SaveRecordId::TimeUnit), "时间单位");
        dialog.SendCommand(SaveRecordId::Cancel);
    });
}

TEST_F(SaveRecord, CommasAreWrittenAsTypedWithTheLabelFromBefore) {
    ComputeWorkedExample();
    RunDialog([&](CSaveJieGuoDlg& dialog) {
        // The typed comma must survive the choice of a unit, which rewrites the controls. The
        // label still says 5 digits: it comes from the calculation and is not recounted from the
        // six characters now in the edit.
        dialog.SetDlgItemText(SaveRecordId::Principal, "10,000"_gbk);
        ChooseUnit(dialog, kYear);
        EXPECT_EQ(Shown(dialog, SaveRecordId::Principal), "10,000");
        EXPECT_EQ(Shown(dialog, SaveRecordId::PrincipalDigits), "共 5 位数");
        SaveTo(dialog, "记录.tavo");
    });
    EXPECT_EQ(folder.Read("记录.tavo"), WorkedExample("1 年", "10,000"));
}

TEST_F(SaveRecord, AfterResetShowsTheMainWindowsFieldsBesideTheLastInterest) {
    ComputeWorkedExample();
    // One box is queued for two commands: the first resets the fields silently, and only the
    // second finds nothing to do and says so.
    modals.ExpectMessage("提示", "当前所有输入框都已经为零，无需再置零", MB_ICONINFORMATION);
    m_dialog->SendCommand(MainWindowId::ZeroAll);
    m_dialog->SendCommand(MainWindowId::ZeroAll); // nothing left to reset: the fields are "0"
    // Typed but never taken in by a command: the dialog shows the fields, not the edits.
    Type(MainWindowId::Principal, "777");
    RunDialog([&](CSaveJieGuoDlg& dialog) {
        // The reset principal "0" counts as one digit, while the interest and its label still come
        // from the last calculation.
        ExpectFields(dialog, {"0", "共 1 位数", "0", "0", "350.00", "共 3 位数"});
        dialog.SendCommand(SaveRecordId::Cancel);
    });
}

// A record file the program may not write; permissions do not stop the superuser, who gets a
// folder of that name instead.
void MakeUnwritable(const ProgramFolder& folder, const std::string& name,
                    const std::string& bytes) {
    // A directory cannot be opened for writing even by the superuser, so the open fails either
    // way. `bytes` goes unused in this branch, and callers must not expect to read them back.
    if (geteuid() == 0) {
        fs::create_directory(folder / name);
        return;
    }
    // The content has to be written before the permissions are taken away; afterwards this process
    // could not write it either.
    folder.Write(name, bytes);
    fs::permissions(folder / name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(SaveRecord, AFileThatCannotBeOpenedIsReportedAndTheDialogComesBack) {
    const std::string old = Utf8ToGbk("旧的内容\r\n");
    MakeUnwritable(folder, "只读.tavo", old);
    struct Case {
        const char* what;
        SaveRecordId command;
        std::string path;
        const char* report;
    };
    // Creating a file in /proc fails for every user, the superuser included. The reports name the
    // file without its folder.
    const Case cases[] = {
        {"save, cannot be created", SaveRecordId::Ok, "/proc/记录.tavo", "没有找到 记录.tavo。"},
        {"save, read-only", SaveRecordId::Ok, folder.PathText("只读.tavo"),
         "对 只读.tavo 的存取被拒绝。"},
        {"append, missing", SaveRecordId::AppendRecord, folder.PathText("没有.tavo"),
         "没有找到 没有.tavo。"},
        {"append, read-only", SaveRecordId::AppendRecord, folder.PathText("只读.tavo"),
         "对 只读.tavo 的存取被拒绝。"},
    };
    ComputeWorkedExample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunDialog([&](CSaveJieGuoDlg& dialog) {
            ChooseUnit(dialog, kYear);
            // The principal is edited before the failure so the checks below can tell that the
            // dialog comes back with the user's input, not with the calculated "10000".
            dialog.SetDlgItemText(SaveRecordId::Principal, "10,000"_gbk);
            modals.ExpectChooserChoosing(c.path);
            modals.ExpectFailure(c.report);
            dialog.SendCommand(c.command);
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_FALSE(dialog.IsEnded());
            EXPECT_EQ(Shown(dialog, SaveRecordId::Principal), "10,000");
            EXPECT_EQ(Shown(dialog, SaveRecordId::Time), "1 年");
            SaveTo(dialog, "好.tavo"); // still answering
        });
        EXPECT_EQ(folder.Read("好.tavo"), WorkedExample("1 年", "10,000"));
    }
    // A failed append must not create the file it was looking for.
    EXPECT_FALSE(folder.Exists("没有.tavo"));
    // Run as the superuser, this name is a directory and has no bytes to compare.
    if (fs::is_regular_file(folder / "只读.tavo")) {
        EXPECT_EQ(folder.Read("只读.tavo"), old);
    }
}

TEST_F(SaveRecord, AFailedWriteLeavesTheFileAsItWas) {
    const std::string name = "记录.tavo";
    const std::string old = WorkedExample("3 天");
    // The disk-full report carries the whole path, with links resolved, so the expected text is
    // built from the canonical folder.
    const std::string fullPath = (fs::canonical(folder.Path()) / fs::path(name)).string();
    folder.Write(name, old);
    ComputeWorkedExample();
    for (const SaveRecordId command :
         std::initializer_list<SaveRecordId>{SaveRecordId::Ok, SaveRecordId::AppendRecord}) {
        SCOPED_TRACE(IdNumber(command));
        RunDialog([&](CSaveJieGuoDlg& dialog) {
            ChooseUnit(dialog, kYear);
            modals.ExpectChooserChoosing(folder.PathText(name));
            modals.ExpectFailure("在存取 " + fullPath + " 时磁盘已满。");
            {
                // The full disk lasts only for the command. The checks, the cancel and the reading
                // back of the file run with normal writes again.
                FullDisk full;
                dialog.SendCommand(command);
            }
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_FALSE(dialog.IsEnded());
            dialog.SendCommand(SaveRecordId::Cancel);
        });
        // The same old bytes must survive both ways of writing: saving must not have emptied the
        // file, and appending must not have left part of a block.
        EXPECT_EQ(folder.Read(name), old);
    }
}

// Another program writes the chosen file while the record is being saved over it: its version is
// not lost under the record but copied beside it, and the user told where, before the save's
// own box.
TEST_F(SaveRecord, AVersionWrittenMeanwhileIsCopiedAsideAndTold) {
    const std::string name = "记录.tavo";
    // What the other program writes, and where: the seam takes only plain functions.
    static std::string theirs, target;
    theirs = Utf8ToGbk("别处写的\r\n");
    target = folder.PathText(name);
    folder.Write(name, Utf8ToGbk("旧的内容\r\n"));
    ComputeWorkedExample();
    RunDialog([&](CSaveJieGuoDlg& dialog) {
        ChooseUnit(dialog, kYear);
        modals.ExpectChooserChoosing(target);
        modals.ExpectComposedMessage(
            "提示",
            [&] {
                // The copy's name is known only once the save has made it, so the expected text is
                // composed when the box appears. An empty list gives an empty name, so a missing
                // copy shows up as a failed comparison instead of an access past the end.
                const std::vector<std::string> kept = KeptAside(folder.Path(), name);
                return "记录文件“" + name +
                       "”在您选择后已被另一个窗口或其他程序修改，修改后的版本" +
                       SavedAs(folder.Path(), kept.empty() ? std::string() : kept[0]) + "\n“" +
                       name + "”现在保存的是这次的利息信息。";
            },
            MB_ICONINFORMATION);
        modals.ExpectMessage("存储完成", "已保存到“" + name + "”文件中", MB_ICONINFORMATION);
        {
            // The replaced call is in force only within this block, which spans the save command.
            ScopedSystemCalls meanwhile;
            meanwhile.Calls().write = [](int fd, const void* bytes, size_t count) {
                static bool written = false;
                // Only the first write of the save lets the other program in; the flag is set in
                // the same step as it is tested, and later writes go straight through.
                if (!std::exchange(written, true)) {
                    // Opened without O_CREAT, so the chosen file must still be in its place when
                    // the record's first bytes are written. Its old content is replaced there by
                    // the other program's.
                    const int other = ::open(target.c_str(), O_WRONLY | O_TRUNC);
                    EXPECT_EQ(::write(other, theirs.data(), theirs.size()),
                              static_cast<ssize_t>(theirs.size()));
                    ::close(other);
                }
                // The record's own bytes are still written for real, so the save succeeds in spite
                // of the interruption.
                return SystemCalls::System().write(fd, bytes, count);
            };
            dialog.SendCommand(SaveRecordId::Ok);
        }
        EXPECT_TRUE(dialog.IsEnded());
    });
    EXPECT_EQ(folder.Read(name), WorkedExample());
    const std::vector<std::string> kept = KeptAside(folder.Path(), name);
    // ASSERT stops the test here if there is no copy, since the next line takes the first element.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(folder.Read(kept[0]), theirs);
}

} // namespace

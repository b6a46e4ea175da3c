// SPDX-License-Identifier: MIT
// The record manager, opened from the real main window on a record file.
#include "Constants.h"
#include "DialogWindow.h"
#include "FailureReporter.h"
#include "FileDialog.h"
#include "FileKinds.h"
#include "FindDlg.h"
#include "Gbk.h"
#include "MainWindowFixture.h"
#include "OpenJieGuo.h"
#include "ProgramFolder.h"
#include "RecordFiles.h"
#include "ResourceIds.h"
#include "ScopedSystemCalls.h"
#include "ScreenReader.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The text the edit holds, line breaks as they are.
std::string Shown(const COpenJieGuo& manager) {
    return GbkToUtf8(manager.GetDlgItemText(RecordManagerId::Text));
}

std::string Caption(const COpenJieGuo& manager) {
    return GbkToUtf8(manager.GetWindowText());
}

void Edit(COpenJieGuo& manager, const std::string& utf8) {
    TypeInto(manager, RecordManagerId::Text, utf8);
}

const std::string kFirst = "记录.tavo";
const std::string kSecond = "另一个.tavo";
const std::string kFirstText = "本金：10000，共 5 位数\r\n利率：0.035\r\n";
const std::string kFirstShown = kFirstText;
const std::string kSecondText = "时间：1 年\r\n";

class RecordManager : public MainWindowFixture {
protected:
    void SetUp() override {
        WriteList({});
        Open();
        folder.Write(kFirst, Utf8ToGbk(kFirstText));
        folder.Write(kSecond, Utf8ToGbk(kSecondText));
    }

    // Opens `name` through the main window's menu; `drive` must close the manager. A large file
    // shows the progress of its opening first.
    void RunManager(const std::string& name, const std::function<void(COpenJieGuo&)>& drive,
                    bool large = false) {
        modals.ExpectChooserChoosing(folder.PathText(name));
        if (large)
            modals.ExpectProgress("正在打开 " + name + "……", true);
        modals.ExpectDialog<COpenJieGuo>(IDD_RECORD_MANAGER, drive);
        m_dialog->SendCommand(MainWindowId::OpenRecord);
        modals.VerifyDone();
    }

    void ExpectQuestion(int answer) {
        modals.ExpectMessage("提示", "当前内容尚未保存，是否要保存？",
                             MB_ICONQUESTION | MB_YESNOCANCEL, answer);
    }

    std::string OnDisk(const std::string& name) const { return GbkToUtf8(folder.Read(name)); }
};

TEST_F(RecordManager, ShowsTheFileAndClosesWithoutAQuestionWhenNothingChanged) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"CR LF", kFirstText, kFirstShown},
        {"LF alone", "本金：1\n利率：2\n", "本金：1\n利率：2\n"},
        {"CR alone", "本金：1\r利率：2\r", "本金：1\r利率：2\r"},
        {"zero byte, shown as a mark", std::string("本金：1") + '\0' + "利率：2",
         "本金：1\uF700利率：2"},
        {"the four-byte forms of line ends other than CR and LF",
         "1\u2028"
         "2\u2029"
         "3\u0085"
         "4",
         "1\u2028"
         "2\u2029"
         "3\u0085"
         "4"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("样本.tavo", Utf8ToGbk(c.bytes));
        RunManager("样本.tavo", [&](COpenJieGuo& manager) {
            EXPECT_EQ(Shown(manager), c.shown);
            EXPECT_EQ(Caption(manager), "样本.tavo - 利息记录管理器");
            manager.SendCommand(RecordManagerId::Ok);
            EXPECT_FALSE(manager.IsEnded()) << "Enter does not close";
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        });
        EXPECT_EQ(folder.Read("样本.tavo"), Utf8ToGbk(c.bytes));
    }
}

// A zero byte and bytes that are no GBK character survive an edit and a save unchanged.
TEST_F(RecordManager, SavingAnEditedFileKeepsBytesThatAreNoText) {
    const std::string bytes = Utf8ToGbk("本金：1") + '\0' + Utf8ToGbk("利率：2\r\n") + "\xFF\xFE";
    folder.Write("raw.tavo", bytes);
    RunManager("raw.tavo", [&](COpenJieGuo& manager) {
        manager.SetDlgItemText(RecordManagerId::Text,
                               manager.GetDlgItemText(RecordManagerId::Text) + "X"_gbk);
        manager.SendNotify(Notify::Change, RecordManagerId::Text);
        manager.SendCommand(RecordManagerId::Save);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
    EXPECT_EQ(folder.Read("raw.tavo"), bytes + "X");
}

TEST_F(RecordManager, AFileThatIsNotGbkTextClosesWithoutAQuestion) {
    const std::string utf8 = "本金：10000\r\n\xFF\x80";
    folder.Write("utf8.tavo", utf8);
    RunManager("utf8.tavo", [](COpenJieGuo& manager) {
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
    EXPECT_EQ(folder.Read("utf8.tavo"), utf8);
}

// Closing, or opening another file, after an edit asks first; each answer does what it says.
TEST_F(RecordManager, LeavingAnEditedTextAsksFirst) {
    struct Case {
        RecordManagerId command;
        int answer;
    };
    const Case cases[] = {
        {RecordManagerId::Cancel, IDYES},    {RecordManagerId::Cancel, IDNO},
        {RecordManagerId::Cancel, IDCANCEL}, {RecordManagerId::Open, IDYES},
        {RecordManagerId::Open, IDNO},       {RecordManagerId::Open, IDCANCEL},
    };
    const std::string edited = "新的文本\r\n第二行";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "command " << IdNumber(c.command) << ", answer " << c.answer);
        folder.Write(kFirst, Utf8ToGbk(kFirstText));
        RunManager(kFirst, [&](COpenJieGuo& manager) {
            Edit(manager, edited);
            EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
            ExpectQuestion(c.answer);
            const bool leaves = c.answer != IDCANCEL;
            if (leaves && c.command == RecordManagerId::Open)
                modals.ExpectChooserChoosing(folder.PathText(kSecond));
            manager.SendCommand(c.command);
            EXPECT_EQ(manager.IsEnded(), leaves && c.command == RecordManagerId::Cancel);
            EXPECT_EQ(OnDisk(kFirst), c.answer == IDYES ? edited : kFirstText);
            if (!leaves) {
                EXPECT_EQ(Shown(manager), edited);
                EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
                ExpectQuestion(IDNO);
            } else if (c.command == RecordManagerId::Open) {
                EXPECT_EQ(Shown(manager), kSecondText);
                EXPECT_EQ(Caption(manager), "另一个.tavo - 利息记录管理器");
            }
            if (!manager.IsEnded())
                manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        });
    }
}

TEST_F(RecordManager, TextEditedBackToItsLoadedFormClosesWithoutAQuestion) {
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        Edit(manager, "别的");
        Edit(manager, kFirstShown);
        EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

// The user's keys, typed into the edit itself.
QWidget& TextEdit(COpenJieGuo& manager) {
    return manager.Window().ItemOrThrow(IdNumber(RecordManagerId::Text));
}

void Press(COpenJieGuo& manager, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&TextEdit(manager), key, modifiers);
}

// Unsaved means unlike the file as last saved: an edit made after a save and then taken back
// by hand still differs from the file, and is asked about; an edit undone back to the save
// is not, and the caption follows the same rule.
TEST_F(RecordManager, ClosingComparesWithTheTextAsLastSaved) {
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        Press(manager, Qt::Key_End, Qt::ControlModifier);
        Press(manager, Qt::Key_X);
        manager.SendCommand(RecordManagerId::Save);
        EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");
        Press(manager, Qt::Key_Backspace);
        EXPECT_EQ(Shown(manager), kFirstShown);
        EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
        ExpectQuestion(IDCANCEL);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_FALSE(manager.IsEnded());

        Press(manager, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Shown(manager), kFirstShown + "x");
        EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded()) << "undone back to the text saved: no question";
    });
    EXPECT_EQ(OnDisk(kFirst), kFirstText + "x");

    RunManager(kFirst, [&](COpenJieGuo& manager) {
        Press(manager, Qt::Key_End, Qt::ControlModifier);
        Press(manager, Qt::Key_Y);
        manager.SendCommand(RecordManagerId::Save);
        Press(manager, Qt::Key_Backspace);
        ExpectQuestion(IDNO);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
    EXPECT_EQ(OnDisk(kFirst), kFirstText + "xy");
}

// The manager's text takes the keys of a plain edit and no others: the engine's own commands do
// nothing, Insert does not switch to overtype, and Ctrl with a character types nothing.
TEST_F(RecordManager, TheTextTakesOnlyAPlainEditsKeys) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"Ctrl+L, the engine's line cut", Qt::Key_L, Qt::ControlModifier},
        {"Ctrl+D, line duplicate", Qt::Key_D, Qt::ControlModifier},
        {"Ctrl+U, lower case", Qt::Key_U, Qt::ControlModifier},
        {"Ctrl+Shift+U, upper case", Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+T, line swap", Qt::Key_T, Qt::ControlModifier},
        {"Ctrl++, zoom", Qt::Key_Plus, Qt::ControlModifier},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier},
        {"Ctrl+-, zoom", Qt::Key_Minus, Qt::ControlModifier},
        {"Ctrl+Shift+T, line copy", Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier},
        {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier},
        {"Ctrl+Shift+Delete, delete to the line's end", Qt::Key_Delete,
         Qt::ControlModifier | Qt::ShiftModifier},
    };
    folder.Write("样本.tavo", "Ab\r\ncD\r\n");
    RunManager("样本.tavo", [&](COpenJieGuo& manager) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Press(manager, Qt::Key_Home, Qt::ControlModifier);
            Press(manager, Qt::Key_End, Qt::ShiftModifier);
            Press(manager, c.key, c.modifiers);
            EXPECT_EQ(Shown(manager), "Ab\r\ncD\r\n");
            EXPECT_EQ(Caption(manager), "样本.tavo - 利息记录管理器");
        }
        // Insert, then typing: the character goes in before the next, overwriting nothing.
        Press(manager, Qt::Key_Home, Qt::ControlModifier);
        Press(manager, Qt::Key_Insert);
        Press(manager, Qt::Key_X);
        EXPECT_EQ(Shown(manager), "xAb\r\ncD\r\n");
        // A plain edit's own: select a word, cut it, paste it back twice, undo, redo.
        Press(manager, Qt::Key_Home, Qt::ControlModifier);
        Press(manager, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        Press(manager, Qt::Key_X, Qt::ControlModifier);
        Press(manager, Qt::Key_V, Qt::ControlModifier);
        Press(manager, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Shown(manager), "xAbxAb\r\ncD\r\n");
        Press(manager, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Shown(manager), "xAb\r\ncD\r\n");
        Press(manager, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Shown(manager), "xAbxAb\r\ncD\r\n");
        Press(manager, Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            Press(manager, Qt::Key_Backspace);
        EXPECT_EQ(Shown(manager), "xAbxAb\r\n");
        ExpectQuestion(IDNO);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

// Esc while the text has the focus is the manager's Cancel, as "关闭(&C)" and the close box
// are: it closes an unchanged text at once and asks first about a changed one.
TEST_F(RecordManager, EscClosesThroughCancel) {
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        TextEdit(manager).setFocus();
        Press(manager, Qt::Key_Escape);
        EXPECT_TRUE(manager.IsEnded());
    });
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        Press(manager, Qt::Key_X);
        ExpectQuestion(IDCANCEL);
        Press(manager, Qt::Key_Escape);
        EXPECT_FALSE(manager.IsEnded());
        ExpectQuestion(IDNO);
        Press(manager, Qt::Key_Escape);
        EXPECT_TRUE(manager.IsEnded());
    });
    EXPECT_EQ(OnDisk(kFirst), kFirstText);
}

// Home and End keep to the row shown of a line that wraps, as in a plain edit; Ctrl+Home and
// Ctrl+End go to the ends of the text.
TEST_F(RecordManager, HomeAndEndKeepToTheRowShown) {
    std::string line;
    while (line.size() < 2000)
        line += "word ";
    folder.Write("长.tavo", line + "\r\nnext\r\n");
    RunManager("长.tavo", [&](COpenJieGuo& manager) {
        static_cast<void>(manager.Window().grab());
        Press(manager, Qt::Key_Home, Qt::ControlModifier);
        Press(manager, Qt::Key_End, Qt::ShiftModifier);
        const std::string row =
            manager.Window().SelectedText(IdNumber(RecordManagerId::Text)).toStdString();
        EXPECT_FALSE(row.empty());
        EXPECT_LT(row.size(), 300u) << "End went past the row shown";
        EXPECT_TRUE(line.starts_with(row));
        // End, then typing: the character goes in at the end of the first row.
        Press(manager, Qt::Key_Home, Qt::ControlModifier);
        Press(manager, Qt::Key_End);
        Press(manager, Qt::Key_Z);
        EXPECT_EQ(Shown(manager).substr(0, row.size() + 1), row + "z");
        // Down, Home, then typing: at the start of the second row.
        Press(manager, Qt::Key_Down);
        Press(manager, Qt::Key_Home);
        Press(manager, Qt::Key_Q);
        EXPECT_NE(Shown(manager).find("q"), std::string::npos);
        EXPECT_GT(Shown(manager).find("q"), row.size());
        EXPECT_LT(Shown(manager).find("q"), 2 * row.size() + 1);
        ExpectQuestion(IDNO);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

// Ctrl+O and Ctrl+S are the keys of "打开(&O)" and "保存(&S)", also while the text has the focus.
TEST_F(RecordManager, CtrlOAndCtrlSOpenAndSave) {
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        manager.Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&manager.Window()));
        TextEdit(manager).setFocus();
        Press(manager, Qt::Key_End, Qt::ControlModifier);
        Press(manager, Qt::Key_X);
        Press(manager, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(OnDisk(kFirst), kFirstText + "x");
        EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");
        modals.ExpectChooserChoosing(folder.PathText(kSecond));
        Press(manager, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(Shown(manager), kSecondText);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

TEST_F(RecordManager, SavingWritesTheTextAndDropsTheStar) {
    for (const std::string typed : {"新的文本\r\n第二行\n", ""}) {
        SCOPED_TRACE(typed);
        RunManager(kFirst, [&](COpenJieGuo& manager) {
            Edit(manager, typed);
            manager.SendCommand(RecordManagerId::Save);
            EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");
            EXPECT_EQ(OnDisk(kFirst), typed);
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded()) << "saved: no question";
        });
    }
}

// A save killed midway leaves its scratch file beside the record file; opening the file, from
// the main window or in the manager, removes it, but not the scratch file of a save still being
// written (it holds its lock), nor another file's.
TEST_F(RecordManager, OpeningAFileClearsAwayTheScratchFilesOfKilledSaves) {
    const std::string killedFirst = kFirst + ".corvel-123456";
    const std::string killedSecond = kSecond + ".corvel-654321";
    const std::string writing = kSecond + ".corvel-777";
    for (const std::string& name : {killedFirst, killedSecond, writing})
        folder.Write(name, "partly written");
    const int lock = open(folder.PathText(writing).c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        EXPECT_FALSE(fs::exists(folder / killedFirst));
        EXPECT_TRUE(fs::exists(folder / killedSecond));
        modals.ExpectChooserChoosing(folder.PathText(kSecond));
        manager.SendCommand(RecordManagerId::Open);
        EXPECT_EQ(Shown(manager), kSecondText);
        manager.SendCommand(RecordManagerId::Cancel);
    });
    EXPECT_FALSE(fs::exists(folder / killedSecond));
    EXPECT_TRUE(fs::exists(folder / writing));
    close(lock);
}

// Someone else writes the record file while it is open: saving copies that version beside it
// under a dated name of its kind, then writes the text, and then says where the copy went and
// that the file holds the text saved; a second save has nothing to keep. The copy opens as a
// record file does.
TEST_F(RecordManager, SavingKeepsACopyOfWhatWasWrittenMeanwhileAndSaysSoAfterwards) {
    const auto keptAside = [this] { return KeptAside(folder.Path(), kFirst); };
    const std::string outside = kFirstText + "利息：350.00\r\n";
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        folder.Write(kFirst, Utf8ToGbk(outside));
        Edit(manager, "改了");
        modals.ExpectComposedMessage(
            "提示",
            [&] {
                // Told once the save is done.
                EXPECT_EQ(OnDisk(kFirst), "改了");
                const std::vector<std::string> names = keptAside();
                return "记录文件“记录.tavo”在打开后已被另一个窗口或其他程序修改，修改后的版本" +
                       SavedAs(folder.Path(), names.empty() ? std::string() : names[0]) +
                       "\n“记录.tavo”现在保存的是您刚才保存的内容。";
            },
            MB_ICONINFORMATION);
        manager.SendCommand(RecordManagerId::Save);
        modals.VerifyDone();
        EXPECT_EQ(OnDisk(kFirst), "改了");
        ASSERT_EQ(keptAside().size(), 1u);
        EXPECT_EQ(OnDisk(keptAside()[0]), outside);
        EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");

        Edit(manager, "又改了");
        manager.SendCommand(RecordManagerId::Save);
        EXPECT_EQ(OnDisk(kFirst), "又改了");
        EXPECT_EQ(keptAside().size(), 1u);

        // The chooser lists the copy among record files, and the manager opens it.
        const std::string copy = keptAside()[0];
        EXPECT_TRUE(RecordFileKind().Names(copy));
        modals.ExpectChooserChoosing(folder.PathText(copy));
        manager.SendCommand(RecordManagerId::Open);
        EXPECT_EQ(Shown(manager), outside);
        EXPECT_EQ(Caption(manager), copy + " - 利息记录管理器");
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

// A save that fails replaces nothing: another program's version stays at the file's name, no
// copy is made, and the failure is all the user is told.
TEST_F(RecordManager, AFailedSaveKeepsAnotherProgramsVersionInPlaceAndCopiesNothing) {
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        folder.Write(kFirst, Utf8ToGbk("别处写的\r\n"));
        Edit(manager, "改了");
        modals.ExpectFailure("在存取 " + folder.PathText(kFirst) + " 时磁盘已满。");
        {
            FullDisk full(FullDisk::Meets::ScratchCopies);
            manager.SendCommand(RecordManagerId::Save);
        }
        modals.VerifyDone();
        EXPECT_EQ(OnDisk(kFirst), "别处写的\r\n");
        EXPECT_EQ(KeptAside(folder.Path(), kFirst), std::vector<std::string>{});
        ExpectQuestion(IDNO);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

TEST_F(RecordManager, OpensAnotherFile) {
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        modals.ExpectChooserCancelled();
        manager.SendCommand(RecordManagerId::Open);
        EXPECT_EQ(Shown(manager), kFirstShown);
        EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");

        modals.ExpectChooser([&](CFileDialog& chooser) -> std::optional<std::string> {
            EXPECT_EQ(GbkToUtf8(chooser.m_strTitle), "打开利息记录");
            return folder.PathText(kSecond);
        });
        manager.SendCommand(RecordManagerId::Open);
        EXPECT_EQ(Shown(manager), kSecondText);
        EXPECT_EQ(Caption(manager), "另一个.tavo - 利息记录管理器");
        Edit(manager, "改了");
        EXPECT_EQ(Caption(manager), "另一个.tavo* - 利息记录管理器");
        ExpectQuestion(IDYES);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
    EXPECT_EQ(OnDisk(kSecond), "改了");
    EXPECT_EQ(OnDisk(kFirst), kFirstText);
}

TEST_F(RecordManager, AFileThatCannotBeOpenedChangesNothing) {
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        modals.ExpectChooserChoosing(folder.PathText("没有.tavo"));
        modals.ExpectFailure("没有找到 没有.tavo。");
        manager.SendCommand(RecordManagerId::Open);
        EXPECT_FALSE(manager.IsEnded());
        EXPECT_EQ(Shown(manager), kFirstShown);
        EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");
        Edit(manager, "还是这个文件");
        EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
        manager.SendCommand(RecordManagerId::Save);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
    EXPECT_EQ(OnDisk(kFirst), "还是这个文件");
    EXPECT_FALSE(folder.Exists("没有.tavo"));
}

TEST_F(RecordManager, AFailedSaveKeepsTheManagerOpenWithItsText) {
    const std::string report = "对 " + folder.PathText(kFirst) + " 的存取被拒绝。";
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        Edit(manager, "新的文本");
        // The file has become a folder, which no one may rewrite as a file.
        fs::remove(folder / kFirst);
        fs::create_directory(folder / kFirst);

        modals.ExpectFailure(report);
        manager.SendCommand(RecordManagerId::Save);
        ExpectQuestion(IDYES);
        modals.ExpectFailure(report);
        manager.SendCommand(RecordManagerId::Cancel);

        EXPECT_FALSE(manager.IsEnded());
        EXPECT_EQ(Shown(manager), "新的文本");
        EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
        ExpectQuestion(IDNO);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

TEST_F(RecordManager, NamesOutsideGbkAreReadAndShownAsTheyAre) {
    for (const std::string name : {"Größe记录.tavo", "Jörg 한 😀.tavo"}) {
        SCOPED_TRACE(name);
        folder.Write(name, Utf8ToGbk(kFirstText));
        RunManager(name, [&](COpenJieGuo& manager) {
            EXPECT_EQ(Shown(manager), kFirstShown);
            EXPECT_EQ(Caption(manager), name + " - 利息记录管理器");
            Edit(manager, "新的文本");
            EXPECT_EQ(Caption(manager), name + "* - 利息记录管理器");
            manager.SendCommand(RecordManagerId::Save);
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        });
        EXPECT_EQ(OnDisk(name), "新的文本");
    }
}

// A file whose text could not fit in the memory available is refused before it is read, with
// "内存不足。": from the main window no manager opens; in the manager nothing changes.
TEST_F(RecordManager, AFileTooLargeForMemoryIsRefusedBeforeItIsRead) {
    const std::string huge = "巨大.tavo";
    folder.Write(huge, "");
    fs::resize_file(folder / huge, std::uintmax_t{1} << 40); // a terabyte, holding no blocks
    const auto expectOutOfMemory = [&] {
        modals.ExpectChooserChoosing(folder.PathText(huge));
        modals.ExpectMessage(GbkToUtf8(ProgramName()), "内存不足。",
                             MB_ICONEXCLAMATION | MB_TOPMOST | MB_OK);
    };
    expectOutOfMemory();
    m_dialog->SendCommand(MainWindowId::OpenRecord);
    modals.VerifyDone();

    RunManager(kFirst, [&](COpenJieGuo& manager) {
        Edit(manager, "改过的\r\n");
        ExpectQuestion(IDNO);
        expectOutOfMemory();
        manager.SendCommand(RecordManagerId::Open);
        EXPECT_EQ(Shown(manager), "改过的\r\n");
        EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
        manager.SendCommand(RecordManagerId::Save);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
    EXPECT_EQ(OnDisk(kFirst), "改过的\r\n");
}

std::string Selected(const COpenJieGuo& manager) {
    return manager.Window().SelectedText(IdNumber(RecordManagerId::Text)).toStdString();
}

// The manager's window active and its text focused, as the user leaves them to press Ctrl+F.
bool FocusText(COpenJieGuo& manager) {
    manager.Window().activateWindow();
    if (!QTest::qWaitForWindowActive(&manager.Window()))
        return false;
    TextEdit(manager).setFocus();
    return true;
}

// Ctrl+F opens "查找", whose every control a screen reader can name; "查找下一个" selects the next
// place that holds the text, down or up, with or without the letters' case, and says when there
// is no more; the box stays open until closed. F3 then finds again what was looked for.
TEST_F(RecordManager, FindSelectsEachPlaceThatHoldsTheText) {
    folder.Write("样本.tavo", Utf8ToGbk("利率 Abc\r\n利率 abc\r\n利率 ABC\r\n"));
    RunManager("样本.tavo", [&](COpenJieGuo& manager) {
        const auto selected = [&] { return Selected(manager); };
        ASSERT_TRUE(FocusText(manager));
        modals.ExpectDialog<CFindDlg>(IDD_FIND, [&](CFindDlg& find) {
            EXPECT_EQ(GbkToUtf8(find.GetWindowText()), "查找");
            for (const FindId id :
                 std::initializer_list<FindId>{FindId::What, FindId::MatchCase, FindId::Up,
                                               FindId::Down, FindId::Ok, FindId::Cancel})
                EXPECT_FALSE(AccessibleName(find, id).empty()) << IdNumber(id);
            EXPECT_EQ(AccessibleName(find, FindId::What), "查找内容");
            const auto click = [&](FindId id) {
                QTest::mouseClick(&find.Window().ItemOrThrow(IdNumber(id)), Qt::LeftButton);
            };
            find.SetDlgItemText(FindId::What, "abc"_gbk);
            for (const std::string expected : {"Abc", "abc", "ABC"}) {
                find.SendCommand(FindId::Ok);
                EXPECT_EQ(selected(), expected);
            }
            modals.ExpectMessage("提示", "找不到“abc”", MB_ICONINFORMATION, IDOK);
            find.SendCommand(FindId::Ok);
            EXPECT_EQ(selected(), "ABC") << "a miss keeps the selection";

            click(FindId::MatchCase);
            click(FindId::Up);
            find.SendCommand(FindId::Ok);
            EXPECT_EQ(selected(), "abc");
            modals.ExpectMessage("提示", "找不到“abc”", MB_ICONINFORMATION, IDOK);
            find.SendCommand(FindId::Ok);
            EXPECT_FALSE(find.IsEnded());
            click(FindId::MatchCase);
            find.SendCommand(FindId::Ok);
            EXPECT_EQ(selected(), "Abc");
            find.SendCommand(FindId::Cancel);
        });
        Press(manager, Qt::Key_F, Qt::ControlModifier);
        modals.VerifyDone();
        EXPECT_EQ(selected(), "Abc");
        Press(manager, Qt::Key_End, Qt::ControlModifier);
        Press(manager, Qt::Key_F3);
        EXPECT_EQ(selected(), "ABC") << "up from the end, letters in either case";
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

// Find finds text that a row break of a long line runs through, both ways, in either case; and
// none where the text is not.
TEST_F(RecordManager, FindFindsTextAcrossARowBreak) {
    folder.Write("长.tavo", std::string(4094, 'a') + "XyZw" + std::string(5000, 'a') + "xYzW\n");
    RunManager("长.tavo", [&](COpenJieGuo& manager) {
        const auto selected = [&] { return Selected(manager); };
        ASSERT_TRUE(FocusText(manager));
        modals.ExpectDialog<CFindDlg>(IDD_FIND, [&](CFindDlg& find) {
            find.SetDlgItemText(FindId::What, "aXyZwaa"_gbk);
            find.SendCommand(FindId::Ok);
            EXPECT_EQ(selected(), "aXyZwaa");
            find.SetDlgItemText(FindId::What, "xyzw"_gbk);
            find.SendCommand(FindId::Ok);
            EXPECT_EQ(selected(), "xYzW");
            QTest::mouseClick(&find.Window().ItemOrThrow(IdNumber(FindId::Up)), Qt::LeftButton);
            find.SendCommand(FindId::Ok);
            EXPECT_EQ(selected(), "XyZw") << "up, across the row break";
            find.SetDlgItemText(FindId::What, "aXyZa"_gbk);
            modals.ExpectMessage("提示", "找不到“aXyZa”", MB_ICONINFORMATION, IDOK);
            find.SendCommand(FindId::Ok);
            find.SendCommand(FindId::Cancel);
        });
        Press(manager, Qt::Key_F, Qt::ControlModifier);
        modals.VerifyDone();
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

// `line` repeated until the text holds `bytes` bytes; the last copy may be cut short.
std::string Repeated(const std::string& line, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + line.size());
    while (text.size() < bytes)
        text += line;
    text.resize(bytes);
    return text;
}

// `count` digits, 0 to 9 over and over: a line with no space, whose every place can be told.
std::string Digits(std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i)
        digits += static_cast<char>('0' + i % 10);
    return digits;
}

const std::string kRecordLine = Utf8ToGbk("本金：10000，利率：0.035，时间：1 年，利息：350.00\r\n");

// Any file opens, however large or however many lines it has, with a progress dialog once it
// is large, and is kept whole.
TEST_F(RecordManager, ALargeFileOpensWithItsProgress) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"2 MB and more of records", Repeated(kRecordLine, (2 << 20) + 1)},
        {"200000 lines, CR LF", Repeated("\r\n", 2 * 200000)},
        {"200000 lines, LF alone", std::string(200000, '\n')},
        {"200000 lines, CR alone", std::string(200000, '\r')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("大.tavo", c.bytes);
        RunManager(
            "大.tavo",
            [&](COpenJieGuo& manager) {
                EXPECT_TRUE(manager.GetDlgItemText(RecordManagerId::Text).Bytes() == c.bytes);
                EXPECT_EQ(Caption(manager), "大.tavo - 利息记录管理器");
                manager.SendCommand(RecordManagerId::Cancel);
                EXPECT_TRUE(manager.IsEnded()) << "never edited: no question";
            },
            true);
        EXPECT_TRUE(folder.Read("大.tavo") == c.bytes);
    }
}

// What the user types goes where the caret is, in the edit itself: from the start of the text,
// `down` lines down, then `keys`, a new line at each "\r" and Tab at each "\t".
void TypeAtLine(COpenJieGuo& manager, int down, const std::string& keys) {
    QWidget& edit = manager.Window().ItemOrThrow(IdNumber(RecordManagerId::Text));
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < down; ++i)
        QTest::keyClick(&edit, Qt::Key_Down);
    for (const char key : keys) {
        if (key == '\r')
            QTest::keyClick(&edit, Qt::Key_Return);
        else if (key == '\t')
            QTest::keyClick(&edit, Qt::Key_Tab);
        else
            QTest::keyClicks(&edit, QString(QLatin1Char(key)));
    }
}

// A file is its bytes: opened, edited in one line and saved, it holds exactly the old bytes with
// that one line changed. Untouched lines keep their own breaks; a line typed ends as the file's
// first line does.
TEST_F(RecordManager, EditingOneLineChangesOnlyThatLineOnDisk) {
    struct Case {
        const char* what;
        std::string bytes;
        int line;
        std::string keys;
        std::string saved;
    };
    const std::string gb18030 = "\x81\x30\x8B\x32"; // "ö", which GBK lacks
    const Case cases[] = {
        {"empty", "", 0, "X", "X"},
        {"CR LF", "a\r\nb\r\nc\r\n", 1, "X", "a\r\nXb\r\nc\r\n"},
        {"LF alone", "a\nb\nc\n", 1, "X", "a\nXb\nc\n"},
        {"CR alone", "a\rb\rc\r", 2, "X", "a\rb\rXc\r"},
        {"mixed", "a\r\nb\nc\rd", 3, "X", "a\r\nb\nc\rXd"},
        {"a new line typed", "a\nb\rc", 1, "X\r", "a\nX\nb\rc"},
        {"a tab typed", "a\nb\n", 1, "\tX", "a\n\tXb\n"},
        {"a zero byte", std::string("a\0b\n", 4) + "c\r", 1, "X",
         std::string("a\0b\n", 4) + "Xc\r"},
        {"bytes that are no GBK", "\xFF\xFE\x80\n\x81\r\n", 0, "X", "X\xFF\xFE\x80\n\x81\r\n"},
        {"a four-byte GB18030 form", gb18030 + "\n" + gb18030 + "\r", 1, "X",
         gb18030 + "\nX" + gb18030 + "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("样本.tavo", c.bytes);
        RunManager("样本.tavo", [&](COpenJieGuo& manager) {
            TypeAtLine(manager, c.line, c.keys);
            EXPECT_EQ(Caption(manager), "样本.tavo* - 利息记录管理器");
            manager.SendCommand(RecordManagerId::Save);
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        });
        EXPECT_TRUE(folder.Read("样本.tavo") == c.saved)
            << testing::PrintToString(folder.Read("样本.tavo"));
    }
}

// Enter types the line break the file's lines already use: the first one in the file, or CR LF
// in a file without one.
TEST_F(RecordManager, EnterTypesTheFilesOwnLineBreak) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string saved;
    };
    const Case cases[] = {
        {"LF", "a\nb\r\n", "X\na\nb\r\n"},
        {"CR LF", "a\r\nb\n", "X\r\na\r\nb\n"},
        {"CR", "a\rb\n", "X\ra\rb\n"},
        {"CR LF after a long line", Digits(9000) + "\r\nb\n", "X\r\n" + Digits(9000) + "\r\nb\n"},
        {"no break", "ab", "X\r\nab"},
        {"empty", "", "X\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("样本.tavo", c.bytes);
        RunManager("样本.tavo", [&](COpenJieGuo& manager) {
            TypeAtLine(manager, 0, "X\r");
            manager.SendCommand(RecordManagerId::Save);
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        });
        EXPECT_TRUE(folder.Read("样本.tavo") == c.saved)
            << testing::PrintToString(folder.Read("样本.tavo"));
    }
}

// "😀" (U+1F600), which code page 936 lacks, and its four-byte GB18030 form.
const std::string kEmoji = "\xF0\x9F\x98\x80";
const std::string kEmojiBytes = "\x94\x39\xFC\x36";

void ExpectLackedQuestion(ScriptedModals& modals, std::size_t count, const std::string& first,
                          int answer) {
    modals.ExpectMessage("提示",
                         "当前内容中有 " + std::to_string(count) +
                             " 个字符不在 GBK 字符集中（第一个是“" + first +
                             "”），保存后将以 GB18030 编码写入，只认 GBK 的程序可能无法读取该文件。"
                             "是否仍要保存？",
                         MB_ICONQUESTION | MB_YESNOCANCEL, answer);
}

void Paste(COpenJieGuo& manager, const std::string& utf8) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(utf8));
    Press(manager, Qt::Key_End, Qt::ControlModifier);
    Press(manager, Qt::Key_V, Qt::ControlModifier);
}

// Characters the code page lacks, pasted in, are saved only when the user says so, in their
// GB18030 forms; No and Cancel go back to the text with nothing written, from the menu and from
// the question on closing.
TEST_F(RecordManager, SavingCharactersTheCodePageLacksAsksFirst) {
    for (const int answer : {IDYES, IDNO, IDCANCEL}) {
        SCOPED_TRACE(answer);
        folder.Write(kFirst, Utf8ToGbk(kFirstText));
        RunManager(kFirst, [&](COpenJieGuo& manager) {
            ASSERT_TRUE(FocusText(manager));
            Paste(manager, "A" + kEmoji + "B");
            ExpectLackedQuestion(modals, 1, kEmoji, answer);
            manager.SendCommand(RecordManagerId::Save);
            modals.VerifyDone();
            if (answer == IDYES) {
                EXPECT_EQ(folder.Read(kFirst), Utf8ToGbk(kFirstText) + "A" + kEmojiBytes + "B");
                EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");
                // Saved once, the character is no longer asked about.
                Paste(manager, "C");
                manager.SendCommand(RecordManagerId::Save);
                EXPECT_EQ(folder.Read(kFirst), Utf8ToGbk(kFirstText) + "A" + kEmojiBytes + "BC");
                manager.SendCommand(RecordManagerId::Cancel);
                EXPECT_TRUE(manager.IsEnded());
                return;
            }
            EXPECT_EQ(folder.Read(kFirst), Utf8ToGbk(kFirstText)) << "nothing written";
            EXPECT_EQ(Shown(manager), kFirstText + "A" + kEmoji + "B");
            EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
            // Closing asks to save; going back from the second question keeps the manager open.
            ExpectQuestion(IDYES);
            ExpectLackedQuestion(modals, 1, kEmoji, answer);
            manager.SendCommand(RecordManagerId::Cancel);
            modals.VerifyDone();
            EXPECT_FALSE(manager.IsEnded());
            EXPECT_EQ(folder.Read(kFirst), Utf8ToGbk(kFirstText));
            ExpectQuestion(IDNO);
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        });
        EXPECT_EQ(folder.Read(kFirst), answer == IDYES
                                           ? Utf8ToGbk(kFirstText) + "A" + kEmojiBytes + "BC"
                                           : Utf8ToGbk(kFirstText));
    }
}

// A character the code page lacks that an undo or a redo brings back is asked about like one
// pasted.
TEST_F(RecordManager, SavingAsksAboutCharactersThatUndoOrRedoBringsBack) {
    RunManager(kFirst, [&](COpenJieGuo& manager) {
        ASSERT_TRUE(FocusText(manager));
        Paste(manager, kEmoji);
        Press(manager, Qt::Key_Z, Qt::ControlModifier);
        manager.SendCommand(RecordManagerId::Save);
        Press(manager, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Shown(manager), kFirstText + kEmoji);
        ExpectLackedQuestion(modals, 1, kEmoji, IDNO);
        manager.SendCommand(RecordManagerId::Save);
        modals.VerifyDone();
        EXPECT_EQ(OnDisk(kFirst), kFirstText);
        ExpectQuestion(IDNO);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
}

// What the file held as it was is never asked about: its four-byte forms and its bytes that are
// no character, saved unchanged or edited elsewhere. Only what comes beyond them is counted.
TEST_F(RecordManager, SavingAsksOnlyAboutCharactersTheFileDidNotHold) {
    const std::string bytes = "A" + kEmojiBytes + "\xFF" + Utf8ToGbk("本金\r\n") +
                              "\x81\x30\x8B\x32" /* ö */ + "\x81\x36\xA6\x35" /* LS */;
    struct Case {
        const char* what;
        std::string pasted;
        std::size_t asked; // how many the question names; 0: no question
        std::string first;
    };
    const Case cases[] = {
        {"nothing pasted", "", 0, ""},
        {"a GBK character", "利", 0, ""},
        {"one more of a character the file held", kEmoji, 1, kEmoji},
        {"others", "\uD55C\uD55C", 2, "\uD55C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("四字节.tavo", bytes);
        RunManager("四字节.tavo", [&](COpenJieGuo& manager) {
            ASSERT_TRUE(FocusText(manager));
            // Saved unchanged first, then with the paste.
            manager.SendCommand(RecordManagerId::Save);
            EXPECT_EQ(folder.Read("四字节.tavo"), bytes);
            Paste(manager, c.pasted.empty() ? "X" : c.pasted);
            if (c.asked > 0)
                ExpectLackedQuestion(modals, c.asked, c.first, IDYES);
            manager.SendCommand(RecordManagerId::Save);
            modals.VerifyDone();
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        });
        EXPECT_EQ(folder.Read("四字节.tavo"),
                  bytes + (c.pasted.empty() ? std::string("X") : Utf8ToGbk(c.pasted)));
    }
}

// A line of thousands of bytes is held in rows that the user never meets: the text, the screen
// reader's text and its offsets are the file's, each press of an arrow passes one character,
// keys beside a row's end take the text's own characters, and what is copied, pasted and saved
// is the text alone. A LINE SEPARATOR pasted in, and a PARAGRAPH SEPARATOR typed, are kept as the
// characters they are.
TEST_F(RecordManager, ALongLineIsHeldInRowsTheUserNeverMeets) {
    const std::string line = Digits(10000); // a row break after its first 4096 bytes
    folder.Write("长.tavo", line + "\r\nend");
    RunManager("长.tavo", [&](COpenJieGuo& manager) {
        EXPECT_TRUE(Shown(manager) == line + "\r\nend");
        QAccessibleTextInterface& reader =
            *QAccessible::queryAccessibleInterface(&TextEdit(manager))->textInterface();
        EXPECT_EQ(reader.characterCount(), 10005);
        EXPECT_TRUE(reader.text(0, reader.characterCount()).toStdString() == line + "\r\nend");
        EXPECT_EQ(reader.text(4094, 4098).toStdString(), line.substr(4094, 4));
        EXPECT_EQ(reader.text(9999, 10005).toStdString(), "9\r\nend");

        ASSERT_TRUE(FocusText(manager));
        reader.setCursorPosition(4094);
        for (int offset = 4095; offset <= 4098; ++offset) {
            Press(manager, Qt::Key_Right);
            EXPECT_EQ(reader.cursorPosition(), offset) << "right";
        }
        for (int offset = 4097; offset >= 4094; --offset) {
            Press(manager, Qt::Key_Left);
            EXPECT_EQ(reader.cursorPosition(), offset) << "left";
        }
        reader.setCursorPosition(4095);
        Press(manager, Qt::Key_Right, Qt::ShiftModifier);
        Press(manager, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_EQ(Selected(manager), line.substr(4095, 2));

        reader.setSelection(0, 4090, 4100);
        int start = 0;
        int end = 0;
        reader.selection(0, &start, &end);
        EXPECT_EQ(start, 4090);
        EXPECT_EQ(end, 4100);
        EXPECT_EQ(Selected(manager), line.substr(4090, 10));
        Press(manager, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), line.substr(4090, 10));

        reader.setCursorPosition(4096);
        Press(manager, Qt::Key_Backspace);
        reader.setCursorPosition(4095);
        Press(manager, Qt::Key_Delete);

        QGuiApplication::clipboard()->setText(QString(9000, u'b') + QChar(0x2028) + u'c');
        Press(manager, Qt::Key_End, Qt::ControlModifier);
        Press(manager, Qt::Key_V, Qt::ControlModifier);
        QKeyEvent paragraph(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x2029)));
        QCoreApplication::sendEvent(&TextEdit(manager), &paragraph);
        const std::string edited = line.substr(0, 4095) + line.substr(4097) + "\r\nend" +
                                   std::string(9000, 'b') + "\u2028c\u2029";
        EXPECT_TRUE(Shown(manager) == edited);
        EXPECT_EQ(reader.text(reader.characterCount() - 4, reader.characterCount()),
                  QStringLiteral("b\u2028c\u2029"));
        reader.setCursorPosition(0);
        modals.ExpectDialog<CFindDlg>(IDD_FIND, [&](CFindDlg& find) {
            find.SetDlgItemText(FindId::What, Gbk("b\u2028"));
            EXPECT_EQ(GbkToUtf8(find.GetDlgItemText(FindId::What)), "b\u2028");
            find.SendCommand(FindId::Ok);
            EXPECT_EQ(Selected(manager), "b\u2028");
            find.SendCommand(FindId::Cancel);
        });
        Press(manager, Qt::Key_F, Qt::ControlModifier);
        modals.VerifyDone();
        ExpectLackedQuestion(modals, 2, "\u2028", IDYES);
        manager.SendCommand(RecordManagerId::Save);
        manager.SendCommand(RecordManagerId::Cancel);
        EXPECT_TRUE(manager.IsEnded());
    });
    const std::string saved = line.substr(0, 4095) + line.substr(4097) + "\r\nend" +
                              std::string(9000, 'b') + "\x81\x36\xA6\x35" + "c" +
                              "\x81\x36\xA6\x36";
    EXPECT_TRUE(folder.Read("长.tavo") == saved);
}

// Cancel in the progress dialog of an opening leaves everything as it was: from the main window
// no manager opens; in the manager its file, text and caption stay, and saving writes to it.
TEST_F(RecordManager, CancellingAnOpeningLeavesEverythingAsItWas) {
    const std::string large = Repeated(kRecordLine, 3 << 20);
    folder.Write("大.tavo", large);
    for (const int step : {1, 2}) {
        SCOPED_TRACE(step);
        modals.ExpectChooserChoosing(folder.PathText("大.tavo"));
        modals.ExpectProgress("正在打开 大.tavo……", true, step);
        m_dialog->SendCommand(MainWindowId::OpenRecord);
        modals.VerifyDone();

        folder.Write(kFirst, Utf8ToGbk(kFirstText));
        RunManager(kFirst, [&](COpenJieGuo& manager) {
            Edit(manager, "改过的\r\n");
            ExpectQuestion(IDNO);
            modals.ExpectChooserChoosing(folder.PathText("大.tavo"));
            modals.ExpectProgress("正在打开 大.tavo……", true, step);
            manager.SendCommand(RecordManagerId::Open);
            EXPECT_FALSE(manager.IsEnded());
            EXPECT_EQ(Shown(manager), "改过的\r\n");
            EXPECT_EQ(Caption(manager), "记录.tavo* - 利息记录管理器");
            manager.SendCommand(RecordManagerId::Save);
            EXPECT_EQ(Caption(manager), "记录.tavo - 利息记录管理器");
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        });
        EXPECT_EQ(OnDisk(kFirst), "改过的\r\n");
        EXPECT_TRUE(folder.Read("大.tavo") == large);
    }
}

// Saving a large text shows its progress, without Cancel: a save stopped half way would leave
// the user unsure of what the file holds. The text goes out in many pieces, those after the one
// being written converted meanwhile: each is written once and in its place, and a save that
// meets a full disk half way, with pieces still being converted, leaves the file and its folder
// as they were.
TEST_F(RecordManager, SavingALargeTextShowsItsProgressAndWritesItsPiecesInOrder) {
    std::string large;
    for (int line = 0; large.size() < (3u << 20); ++line)
        large += Utf8ToGbk("第 " + std::to_string(line) + " 条：本金：10000，利率：0.035\r\n");
    folder.Write("大.tavo", large);
    const std::set<std::string> names = NamesIn(folder.Path());
    RunManager(
        "大.tavo",
        [&](COpenJieGuo& manager) {
            manager.SetDlgItemText(RecordManagerId::Text,
                                   "X"_gbk + manager.GetDlgItemText(RecordManagerId::Text));
            manager.SendNotify(Notify::Change, RecordManagerId::Text);
            modals.ExpectProgressCutShort("正在保存 大.tavo……", false);
            modals.ExpectFailure("在存取 " + folder.PathText("大.tavo") + " 时磁盘已满。");
            {
                FullDisk full(FullDisk::Meets::ScratchCopies, 1u << 20);
                manager.SendCommand(RecordManagerId::Save);
            }
            modals.VerifyDone();
            EXPECT_TRUE(folder.Read("大.tavo") == large);
            EXPECT_EQ(NamesIn(folder.Path()), names);

            modals.ExpectProgress("正在保存 大.tavo……", false);
            manager.SendCommand(RecordManagerId::Save);
            manager.SendCommand(RecordManagerId::Cancel);
            EXPECT_TRUE(manager.IsEnded());
        },
        true);
    EXPECT_TRUE(folder.Read("大.tavo") == "X" + large);
}

// A record file read for the manager takes memory for the bytes that arrive, not for the length
// the file claims when it is opened: here a sparse 1 GiB file another program cuts to a few
// bytes between the open and the read.
TEST(RecordFileReading, TakesMemoryForTheBytesReadNotForTheLengthClaimed) {
    ProgramFolder folder;
    WriteBytes("sparse.tavo", "record");
    ASSERT_EQ(truncate("sparse.tavo", off_t{1} << 30), 0);
    const pid_t child = fork();
    if (child == 0) {
        ScopedSystemCalls patched;
        patched.Calls().read = [](int fd, void* buffer, size_t count) {
            static bool cut = false;
            if (!std::exchange(cut, true) && truncate("sparse.tavo", 6) != 0)
                _exit(2);
            return SystemCalls::System().read(fd, buffer, count);
        };
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        CFile file("sparse.tavo", CFile::modeRead);
        const std::string read = file.ReadAll();
        getrusage(RUSAGE_SELF, &after);
        _exit(read == "record" && after.ru_maxrss - before.ru_maxrss < (64 << 10) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "it took memory for the gibibyte the file claimed";
}

} // namespace

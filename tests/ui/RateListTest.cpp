// SPDX-License-Identifier: MIT
// The preset-rate list: its file at start and end, the ".lilv" commands and the list editor.
#include "RateList.h"
#include "Controls.h"
#include "DataExchange.h"
#include "DialogWindow.h"
#include "FailureReporter.h"
#include "FileDialog.h"
#include "Gbk.h"
#include "MainWindowFixture.h"
#include "RateListKeeper.h"
#include "ResourceIds.h"
#include "SaveJieGuoDlg.h"
#include "ScreenReader.h"
#include "TestText.h"
#include "TextListModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QTest>
#include <cstdint>
#include <functional>

namespace {

using Entries = std::vector<std::string>;

class RateList : public MainWindowFixture {
protected:
    void SetUp() override { WriteList({"0.035 一年定期", "0.04 两年定期", "0.05三年"}); }
    void Close() {
        m_dialog->SendCommand(MainWindowId::Cancel);
        ASSERT_TRUE(m_dialog->IsEnded());
    }
    void ExpectWarning(const std::string& text) {
        modals.ExpectMessage("警告", text, MB_ICONEXCLAMATION);
    }
    void ExpectNote(const std::string& text) {
        modals.ExpectMessage("提示", text, MB_ICONEXCLAMATION);
    }
};

const char* const kNoSelection = "无法进行此操作！\n您未选中列表项或列表为空";

TEST_F(RateList, ATruncatedListKeepsTheEntriesBeforeTheCutAndIsReported) {
    const std::string whole = EncodeRateList({"0.035 一年定期", "0.04 两年定期"});
    folder.Write(CProgramFiles::kListFile, whole.substr(0, whole.size() - 3));
    modals.ExpectFailure("试图越过其尾端对 " + folder.PathText(CProgramFiles::kListFile) +
                         " 进行读写。");
    Open();
    EXPECT_EQ(ListShown(), Entries{"0.035 一年定期"});
}

TEST_F(RateList, AddingNeedsTextOtherThanThePlaceholder) {
    CTavoDlg& dialog = Open();
    ExpectWarning("请输入数据！");
    dialog.SendCommand(MainWindowId::AddRate);
    modals.VerifyDone();

    // Moving in with the keyboard keeps the placeholder; a click clears it.
    dialog.GotoDlgCtrl(MainWindowId::RateEntry);
    EXPECT_EQ(Text(MainWindowId::RateEntry), "请按 0.1 格式输入利率");
    dialog.SendLButtonDown(MainWindowId::RateEntry);
    EXPECT_EQ(Text(MainWindowId::RateEntry), "");
    ExpectWarning("请输入数据！");
    dialog.SendCommand(MainWindowId::AddRate);
    modals.VerifyDone();

    Type(MainWindowId::RateEntry, "0.02 活期");
    dialog.SendCommand(MainWindowId::AddRate);
    dialog.SendCommand(MainWindowId::AddRate);
    EXPECT_EQ(ListShown(),
              (Entries{"0.035 一年定期", "0.04 两年定期", "0.05三年", "0.02 活期", "0.02 活期"}));
    EXPECT_EQ(Text(MainWindowId::RateEntry), "0.02 活期");
}

TEST_F(RateList, ModifyingReplacesTheItemInPlace) {
    CTavoDlg& dialog = Open();
    SelectItem(1);
    dialog.SendCommand(MainWindowId::ModifyRate);
    EXPECT_EQ(Text(MainWindowId::AddRate), "确认修改");
    EXPECT_EQ(Text(MainWindowId::RateEntry), "0.04 两年定期");
    EXPECT_EQ(dialog.FocusedId(), MainWindowId::RateEntry);
    EXPECT_EQ(GbkToUtf8(dialog.GetSelectedText(MainWindowId::RateEntry)), "0.04 两年定期");

    // An empty entry is refused and the mode stays.
    Type(MainWindowId::RateEntry, "");
    ExpectWarning("请输入数据！");
    dialog.SendCommand(MainWindowId::AddRate);
    modals.VerifyDone();
    EXPECT_EQ(Text(MainWindowId::AddRate), "确认修改");

    // While modifying, another modification and deleting that item are refused.
    ExpectNote("当前已有内容正在编辑中。\n请确认修改后再编辑其它条目。");
    dialog.SendCommand(MainWindowId::ModifyRate);
    ExpectNote("此条目正在编辑中无法进行删除！");
    dialog.SendCommand(MainWindowId::DeleteRate);
    modals.VerifyDone();

    Type(MainWindowId::RateEntry, "0.045 两年定期");
    modals.ExpectMessage("提示", "修改成功！", MB_ICONINFORMATION);
    dialog.SendCommand(MainWindowId::AddRate);
    EXPECT_EQ(ListShown(), (Entries{"0.035 一年定期", "0.045 两年定期", "0.05三年"}));
    EXPECT_EQ(RateListBox().GetCurSel(), 1) << "the new item, which begins like the old one";
    EXPECT_EQ(Text(MainWindowId::AddRate), "添加到列表");
    EXPECT_EQ(Text(MainWindowId::RateEntry), "");
}

// The window follows its list's editor (whose rules model_tests cover): after deletes before the
// item under modification, confirming changes exactly that item, in the list box and in the
// file. Replacing the list through "打开利率表" ends the modification and keeps what was typed
// in the entry, where "添加到列表" adds it.
struct EditCase {
    const char* what;
    std::vector<int> deleted; // rows deleted while item 2 is modified, in that order
    bool opensTable;
    Entries after;
};

TEST_F(RateList, TheItemUnderModificationIsFollowedAsTheListChanges) {
    const Entries list = {"0.0035 活期存款", "0.011 三个月", "0.0165 一年定期", "0.0195 三年定期",
                          "0.02 五年"};
    const std::string typed = "0.0170 一年定期改";
    const EditCase cases[] = {
        {"two items before it", {1, 0}, false, {typed, "0.0195 三年定期", "0.02 五年"}},
        {"the list replaced", {0}, true, {"0.1 另一张表", "0.2 第二项", typed}},
    };
    folder.Write("other.lilv", EncodeRateList({"0.1 另一张表", "0.2 第二项"}));
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList(list);
        CTavoDlg& dialog = Open();
        SelectItem(2);
        dialog.SendCommand(MainWindowId::ModifyRate);
        for (const int row : c.deleted) {
            SelectItem(row);
            dialog.SendCommand(MainWindowId::DeleteRate);
        }
        Type(MainWindowId::RateEntry, typed);
        if (c.opensTable) {
            modals.ExpectChooserChoosing(folder.PathText("other.lilv"));
            dialog.SendCommand(MainWindowId::OpenRateTable);
            modals.VerifyDone();
            EXPECT_EQ(Text(MainWindowId::AddRate), "添加到列表");
            EXPECT_EQ(Text(MainWindowId::RateEntry), typed);
        } else {
            modals.ExpectMessage("提示", "修改成功！", MB_ICONINFORMATION);
        }
        dialog.SendCommand(MainWindowId::AddRate);
        modals.VerifyDone();
        EXPECT_EQ(ListShown(), c.after);
        EXPECT_EQ(Text(MainWindowId::AddRate), "添加到列表");
        Close();
        EXPECT_EQ(ListOnDisk(), c.after);
    }
}

TEST_F(RateList, ModifyAndDeleteNeedASelection) {
    CTavoDlg& dialog = Open();
    for (const MainWindowId command : {MainWindowId::ModifyRate, MainWindowId::DeleteRate}) {
        ExpectWarning(kNoSelection);
        dialog.SendCommand(command);
    }
    modals.VerifyDone();
    // Whatever the mode.
    SelectItem(0);
    dialog.SendCommand(MainWindowId::ModifyRate);
    RateListBox().SetCurSel(-1);
    ExpectWarning(kNoSelection);
    dialog.SendCommand(MainWindowId::ModifyRate);
}

// Every command that removes or replaces rows leaves the selection the program chose: none
// after a deletion or a new table, so a second press cannot act on an item the user never
// picked; the new item after a confirmed modification.
TEST_F(RateList, OnlyTheProgramChoosesTheSelectionWhenRowsGo) {
    const Entries initial{"0.01 丄", "0.02 b", "0.03 c", "0.04 d"};
    folder.Write("table.lilv", EncodeRateList({"0.1 x", "0.2 y"}));
    // Selects an item and presses a button, as a click on each would.
    const auto press = [&](int item, MainWindowId button) {
        SelectItem(item);
        m_dialog->SendCommand(button);
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        int selected; // -1: nothing
    };
    const Case cases[] = {
        {"delete the first", [&] { press(0, MainWindowId::DeleteRate); }, -1},
        {"delete in the middle", [&] { press(1, MainWindowId::DeleteRate); }, -1},
        {"delete the last", [&] { press(3, MainWindowId::DeleteRate); }, -1},
        {"delete while modifying another",
         [&] {
             press(3, MainWindowId::ModifyRate);
             press(1, MainWindowId::DeleteRate);
         },
         -1},
        {"confirm a modification",
         [&] {
             press(2, MainWindowId::ModifyRate);
             Type(MainWindowId::RateEntry, "0.01 乤");
             modals.ExpectMessage("提示", "修改成功！", MB_ICONINFORMATION);
             m_dialog->SendCommand(MainWindowId::AddRate);
         },
         2},
        {"open a rate table",
         [&] {
             modals.ExpectChooserChoosing(folder.PathText("table.lilv"));
             press(1, MainWindowId::OpenRateTable);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList(initial);
        CTavoDlg& dialog = Open();
        c.act();
        modals.VerifyDone();
        EXPECT_EQ(RateListBox().GetCurSel(), c.selected);
        Entries expected = ListShown();
        if (c.selected < 0) {
            for (const MainWindowId command :
                 {MainWindowId::DeleteRate, MainWindowId::ModifyRate}) {
                ExpectWarning(kNoSelection);
                dialog.SendCommand(command);
            }
        } else {
            expected.erase(expected.begin() + c.selected);
            dialog.SendCommand(MainWindowId::DeleteRate);
            EXPECT_EQ(RateListBox().GetCurSel(), -1);
        }
        modals.VerifyDone();
        Close();
        EXPECT_EQ(ListOnDisk(), expected);
    }
}

// Letters are compared without regard to case, as characters: ASCII, full-width, Greek and
// Cyrillic alike; two characters whose second bytes look like the capital and small form of an
// ASCII letter differ.
TEST_F(RateList, PrefixSelectionFoldsTheCaseOfEveryLetter) {
    struct Case {
        const char* item;
        const char* prefix;
        bool matches;
    };
    const Case cases[] = {
        {"0.035 Fixed", "0.035 fIXED", true},
        {"abcxyz", "ABCXYZ", true},
        {"Z 丄", "z 丄", true},
        {"0.01 丄 q", "0.01 丄 Q", true},
        {"0.01 丄", "0.01 丄", true},
        {"0.01 丄", "0.01 乤", false}, // 81 41 and 81 61
        {"0.01 乤", "0.01 丄", false},
        {"乑", "亃", false},     // 81 5A and 81 7A
        {"嶮 x", "巑 x", false}, // 8E 4D and 8E 6D
        {"癆", "癮", false},     // B0 41 and B0 61
        {"Ａ", "ａ", true},      // A3 C1 and A3 E1
        {"ｚｅｒｏ 零", "ＺＥＲＯ", true},
        {"Σ 希腊", "σ", true}, // A6 B2 and A6 D2
        {"0.02 Ωμεγα", "0.02 ωΜ", true},
        {"Жить", "жИТЬ", true}, // A7 A8 and A7 D8
        {"Ёлка", "ё", true},    // A7 A7 and A7 D7
        {"Α", "А", false},      // Greek and Cyrillic capital A look alike but differ
        {"Ａ", "a", false},     // full-width and ASCII letters differ
        {"short", "shorter", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // In the list box.
        WriteList({"0.09 other", c.item});
        CTavoDlg& dialog = Open();
        EXPECT_EQ(RateListBox().SelectString(Gbk(c.prefix)), c.matches ? 1 : -1);
        EXPECT_EQ(RateListBox().GetCurSel(), c.matches ? 1 : -1);
        // In a drop-down list, by the outward exchange: the item goes after the save-record
        // dialog's units, and the prefix is exchanged outward into that list.
        modals.ExpectDialog<CSaveJieGuoDlg>(IDD_SAVE_RECORD, [&](CSaveJieGuoDlg& saveRecord) {
            CComboBox units;
            units.SubclassDlgItem(SaveRecordId::TimeUnit, saveRecord);
            units.AddString(Gbk(c.item));
            CDataExchange outward(saveRecord, false);
            GbkText prefix = Gbk(c.prefix);
            CDataExchangeOf<SaveRecordId>(outward).ComboText(SaveRecordId::TimeUnit, prefix);
            EXPECT_EQ(GbkToUtf8(saveRecord.GetDlgItemText(SaveRecordId::TimeUnit)),
                      c.matches ? c.item : "请选择");
            saveRecord.SendCommand(SaveRecordId::Cancel);
        });
        dialog.SendCommand(MainWindowId::SaveRecord);
        modals.VerifyDone();
    }
}

// A broken or hostile table may hold an entry of megabytes: the list shows its first
// characters only, while the entry stays whole for the editor and the file.
TEST_F(RateList, AHugeEntryIsShownCappedAndKeptWhole) {
    const std::string kOne = "一";
    const auto repeat = [](const std::string& unit, std::size_t count) {
        std::string text;
        text.reserve(unit.size() * count);
        for (std::size_t i = 0; i < count; ++i)
            text += unit;
        return text;
    };
    struct Case {
        std::string entry; // UTF-8
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {repeat("x", 255), repeat("x", 255)},
        {"x" + repeat(kOne, 127), "x" + repeat(kOne, 127)}, // 255 bytes
        {repeat("x", 256), repeat("x", 256)},
        {repeat("x", 257), repeat("x", 256) + "…"},
        {repeat(kOne, 257), repeat(kOne, 256) + "…"},
        {repeat("x", 64 << 10), repeat("x", 256) + "…"},
        {"x" + repeat(kOne, 32767), "x" + repeat(kOne, 255) + "…"}, // 64 KiB less one byte
        {repeat(kOne, 4 << 20), repeat(kOne, 256) + "…"},           // 8 MiB
        {repeat("x", 8 << 20), repeat("x", 256) + "…"},
    };
    Entries entries;
    for (const Case& c : cases)
        entries.push_back(c.entry);
    WriteList(entries);
    CTavoDlg& dialog = Open();
    const TextListModel& rows = dialog.Window().ListModel(IdNumber(MainWindowId::RateList));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const QModelIndex row = rows.index(static_cast<int>(i));
        EXPECT_EQ(rows.data(row, Qt::DisplayRole).toString().toStdString(), cases[i].shown);
        EXPECT_EQ(rows.data(row, Qt::AccessibleTextRole).toString().toStdString(), cases[i].shown);
    }

    // "修改内容" edits the 8 MiB entry whole, and the list file keeps it whole.
    const int huge = static_cast<int>(std::size(cases)) - 2;
    SelectItem(huge);
    dialog.SendCommand(MainWindowId::ModifyRate);
    EXPECT_EQ(Text(MainWindowId::RateEntry), cases[huge].entry);
    modals.ExpectMessage("提示", "修改成功！", MB_ICONINFORMATION);
    dialog.SendCommand(MainWindowId::AddRate);
    Close();
    EXPECT_EQ(ListOnDisk(), entries);
}

// A screen reader reads the add button by the caption it shows; the entry and the list keep
// the names of what they are for.
TEST_F(RateList, TheAddButtonIsReadByItsCaption) {
    CTavoDlg& dialog = Open();
    const std::pair<MainWindowId, const char*> steps[] = {
        {MainWindowId::ModifyRate, "确认修改"}, // modify
        {MainWindowId::AddRate, "添加到列表"},  // confirm
    };
    EXPECT_EQ(AccessibleName(dialog, MainWindowId::AddRate), "添加到列表");
    for (const auto& [command, caption] : steps) {
        SCOPED_TRACE(caption);
        SelectItem(1);
        if (command == MainWindowId::AddRate)
            modals.ExpectMessage("提示", "修改成功！", MB_ICONINFORMATION);
        dialog.SendCommand(command);
        EXPECT_EQ(Text(MainWindowId::AddRate), caption);
        EXPECT_EQ(AccessibleName(dialog, MainWindowId::AddRate), caption);
        EXPECT_EQ(AccessibleName(dialog, MainWindowId::RateEntry), "输入预设利率");
        EXPECT_EQ(AccessibleName(dialog, MainWindowId::RateList), "预设利率列表");
        EXPECT_EQ(AccessibleName(dialog, MainWindowId::ModifyRate), "修改内容");
    }
}

// A screen reader hears one object with the keyboard at a time: once the keyboard has left the
// list, no item of the list is still announced as focused, and coming back to the list it is on
// the selected item.
TEST_F(RateList, OnlyTheControlWithTheKeyboardIsAnnouncedAsFocused) {
    CTavoDlg& dialog = Open();
    dialog.ShowWindow(true);
    dialog.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog.Window()));
    QWidget& list = dialog.Window().ItemOrThrow(IdNumber(MainWindowId::RateList));
    list.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(FocusedObjects(dialog), (Entries{"预设利率列表", "0.035 一年定期"}));
    QTest::keyClick(&list, Qt::Key_Down); // the user picks the second item
    EXPECT_EQ(FocusedObjects(dialog), (Entries{"预设利率列表", "0.04 两年定期"}));
    for (int tab = 0; tab < 3; ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const Entries focused = FocusedObjects(dialog);
        EXPECT_EQ(focused.size(), 1u)
            << "after Tab " << tab + 1 << ": " << testing::PrintToString(focused);
    }
    // The program selects an item while the keyboard is elsewhere.
    SelectItem(2);
    EXPECT_EQ(FocusedObjects(dialog).size(), 1u);
    list.setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(FocusedObjects(dialog), (Entries{"预设利率列表", "0.05三年"}));
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(RateListBox().GetCurSel(), 1);
    Close();
}

TEST_F(RateList, DoubleClickCopiesTheRateBeforeTheFirstSpace) {
    WriteList({"0.035 一年定期", "0.05三年", " 0.06 space first", "0.07　full-width"});
    CTavoDlg& dialog = Open();
    const std::pair<int, const char*> cases[] = {
        {0, "0.035"}, {1, "0.05三年"}, {2, ""}, {3, "0.07　full-width"}, {-1, ""}};
    for (const auto& [index, rate] : cases) {
        SCOPED_TRACE(index);
        Type(MainWindowId::Rate, "9");
        RateListBox().SetCurSel(index);
        dialog.SendNotify(Notify::DoubleClick, MainWindowId::RateList);
        EXPECT_EQ(Text(MainWindowId::Rate), rate);
    }
}

TEST_F(RateList, SaveAsWithAnEmptyListWarnsWithoutAChooser) {
    WriteList({});
    CTavoDlg& dialog = Open();
    ExpectWarning("当前利率表为空，无法使用此功能");
    dialog.SendCommand(MainWindowId::SaveRateTable);
}

TEST_F(RateList, SavedAndOpenedTablesRoundTrip) {
    CTavoDlg& dialog = Open();
    const auto expectRateChooser = [](bool open, const char* title, const std::string& path) {
        return [=](CFileDialog& chooser) {
            EXPECT_EQ(chooser.IsOpenDialog(), open);
            EXPECT_EQ(GbkToUtf8(chooser.m_strTitle), title);
            EXPECT_EQ(GbkToUtf8(chooser.FilterDescription()), "利率表文件（.lilv）");
            EXPECT_EQ(chooser.FilterPattern(), "*.lilv"_gbk);
            EXPECT_EQ(chooser.DefaultExtension(), "lilv"_gbk);
            EXPECT_EQ(chooser.Flags(), unsigned(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
            return std::optional<std::string>(path);
        };
    };
    std::filesystem::create_directory(folder / "tables");
    modals.ExpectChooser(
        expectRateChooser(false, "利率表另存为", folder.PathText("tables/mine.lilv")));
    dialog.SendCommand(MainWindowId::SaveRateTable);
    modals.VerifyDone();
    EXPECT_EQ(DecodeRateList(folder.Read("tables/mine.lilv")),
              (Entries{"0.035 一年定期", "0.04 两年定期", "0.05三年"}));
    EXPECT_EQ(std::filesystem::current_path(), folder / "tables") << "the chosen folder is current";

    folder.Write("tables/other.lilv", EncodeRateList({"0.1 other"}));
    modals.ExpectChooser(
        expectRateChooser(true, "打开利率表", folder.PathText("tables/other.lilv")));
    dialog.SendCommand(MainWindowId::OpenRateTable);
    modals.VerifyDone();
    EXPECT_EQ(ListShown(), Entries{"0.1 other"});

    // The list file keeps its own path although the working directory moved.
    Close();
    EXPECT_EQ(ListOnDisk(), Entries{"0.1 other"});
}

// A table cut short keeps the list until the user takes what was read before the break.
TEST_F(RateList, ABrokenTableLoadsWhatWasReadOnlyIfTheUserSaysSo) {
    CTavoDlg& dialog = Open();
    const Entries kept{"0.035 一年定期", "0.04 两年定期", "0.05三年"};
    const std::string whole = EncodeRateList({"0.1 other", "0.2 more"});
    folder.Write("broken.lilv", whole.substr(0, whole.size() - 1));
    const std::string endOfFile =
        "试图越过其尾端对 " + folder.PathText("broken.lilv") + " 进行读写。";
    const std::string question = "是否用“broken.lilv”中出错前读出的 1 个条目替换预设利率列表？";
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        modals.ExpectChooserChoosing(folder.PathText("broken.lilv"));
        modals.ExpectFailure(endOfFile);
        modals.ExpectMessage("提示", question, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, answer);
        dialog.SendCommand(MainWindowId::OpenRateTable);
        modals.VerifyDone();
        EXPECT_EQ(ListShown(), answer == IDYES ? Entries{"0.1 other"} : kept);
    }

    // Nothing read before the break: there is nothing to ask about.
    folder.Write("count-only.lilv", whole.substr(0, 3));
    modals.ExpectChooserChoosing(folder.PathText("count-only.lilv"));
    modals.ExpectFailure("试图越过其尾端对 " + folder.PathText("count-only.lilv") + " 进行读写。");
    dialog.SendCommand(MainWindowId::OpenRateTable);
    modals.VerifyDone();
    EXPECT_EQ(ListShown(), Entries{"0.1 other"});

    modals.ExpectChooserChoosing(folder.PathText("missing.lilv"));
    modals.ExpectFailure("没有找到 missing.lilv。");
    dialog.SendCommand(MainWindowId::OpenRateTable);
    modals.VerifyDone();
    EXPECT_EQ(ListShown(), Entries{"0.1 other"});

    modals.ExpectChooserCancelled();
    dialog.SendCommand(MainWindowId::OpenRateTable);
    EXPECT_EQ(ListShown(), Entries{"0.1 other"});
}

TEST_F(RateList, ANameInAFolderThatIsNotThereIsNotLookedForElsewhere) {
    CTavoDlg& dialog = Open();
    folder.Write("x.lilv", EncodeRateList({"0.1 in the working directory"}));
    const std::string chosen = folder.PathText("nowhere/x.lilv");
    modals.ExpectChooserChoosing(chosen);
    modals.ExpectFailure("没有找到 " + chosen + "。");
    dialog.SendCommand(MainWindowId::OpenRateTable);
    modals.VerifyDone();
    EXPECT_EQ(ListShown().size(), 3u);
}

TEST_F(RateList, AMillionEntriesLoadReplaceAndSave) {
    Entries entries(1'000'000, "0.035 一年定期存款利率");
    WriteList(entries);
    CTavoDlg& dialog = Open();
    EXPECT_EQ(RateListBox().GetCount(), 1'000'000);
    folder.Write("big.lilv", EncodeRateList(Entries(1'000'000, "0.04 两年")));
    modals.ExpectChooserChoosing(folder.PathText("big.lilv"));
    dialog.SendCommand(MainWindowId::OpenRateTable);
    modals.VerifyDone();
    EXPECT_EQ(GbkToUtf8(RateListBox().GetText(999'999)), "0.04 两年");
    Close();
    EXPECT_EQ(folder.Read(CProgramFiles::kListFile), folder.Read("big.lilv"));
}

// A list file of more entries than the list's cap loads up to the cap and says "内存不足。".
// Like every list file not read cleanly it is kept whole beside the list before the list is
// written, and an unchanged list is not written at all. "打开利率表" on such a table changes
// nothing.
TEST_F(RateList, AListPastTheCapLoadsUpToItAndIsNotWrittenThrough) {
    constexpr std::size_t kCap = CRateList::kMaxEntries;
    const auto littleEndian = [](std::uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(value >> (8 * i));
        return bytes;
    };
    std::string entries = std::string("\x05") + "0.035";
    entries.reserve(entries.size() + 2 * kCap);
    for (std::size_t i = 1; i <= kCap; ++i)
        (entries += '\x01') += 'a';
    const std::string file = littleEndian(0x7FFFFFFF) + entries;
    folder.Write(CProgramFiles::kListFile, file);
    folder.Write("past-cap.lilv", file);
    const auto expectOutOfMemory = [&] {
        modals.ExpectMessage(GbkToUtf8(ProgramName()), "内存不足。",
                             MB_ICONEXCLAMATION | MB_TOPMOST | MB_OK);
    };

    expectOutOfMemory();
    CTavoDlg& dialog = Open();
    modals.VerifyDone();
    ASSERT_EQ(RateListBox().GetCount(), static_cast<int>(kCap));
    EXPECT_EQ(RateListBox().GetText(0), "0.035");
    EXPECT_EQ(RateListBox().GetText(static_cast<int>(kCap) - 1), "a");

    modals.ExpectChooserChoosing(folder.PathText("past-cap.lilv"));
    expectOutOfMemory();
    dialog.SendCommand(MainWindowId::OpenRateTable);
    modals.VerifyDone();
    EXPECT_EQ(RateListBox().GetCount(), static_cast<int>(kCap));

    // Unchanged, the list is not written; once changed, the file is kept aside first.
    EXPECT_TRUE(SaveAtSessionEnd().empty());
    EXPECT_TRUE(folder.Read(CProgramFiles::kListFile) == file);
    SelectItem(1);
    dialog.SendCommand(MainWindowId::DeleteRate);
    const std::filesystem::path aside = SaveAtSessionEnd();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(ReadBytes(aside) == file);
    EXPECT_TRUE(folder.Read(CProgramFiles::kListFile) ==
                littleEndian(kCap - 1) + entries.substr(0, entries.size() - 4));
}

} // namespace

namespace {

// Counts the paints of a window once it is armed.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (armed && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    bool armed = false;
    int paints = 0;
};

// Where the chooser stood is painted again before the opening's work holds the window.
TEST_F(RateList, TheMainWindowIsPaintedBetweenTheChooserAndTheOpening) {
    CTavoDlg& dialog = Open();
    dialog.ShowWindow(true);
    QCoreApplication::processEvents();
    PaintCounter counter;
    dialog.Window().installEventFilter(&counter);
    modals.ExpectChooser([&](CFileDialog&) -> std::optional<std::string> {
        counter.armed = true;
        return folder.PathText("missing.lilv");
    });
    // The first step of the work fails; nothing lets the window paint on its own meanwhile.
    modals.ExpectFailure("没有找到 missing.lilv。");
    dialog.SendCommand(MainWindowId::OpenRateTable);
    modals.VerifyDone();
    EXPECT_GT(counter.paints, 0);
    dialog.Window().removeEventFilter(&counter);
}

// A list box places its rows in batches after the window shows. A row the program selects
// before its batch, here the confirmed modification of the last of many entries, is scrolled
// into view once it has its place, as it is at once in a short list.
TEST_F(RateList, AnItemSelectedBeforeItsRowIsPlacedIsScrolledTo) {
    Entries entries;
    for (int i = 0; i < 20'000; ++i)
        entries.push_back("0.01 第" + std::to_string(i) + "项");
    WriteList(entries);
    CTavoDlg& dialog = Open();
    dialog.ShowWindow(true);
    auto* view = dialog.Window().findChild<QListView*>();
    ASSERT_NE(view, nullptr);
    const int last = static_cast<int>(entries.size()) - 1;
    SelectItem(last);
    dialog.SendCommand(MainWindowId::ModifyRate);
    Type(MainWindowId::RateEntry, "0.99 末项");
    modals.ExpectMessage("提示", "修改成功！", MB_ICONINFORMATION);
    dialog.SendCommand(MainWindowId::AddRate);
    modals.VerifyDone();
    ASSERT_EQ(RateListBox().GetCurSel(), last);
    const QModelIndex shown = view->model()->index(last, 0);
    QElapsedTimer waited;
    waited.start();
    while (!view->viewport()->rect().intersects(view->visualRect(shown)) &&
           waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(view->viewport()->rect().intersects(view->visualRect(shown)));
    EXPECT_EQ(GbkToUtf8(RateListBox().GetText(last)), "0.99 末项");
}

} // namespace

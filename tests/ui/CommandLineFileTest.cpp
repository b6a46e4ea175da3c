// SPDX-License-Identifier: MIT
// A file named on the command line (a record or a rate table double-clicked in a file manager)
// opens once the main window shows, as the menu's commands open a chosen file.
#include "Constants.h"
#include "Gbk.h"
#include "MainWindowFixture.h"
#include "OpenJieGuo.h"
#include "ResourceIds.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::string>;

class FileOnTheCommandLine : public MainWindowFixture {
protected:
    void SetUp() override { WriteList({"0.035 一年定期"}); }

    // Lets the window take the work it left for when it shows.
    void Show() { QCoreApplication::processEvents(); }
};

TEST_F(FileOnTheCommandLine, ARecordOpensInTheRecordManagerOverTheMainWindow) {
    const std::string text = "本金：10000，共 5 位数\r\n利率：0.035\r\n";
    folder.Write("记录.tavo", Utf8ToGbk(text));
    // Given as the launcher gives it (a full path) and as typed in the program folder.
    for (const std::filesystem::path& given :
         {folder / "记录.tavo", std::filesystem::path(u8"记录.tavo")}) {
        SCOPED_TRACE(given);
        CTavoDlg& dialog = Open(given);
        // Nothing before the main window takes input.
        modals.VerifyDone();
        modals.ExpectDialog<COpenJieGuo>(IDD_RECORD_MANAGER, [&](COpenJieGuo& manager) {
            EXPECT_EQ(GbkToUtf8(manager.GetWindowText()), "记录.tavo - 利息记录管理器");
            EXPECT_EQ(GbkToUtf8(manager.GetDlgItemText(RecordManagerId::Text)), text);
            manager.SendCommand(RecordManagerId::Cancel);
        });
        Show();
        modals.VerifyDone();
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_EQ(ListShown(), Entries{"0.035 一年定期"});
    }
}

TEST_F(FileOnTheCommandLine, AFileThatCannotBeOpenedIsReportedAndTheMainWindowStays) {
    const std::string missing = folder.PathText("不在.tavo");
    CTavoDlg& dialog = Open(missing);
    modals.ExpectFailure("没有找到 " + missing + "。");
    Show();
    modals.VerifyDone();
    EXPECT_FALSE(dialog.IsEnded());
    // The window goes on as usual.
    modals.ExpectChooserCancelled();
    dialog.SendCommand(MainWindowId::OpenRecord);
    modals.VerifyDone();
}

// A table opened from outside may only have been looked at: the list goes only once the user
// says so, No being the default, and the window stays either way.
TEST_F(FileOnTheCommandLine, ARateTableReplacesTheListOnlyOnceTheUserAgrees) {
    folder.Write("共享 利率.LILV", EncodeRateList({"0.1 other", "0.2 more"}));
    const MessageStyle question = MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2;
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        CTavoDlg& dialog = Open(folder / "共享 利率.LILV");
        modals.ExpectMessage("提示", "是否用“共享 利率.LILV”中的 2 个条目替换预设利率列表？",
                             question, answer);
        Show();
        modals.VerifyDone();
        EXPECT_FALSE(dialog.IsEnded());
        const Entries expected =
            answer == IDYES ? Entries{"0.1 other", "0.2 more"} : Entries{"0.035 一年定期"};
        EXPECT_EQ(ListShown(), expected);
        dialog.SendCommand(MainWindowId::Cancel);
        EXPECT_EQ(ListOnDisk(), ListShown()) << "the list on disk is the one shown";
    }

    // A broken table: reported, then the entries read before the break are offered in place of
    // the list, in the one question.
    WriteList({"0.035 一年定期"});
    const std::string whole = EncodeRateList({"0.3 cut", "0.4 short"});
    folder.Write("broken.lilv", whole.substr(0, whole.size() - 2));
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        CTavoDlg& reopened = Open(folder / "broken.lilv");
        modals.ExpectFailure("试图越过其尾端对 " + folder.PathText("broken.lilv") + " 进行读写。");
        modals.ExpectMessage("提示", "是否用“broken.lilv”中出错前读出的 1 个条目替换预设利率列表？",
                             question, answer);
        Show();
        modals.VerifyDone();
        EXPECT_EQ(ListShown(), answer == IDYES ? Entries{"0.3 cut"} : Entries{"0.035 一年定期"});
        EXPECT_FALSE(reopened.IsEnded());
    }
}

// A name from an old archive, in GBK bytes rather than UTF-8, reads as the characters it stands
// for: in the record manager's caption, in the question, in a report.
TEST_F(FileOnTheCommandLine, ANameInGbkBytesShowsAsItsCharacters) {
    const std::string record = Utf8ToGbk("旧记录.tavo");
    folder.Write(record, Utf8ToGbk("利率：0.035\r\n"));
    Open(folder / record);
    modals.ExpectDialog<COpenJieGuo>(IDD_RECORD_MANAGER, [&](COpenJieGuo& manager) {
        EXPECT_EQ(GbkToUtf8(manager.GetWindowText()), "旧记录.tavo - 利息记录管理器");
        manager.SendCommand(RecordManagerId::Cancel);
    });
    Show();
    modals.VerifyDone();

    const std::string table = Utf8ToGbk("旧利率.lilv");
    folder.Write(table, EncodeRateList({"0.1 other"}));
    Open(folder / table);
    modals.ExpectMessage("提示", "是否用“旧利率.lilv”中的 1 个条目替换预设利率列表？",
                         MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, IDNO);
    Show();
    modals.VerifyDone();

    Open(folder / Utf8ToGbk("不在.tavo"));
    modals.ExpectFailure("没有找到 " + folder.PathText("不在.tavo") + "。");
    Show();
    modals.VerifyDone();
}

} // namespace

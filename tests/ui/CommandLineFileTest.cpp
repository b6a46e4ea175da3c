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

TEST_F(FileOnTheCommandLine, ARateTableReplacesTheListAsOpeningItFromTheMenuDoes) {
    folder.Write("表.LILV", EncodeRateList({"0.1 other", "0.2 more"}));
    Open(folder / "表.LILV");
    Show();
    modals.VerifyDone();
    EXPECT_EQ(ListShown(), (Entries{"0.1 other", "0.2 more"}));

    // A broken table: reported, then the entries read before the break are offered.
    const std::string whole = EncodeRateList({"0.3 cut", "0.4 short"});
    folder.Write("broken.lilv", whole.substr(0, whole.size() - 2));
    CTavoDlg& reopened = Open(folder / "broken.lilv");
    modals.ExpectFailure("试图越过其尾端对 一未命名文件 进行读写。");
    modals.ExpectMessage("提示", "是否载入出错前读出的 1 个条目？",
                         MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2, IDYES);
    Show();
    modals.VerifyDone();
    EXPECT_EQ(ListShown(), Entries{"0.3 cut"});
    EXPECT_FALSE(reopened.IsEnded());
}

} // namespace

// SPDX-License-Identifier: MIT
// Two copies of the program on one program folder. Closing at the same moment, each writes its
// whole list to the one list file, over and over, while a reader keeps looking: the file must
// always be one whole list, the one or the other, never a mix or a part. Closing one after the
// other, or after another program wrote the list file, no version of the list is lost.
#include "Gbk.h"
#include "MainWindowFixture.h"
#include "RateListKeeper.h"
#include "UserInput.h"

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Changes the list as a user would, without changing what it holds: its first entry is
// deleted and added again at the end, where all entries are alike.
void ChangeToTheSame(CTavoDlg& window, CListBox& list) {
    const std::string entry = GbkToUtf8(list.GetText(0));
    list.SetCurSel(0);
    window.SendCommand(MainWindowId::DeleteRate);
    TypeInto(window, MainWindowId::RateEntry, entry);
    window.SendCommand(MainWindowId::AddRate);
}

constexpr int kSavesEach = 40;

// Runs `work` in a child process, as another copy of the program would.
pid_t InChild(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        // The child leaves without the parent's clean-up (its windows, its folder).
        _exit(0);
    }
    return child;
}

// Whether the child has ended, and with it whether it ended well.
struct Child {
    pid_t pid;
    bool ended = false;
    bool succeeded = false;

    void Look() {
        int status = 0;
        if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
};

TEST(TwoInstances, ClosingAtTheSameMomentLeavesOneWholeListNeverAMix) {
    ProgramFolder folder;
    ScriptedModals modals;
    // Long lists, so that each save takes many writes and the two truly overlap.
    const std::vector<std::string> first(20'000, "0.035 一年定期");
    const std::vector<std::string> second(30'000, "0.04 两年");
    folder.Write(CProgramFiles::kListFile, EncodeRateList({}));
    CRateListKeeper oneKeeper, otherKeeper;
    CTavoDlg one(oneKeeper);
    CTavoDlg other(otherKeeper);
    one.Create();
    other.Create();
    CListBox oneList, otherList;
    oneList.SubclassDlgItem(MainWindowId::RateList, one);
    otherList.SubclassDlgItem(MainWindowId::RateList, other);
    const std::string whole[] = {EncodeRateList(first), EncodeRateList(second)};
    // Each copy's list comes from a table it opens, as the user's would.
    folder.Write("first.lilv", whole[0]);
    folder.Write("second.lilv", whole[1]);
    for (const auto& [window, table] : {std::pair<CTavoDlg*, const char*>{&one, "first.lilv"},
                                        std::pair<CTavoDlg*, const char*>{&other, "second.lilv"}}) {
        modals.ExpectChooserChoosing(folder.PathText(table));
        window->SendCommand(MainWindowId::OpenRateTable);
        modals.VerifyDone();
    }

    // Each save finds the other copy's list in the file, and keeps it aside before writing.
    const auto saveRepeatedly = [](CTavoDlg& window, CRateListKeeper& keeper, CListBox& list) {
        return [&window, &keeper, &list] {
            for (int i = 0; i < kSavesEach; ++i) {
                ChangeToTheSame(window, list);
                keeper.SaveRateList(window.RatesShown(), &window);
            }
        };
    };
    Child children[] = {{InChild(saveRepeatedly(one, oneKeeper, oneList))},
                        {InChild(saveRepeatedly(other, otherKeeper, otherList))}};

    std::set<std::string> seen;
    for (int looks = 1; !children[0].ended || !children[1].ended; ++looks) {
        const std::string bytes = folder.Read(CProgramFiles::kListFile);
        ASSERT_TRUE(bytes == whole[0] || bytes == whole[1] || bytes == EncodeRateList({}))
            << "a torn list of " << bytes.size() << " bytes at look " << looks;
        seen.insert(bytes);
        for (Child& child : children)
            child.Look();
    }
    for (const Child& child : children)
        EXPECT_TRUE(child.succeeded) << "a copy failed to save its list";
    const std::string last = folder.Read(CProgramFiles::kListFile);
    EXPECT_TRUE(last == whole[0] || last == whole[1]);
    const std::vector<std::string> aside = KeptAside(folder / "App");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "App"), {}), 1 + aside.size())
        << "no scratch file is left beside the list";
    for (const std::string& name : aside) {
        const std::string bytes = folder.Read("App/" + name);
        EXPECT_TRUE(bytes == whole[0] || bytes == whole[1] || bytes == EncodeRateList({}))
            << "a torn list of " << bytes.size() << " bytes kept aside as " << name;
    }
    EXPECT_GE(seen.size(), 2u) << "the reader saw the file change while it looked";
}

// While a window is open, the list file is written by another copy of the program or by
// another program, in place or by a new file renamed over it. A window whose list has not
// changed then writes nothing at closing: the other version stays. A window whose list has
// changed writes it, after keeping the other version aside, and says where it went.
struct OtherWriter {
    const char* what;
    std::function<void(const std::string& bytes)> write;
};

class TwoWindows : public MainWindowFixture {
protected:
    // Another window on the same folder adds `entry` to its list and closes.
    void OtherWindowAdds(const std::string& entry) {
        CRateListKeeper otherKeeper;
        CTavoDlg other(otherKeeper);
        other.Create();
        TypeInto(other, MainWindowId::RateEntry, entry);
        other.SendCommand(MainWindowId::AddRate);
        other.SendCommand(MainWindowId::Cancel);
        ASSERT_TRUE(other.IsEnded());
    }
};

TEST_F(TwoWindows, NoVersionOfTheListIsLostWhenTwoWritersClose) {
    const std::vector<std::string> start = {"0.0035 活期存款", "0.0165 一年定期"};
    std::vector<std::string> others = start;
    others.push_back("0.05 A加的");
    const OtherWriter writers[] = {
        {"another window", [this](const std::string&) { OtherWindowAdds("0.05 A加的"); }},
        {"another program writing in place",
         [this](const std::string& bytes) {
             std::FILE* file = std::fopen(folder.PathText(CProgramFiles::kListFile).c_str(), "r+b");
             ASSERT_NE(file, nullptr);
             ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
             ASSERT_EQ(std::fclose(file), 0);
         }},
        {"another program renaming a new file over it",
         [this](const std::string& bytes) {
             folder.Write("App/new.tmp", bytes);
             fs::rename(folder / "App/new.tmp", folder / CProgramFiles::kListFile);
         }},
    };
    for (const OtherWriter& writer : writers) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(std::string(writer.what) + (changed ? ", list changed" : ", unchanged"));
            WriteList(start);
            Open();
            writer.write(EncodeRateList(others));
            ASSERT_EQ(ListOnDisk(), others);
            std::vector<std::string> mine = start;
            if (changed) {
                Type(MainWindowId::RateEntry, "0.06 B加的");
                m_dialog->SendCommand(MainWindowId::AddRate);
                mine.push_back("0.06 B加的");
                modals.ExpectComposedMessage(
                    "提示",
                    [this] {
                        const std::vector<std::string> aside = KeptAside(folder / "App");
                        return "利率列表文件在本程序运行期间已被另一个窗口或其他程序修改，"
                               "修改后的版本" +
                               SavedAs(folder / "App",
                                       aside.empty() ? std::string() : aside.back());
                    },
                    MB_ICONINFORMATION);
            }
            m_dialog->SendCommand(MainWindowId::Cancel);
            modals.VerifyDone();
            EXPECT_TRUE(m_dialog->IsEnded());
            const std::vector<std::string> aside = KeptAside(folder / "App");
            if (changed) {
                EXPECT_EQ(ListOnDisk(), mine);
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_EQ(DecodeRateList(folder.Read("App/" + aside[0])), others);
                fs::remove(folder / "App" / aside[0]);
            } else {
                EXPECT_EQ(ListOnDisk(), others);
                EXPECT_EQ(aside, std::vector<std::string>{});
            }
        }
    }
}

// The second window writes nothing when the first already wrote the very list it holds.
TEST_F(TwoWindows, AListTheFileAlreadyHoldsIsNotKeptAsideNorWritten) {
    WriteList({"0.0035 活期存款"});
    Open();
    Type(MainWindowId::RateEntry, "0.05 A加的");
    m_dialog->SendCommand(MainWindowId::AddRate);
    OtherWindowAdds("0.05 A加的");
    const fs::file_time_type written = fs::last_write_time(folder / CProgramFiles::kListFile);
    m_dialog->SendCommand(MainWindowId::Cancel);
    EXPECT_TRUE(m_dialog->IsEnded());
    EXPECT_EQ(fs::last_write_time(folder / CProgramFiles::kListFile), written);
    EXPECT_EQ(KeptAside(folder / "App"), std::vector<std::string>{});
}

// The end of the session writes a changed list as closing does, keeping the other version
// aside, but shows no box: nobody would see it. The next start tells where it went, once the
// window shows, and only that start.
TEST_F(TwoWindows, AtTheEndOfTheSessionTheOtherVersionIsKeptAndToldAtTheNextStart) {
    WriteList({"0.0035 活期存款"});
    Open();
    Type(MainWindowId::RateEntry, "0.06 B加的");
    m_dialog->SendCommand(MainWindowId::AddRate);
    OtherWindowAdds("0.05 A加的");
    const fs::path aside = SaveAtSessionEnd();
    modals.VerifyDone();
    EXPECT_EQ(ListOnDisk(), (std::vector<std::string>{"0.0035 活期存款", "0.06 B加的"}));
    ASSERT_EQ(KeptAside(folder / "App"), std::vector<std::string>{aside.filename().native()});
    EXPECT_EQ(DecodeRateList(ReadBytes(aside)),
              (std::vector<std::string>{"0.0035 活期存款", "0.05 A加的"}));

    Open();
    modals.VerifyDone();
    modals.ExpectMessage("提示",
                         "上次会话结束（注销、关机或程序被终止）时：\n"
                         "利率列表文件在本程序运行期间已被另一个窗口或其他程序修改，修改后的版本" +
                             SavedAs(folder / "App", aside.filename().native()),
                         MB_ICONINFORMATION);
    QCoreApplication::processEvents();
    modals.VerifyDone();
    Open();
    QCoreApplication::processEvents();
    modals.VerifyDone();
}

} // namespace

// Two copies of the program closing at the same moment: each writes its whole list to the one
// list file, over and over, while a reader keeps looking. The file must always be one whole
// list, the one or the other, never a mix or a part.
#include "Gbk.h"
#include "MainWindowFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
    folder.Write("App/ListData.lsd", EncodeRateList({}));
    CTavoDlg one;
    CTavoDlg other;
    one.Create();
    other.Create();
    CListBox oneList, otherList;
    oneList.SubclassDlgItem(IDC_RATE_LIST, one);
    otherList.SubclassDlgItem(IDC_RATE_LIST, other);
    oneList.ReplaceItems(CRateList(std::vector<std::string>(first.size(), Utf8ToGbk(first[0]))));
    otherList.ReplaceItems(
        CRateList(std::vector<std::string>(second.size(), Utf8ToGbk(second[0]))));
    const std::string whole[] = {EncodeRateList(first), EncodeRateList(second)};

    const auto saveRepeatedly = [](CTavoDlg& window) {
        return [&window] {
            for (int i = 0; i < kSavesEach; ++i)
                window.SaveRateList();
        };
    };
    Child children[] = {{InChild(saveRepeatedly(one))}, {InChild(saveRepeatedly(other))}};

    std::set<std::string> seen;
    for (int looks = 1; !children[0].ended || !children[1].ended; ++looks) {
        const std::string bytes = folder.Read("App/ListData.lsd");
        ASSERT_TRUE(bytes == whole[0] || bytes == whole[1] || bytes == EncodeRateList({}))
            << "a torn list of " << bytes.size() << " bytes at look " << looks;
        seen.insert(bytes);
        for (Child& child : children)
            child.Look();
    }
    for (const Child& child : children)
        EXPECT_TRUE(child.succeeded) << "a copy failed to save its list";
    const std::string last = folder.Read("App/ListData.lsd");
    EXPECT_TRUE(last == whole[0] || last == whole[1]);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "App"), {}), 1)
        << "no scratch file is left beside the list";
    EXPECT_GE(seen.size(), 2u) << "the reader saw the file change while it looked";
}

} // namespace

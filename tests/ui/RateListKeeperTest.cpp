// SPDX-License-Identifier: MIT
// The keeper of the program folder's files, driven without a window: which version of the list
// file it keeps aside and what it says of it, when it writes, and what a closing asks.
#include "RateListKeeper.h"

#include "Failures.h"
#include "File.h"
#include "Gbk.h"
#include "ProgramFolder.h"
#include "RateListFiles.h"
#include "ScopedSystemCalls.h"
#include "ScriptedModals.h"
#include "SystemCalls.h"
#include "TavoDlg.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::string>;

const std::string& kList = CProgramFiles::kListFile;

CRateList GbkList(const Entries& utf8) {
    CRateList list;
    for (const std::string& entry : utf8)
        list.push_back(Utf8ToGbk(entry));
    return list;
}

Entries Utf8Entries(const CRateList& list) {
    Entries entries;
    for (const std::string_view entry : list)
        entries.push_back(GbkToUtf8(entry));
    return entries;
}

class RateListKeeper : public testing::Test {
protected:
    // Starts the keeper on the folder as the main window does, and loads the list file; false
    // when the load raised a failure (what was read before it stays loaded).
    bool StartAndLoad() {
        keeper.Start(CHeldFolder::WorkingDirectory(), nullptr);
        try {
            keeper.Files().Load(loaded);
        } catch (const CException&) {
            return false;
        }
        return true;
    }
    // The loaded list with `entry` added, as the user would add it.
    CRateList LoadedAnd(const std::string& entry) {
        CRateList list = loaded;
        list.push_back(Utf8ToGbk(entry));
        keeper.Files().ListChanged();
        return list;
    }
    Entries ListOnDisk() const { return DecodeRateList(folder.Read(kList)); }
    std::vector<std::string> Aside() const { return KeptAside(folder / "App"); }

    ProgramFolder folder;
    // Nothing here may ask or show anything.
    ScriptedModals modals;
    CRateListKeeper keeper;
    CRateList loaded;
};

const std::string kExact = EncodeRateList({"0.035 一年定期"});

std::string CutShort() {
    const std::string whole = EncodeRateList({"0.035 一年定期", "0.04 两年定期"});
    return whole.substr(0, whole.size() - 3);
}

struct AsideCase {
    const char* what;
    std::optional<std::string> atStart; // the list file at start; none: no file
    bool loads;
    // What happens to the file between the load and the save.
    std::function<void(const ProgramFolder&)> meanwhile;
    // How the sentence that names the file kept aside begins; empty: nothing is kept aside.
    std::string why;
};

const AsideCase kAsideCases[] = {
    {"an exact file", kExact, true, {}, ""},
    // Reported at start, as not found, and no loss: there is nothing to keep.
    {"no file", std::nullopt, false, {}, ""},
    {"bytes after the list", kExact + "more", true, {}, "原有的利率列表文件末尾有多余的内容，"},
    {"a prefix longer than needed",
     std::string("\x01\x00\x00\x00", 4) + std::string("\xFF\x05\x00", 3) + "0.035",
     true,
     {},
     "原有的利率列表文件中有本程序不能原样保存的内容，"},
    {"cut short", CutShort(), false, {}, "原有的利率列表文件未能完整读取，"},
    {"written by another program after the load", kExact, true,
     [](const ProgramFolder& f) { f.Write(kList, EncodeRateList({"0.05 别处加的"})); },
     "利率列表文件在本程序运行期间已被另一个窗口或其他程序修改，修改后的版本"},
    {"cut short, then written by another program", CutShort(), false,
     [](const ProgramFolder& f) { f.Write(kList, EncodeRateList({"0.05 别处加的"})); },
     "利率列表文件在本程序运行期间已被另一个窗口或其他程序修改，修改后的版本"},
    {"removed after the load", kExact, true, [](const ProgramFolder& f) { fs::remove(f / kList); },
     ""},
};

class ListFileAside : public RateListKeeper, public testing::WithParamInterface<AsideCase> {};

// The first write of a changed list keeps aside the version the list does not stand for whole,
// and names it; later writes keep nothing more aside, and the sentence waits to be told.
TEST_P(ListFileAside, TheVersionTheListDoesNotStandForIsKeptAsideOnceAndNamed) {
    const AsideCase& c = GetParam();
    if (c.atStart)
        folder.Write(kList, *c.atStart);
    ASSERT_EQ(StartAndLoad(), c.loads);
    if (c.meanwhile)
        c.meanwhile(folder);
    const std::optional<std::string> before =
        folder.Exists(kList) ? std::optional(folder.Read(kList)) : std::nullopt;

    const CRateList first = LoadedAnd("0.02 新加的");
    const fs::path aside = keeper.SaveRateList(first, nullptr);
    EXPECT_EQ(ListOnDisk(), Utf8Entries(first));
    if (c.why.empty()) {
        EXPECT_TRUE(aside.empty());
        EXPECT_EQ(Aside(), std::vector<std::string>{});
        EXPECT_EQ(keeper.AsidesToTell(), GbkText());
    } else {
        ASSERT_FALSE(aside.empty());
        ASSERT_TRUE(before);
        EXPECT_TRUE(ReadBytes(aside) == *before);
        EXPECT_EQ(Aside(), std::vector<std::string>{aside.filename().native()});
        EXPECT_EQ(GbkToUtf8(keeper.AsidesToTell()),
                  c.why + SavedAs(folder / "App", aside.filename().native()));
    }
    const GbkText told = keeper.AsidesToTell();

    const CRateList second = LoadedAnd("0.03 再加的");
    EXPECT_TRUE(keeper.SaveRateList(second, nullptr).empty());
    EXPECT_EQ(ListOnDisk(), Utf8Entries(second));
    EXPECT_EQ(Aside().size(), c.why.empty() ? 0u : 1u);
    EXPECT_EQ(keeper.AsidesToTell(), told);
    keeper.Files().AsidesTold();
    EXPECT_EQ(keeper.AsidesToTell(), GbkText());
    modals.VerifyDone();
}

INSTANTIATE_TEST_SUITE_P(ListFiles, ListFileAside, testing::ValuesIn(kAsideCases),
                         [](const auto& test) {
                             std::string name;
                             for (const char c : std::string(test.param.what))
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

TEST_F(RateListKeeper, AListNotMarkedChangedIsNeverWritten) {
    folder.Write(kList, kExact + "more");
    ASSERT_TRUE(StartAndLoad());
    EXPECT_TRUE(keeper.SaveRateList(GbkList({"0.09 没有标记"}), nullptr).empty());
    EXPECT_TRUE(folder.Read(kList) == kExact + "more");
    EXPECT_EQ(Aside(), std::vector<std::string>{});
}

// A file that holds the list already, whoever wrote it, is left as it is and stands for the
// list from then on: a later write keeps nothing aside.
TEST_F(RateListKeeper, AFileThatHoldsTheListAlreadyIsNotWrittenAndStandsForTheList) {
    folder.Write(kList, kExact);
    ASSERT_TRUE(StartAndLoad());
    const CRateList list = LoadedAnd("0.02 两边都加的");
    folder.Write(kList, EncodeRateList(Utf8Entries(list)));
    const FileIdentity written = CFile(folder / kList, CFile::modeRead).Identity();

    EXPECT_TRUE(keeper.SaveRateList(list, nullptr).empty());
    EXPECT_TRUE(CFile(folder / kList, CFile::modeRead).Identity() == written);
    EXPECT_EQ(Aside(), std::vector<std::string>{});

    const CRateList more = LoadedAnd("0.03 再加的");
    EXPECT_TRUE(keeper.SaveRateList(more, nullptr).empty());
    EXPECT_EQ(ListOnDisk(), Utf8Entries(more));
    EXPECT_EQ(Aside(), std::vector<std::string>{});
}

// What failed to be read may be what made the list empty: an empty list is not written over a
// file it does not stand for.
TEST_F(RateListKeeper, AnEmptyListIsNotWrittenOverAFileNotReadWhole) {
    folder.Write(kList, CutShort());
    ASSERT_FALSE(StartAndLoad());
    keeper.Files().ListChanged();
    EXPECT_TRUE(keeper.SaveRateList(CRateList(), nullptr).empty());
    EXPECT_TRUE(folder.Read(kList) == CutShort());
    EXPECT_EQ(Aside(), std::vector<std::string>{});
}

// A closing whose write fails raises the failure, to be reported; the next one asks instead,
// naming the failure and the files kept aside on the way, until a write goes through.
TEST_F(RateListKeeper, AfterAFailedClosingTheNextOneAsksUntilAWriteGoesThrough) {
    folder.Write(kList, kExact + "more");
    ASSERT_TRUE(StartAndLoad());
    const CRateList list = LoadedAnd("0.02 两年");
    GbkText failure;
    {
        FullDisk full(FullDisk::Meets::ScratchCopies);
        try {
            keeper.SaveRateListForClosing(list, nullptr);
            ADD_FAILURE() << "the first failed closing raised nothing";
        } catch (const CException& raised) {
            failure = raised.GetErrorMessage();
        }
        // Nothing replaced the file, so nothing was kept aside.
        EXPECT_EQ(Aside().size(), 0u);
        EXPECT_TRUE(keeper.AsidesToTell().empty());

        const std::optional<GbkText> question = keeper.SaveRateListForClosing(list, nullptr);
        ASSERT_TRUE(question);
        EXPECT_EQ(GbkToUtf8(*question),
                  GbkToUtf8(failure) + "\n" + "利率列表未能保存。是否不保存利率列表直接退出？");
        // The user chose to stay: the next closing asks again.
        EXPECT_TRUE(keeper.SaveRateListForClosing(list, nullptr));
    }
    EXPECT_TRUE(folder.Read(kList) == kExact + "more") << "a failed write left the file as it was";

    EXPECT_FALSE(keeper.SaveRateListForClosing(list, nullptr));
    EXPECT_EQ(ListOnDisk(), Utf8Entries(list));
    ASSERT_EQ(Aside().size(), 1u);
    EXPECT_EQ(GbkToUtf8(keeper.AsidesToTell()),
              "原有的利率列表文件末尾有多余的内容，" + SavedAs(folder / "App", Aside()[0]));

    // The write went through: a later failure is raised again, not asked about.
    const CRateList more = LoadedAnd("0.03 三年");
    FullDisk full(FullDisk::Meets::ScratchCopies);
    EXPECT_THROW(keeper.SaveRateListForClosing(more, nullptr), CException);
    modals.VerifyDone();
}

// The end of a session can come while the main window is still being made: the application
// hands the keeper what the window shows, which is nothing yet.
TEST_F(RateListKeeper, ASessionEndingBeforeTheMainWindowMadeItsListWritesNothing) {
    folder.Write(kList, kExact);
    CTavoDlg window(keeper);
    EXPECT_TRUE(window.RatesShown().empty());
    EXPECT_TRUE(keeper.SaveRateList(window.RatesShown(), &window).empty());
    EXPECT_TRUE(folder.Read(kList) == kExact);
    EXPECT_EQ(Aside(), std::vector<std::string>{});
}

// The program folder is held from start: when its name is given to another folder while the
// program runs, the list still goes to the folder the program started in.
TEST_F(RateListKeeper, TheListGoesToTheFolderHeldFromStartWhateverTakesItsName) {
    folder.Write(kList, kExact);
    ASSERT_TRUE(StartAndLoad());
    const CRateList list = LoadedAnd("0.02 两年");
    const fs::path started = folder.Path();
    const fs::path moved = started.string() + "-moved";
    fs::rename(started, moved);
    fs::create_directories(started / "App");
    WriteBytes(started / kList, "another's");
    keeper.SaveRateList(list, nullptr);
    EXPECT_EQ(ReadBytes(started / kList), "another's");
    EXPECT_EQ(DecodeRateList(ReadBytes(moved / kList)), Utf8Entries(list));
    fs::remove_all(started);
    fs::rename(moved, started);
}

} // namespace

// SPDX-License-Identifier: MIT
// Long work on the rate list shows its progress: "打开利率表" on a large table, which the user
// may cancel, and writing the list at closing, which they may not.
#include "Constants.h"
#include "MainWindowFixture.h"
#include "RateListKeeper.h"
#include "RateTable.h"
#include "ResourceIds.h"

#include <cstdint>

namespace {

using Entries = std::vector<std::string>;

constexpr std::uint64_t kLong = CRateListKeeper::kLongRateWork;
// The decoder reads files in pieces of this size, one step each.
constexpr std::uint64_t kChunk = 256 * 1024;

// A rate table of exactly `size` bytes (at least 4): distinct entries of 31 bytes, and one
// shorter entry for what is left.
std::string TableOfSize(std::uint64_t size) {
    constexpr std::size_t kEntry = 32; // prefix and text
    const std::uint64_t whole = (size - 4) / kEntry;
    const std::size_t rest = static_cast<std::size_t>((size - 4) % kEntry);
    const std::uint64_t count = whole + (rest > 0);
    std::string table;
    table.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < 4; ++i)
        table += static_cast<char>(count >> (8 * i));
    std::string entry =
        static_cast<char>(kEntry - 1) + std::string("0.035 ") + std::string(kEntry - 7, '0');
    for (std::uint64_t i = 0; i < whole; ++i) {
        // The entry's number, in its last digits.
        for (std::uint64_t n = i, at = kEntry - 1; n > 0; n /= 10, --at)
            entry[at] = static_cast<char>('0' + n % 10);
        table += entry;
    }
    if (rest > 0)
        (table += static_cast<char>(rest - 1)) += std::string(rest - 1, '7');
    return table;
}

// The entries of a table, as the list holds them.
CRateList Decoded(const std::string& table) {
    StringReader reader(table);
    CRateList entries;
    EXPECT_EQ(DecodeRateTable(reader, entries), RateTableFit::Exact);
    return entries;
}

class LargeListProgress : public MainWindowFixture {
protected:
    void SetUp() override { WriteList(kSmallList); }
    void OpenTable(const std::string& name, const std::string& bytes) {
        folder.Write(name, bytes);
        modals.ExpectChooserChoosing(folder.PathText(name));
    }
    void Close() {
        m_dialog->SendCommand(MainWindowId::Cancel);
        modals.VerifyDone();
        ASSERT_TRUE(m_dialog->IsEnded());
    }

    const Entries kSmallList{"0.035 一年定期", "0.04 两年定期"};
};

// Cancelling at any step, even once the whole file has been read, keeps the list, and the list
// file stays as it was, also through closing.
TEST_F(LargeListProgress, CancellingTheOpeningOfALargeTableLeavesEverythingAsItWas) {
    const std::string listFile = folder.Read(CProgramFiles::kListFile);
    CTavoDlg& dialog = Open();
    const std::string table = TableOfSize(kLong);
    const int lastStep = static_cast<int>((table.size() + kChunk - 1) / kChunk);
    for (const int step : {1, lastStep / 2, lastStep}) {
        SCOPED_TRACE(step);
        OpenTable("大表.lilv", table);
        modals.ExpectProgress("正在打开 大表.lilv……", true, step);
        dialog.SendCommand(MainWindowId::OpenRateTable);
        modals.VerifyDone();
        EXPECT_EQ(ListShown(), kSmallList);
        EXPECT_EQ(folder.Read(CProgramFiles::kListFile), listFile);
    }
    Close();
    EXPECT_EQ(folder.Read(CProgramFiles::kListFile), listFile);
}

// From the threshold on, the opening shows its progress to the end; below it, nothing shows.
TEST_F(LargeListProgress, OnlyATableFromTheThresholdOnShowsItsOpening) {
    CTavoDlg& dialog = Open();
    for (const std::uint64_t size : {kLong - 1, kLong}) {
        SCOPED_TRACE(size);
        const std::string table = TableOfSize(size);
        OpenTable("table.lilv", table);
        if (size >= kLong)
            modals.ExpectProgress("正在打开 table.lilv……", true);
        dialog.SendCommand(MainWindowId::OpenRateTable);
        modals.VerifyDone();
        EXPECT_TRUE(dialog.RatesShown() == Decoded(table));
    }
}

// Writing the list at closing cannot be cancelled: it compares the list with its file, then
// writes the file when they differ, both steps of one dialog. The threshold counts the bytes
// of both. A list that has not changed is neither compared nor written.
TEST_F(LargeListProgress, ClosingWithALargeListShowsItsSavingWithoutCancel) {
    struct Case {
        const char* what;
        std::uint64_t size;
        bool listFileHoldsIt;
        bool opensTable;
        bool shown;
    };
    for (const Case& test : {
             Case{"a changed list just short of the threshold", kLong / 2 - 1, false, true, false},
             Case{"a changed list at the threshold", kLong / 2, false, true, true},
             Case{"a list replaced by what its file holds", kLong / 2, true, true, true},
             Case{"an unchanged list at the threshold", kLong / 2, true, false, false},
         }) {
        SCOPED_TRACE(test.what);
        const std::string table = TableOfSize(test.size);
        if (test.listFileHoldsIt)
            folder.Write(CProgramFiles::kListFile, table);
        else
            WriteList(kSmallList);
        CTavoDlg& dialog = Open();
        if (test.opensTable) {
            OpenTable("table.lilv", table);
            dialog.SendCommand(MainWindowId::OpenRateTable);
        }
        if (test.shown)
            modals.ExpectProgress("正在保存 " + CProgramFiles::kListFileName + "……", false);
        Close();
        // Compared, not printed: a failure would show megabytes.
        EXPECT_TRUE(folder.Read(CProgramFiles::kListFile) == table);
    }
}

} // namespace

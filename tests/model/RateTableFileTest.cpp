// SPDX-License-Identifier: MIT
// A rate table opened to replace the list, without a window: read whole through what shows the
// reading, or, cut short, handed over with the entries before the break while its failure is
// being handled.
#include "RateTableFile.h"
#include "Failures.h"
#include "Gbk.h"
#include "RateTable.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Hands every byte straight through, and remembers what it was shown.
struct ReadWatch {
    std::vector<std::filesystem::path> names;
    std::vector<std::uint64_t> totals;

    // The returned callable keeps a pointer to this watch, so the watch must outlive the
    // OpenRateTable call it is passed to. Name and total are noted when a reading is announced,
    // before any byte is read, and the same index in both vectors belongs to one reading.
    ShowRead Show() {
        return [this](const std::filesystem::path& name, std::uint64_t total) {
            names.push_back(name);
            totals.push_back(total);
            struct Through : ShownRead {
                void Read(ByteReader& file, const FileReading& reading) override { reading(file); }
            };
            return std::make_unique<Through>();
        };
    }
};

// Builds the file's bytes with the program's own encoder, so the tests hold no copy of the format.
// Entries are written here in UTF-8 and converted, since the list holds GBK.
std::string TableOf(const std::vector<std::string>& entries) {
    CRateList list;
    for (const std::string& entry : entries)
        list.push_back(Utf8ToGbk(entry));
    StringWriter bytes;
    EncodeRateTable(list, bytes);
    return bytes.Bytes();
}

// Undoes the conversion in TableOf, so that expected lists can be plain UTF-8 literals.
std::vector<std::string> EntriesOf(const CRateList& list) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < list.size(); ++i)
        entries.push_back(GbkToUtf8(list[i]));
    return entries;
}

TEST(RateTableFile, AWholeTableIsReadThroughWhatShowsItAndCutShortIsNeverCalled) {
    ScratchFolder folder;
    const std::string table = TableOf({"0.035 一年定期", "0.04 两年定期"});
    ScratchFolder::Write(folder / "表.lilv", table);
    ReadWatch watch;
    bool cutShort = false;
    const std::optional<CRateList> entries =
        OpenRateTable(folder / "表.lilv", watch.Show(), [&](CRateList) { cutShort = true; });
    ASSERT_TRUE(entries);
    EXPECT_EQ(EntriesOf(*entries), (std::vector<std::string>{"0.035 一年定期", "0.04 两年定期"}));
    EXPECT_FALSE(cutShort);
    EXPECT_EQ(watch.names, std::vector<std::filesystem::path>{folder / "表.lilv"});
    // A single element also proves that the reading was shown once; its total is the file's full
    // size in bytes.
    EXPECT_EQ(watch.totals, std::vector<std::uint64_t>{table.size()});
}

TEST(RateTableFile,
     ATableCutShortIsHandedOverWithTheEntriesBeforeTheBreakWhileItsFailureIsHandled) {
    ScratchFolder folder;
    const std::string table = TableOf({"0.035 一年定期", "0.04 两年定期"});
    // Losing the last three bytes leaves the first entry whole and the second incomplete, hence
    // the one entry expected below.
    ScratchFolder::Write(folder / "表.lilv", table.substr(0, table.size() - 3));
    ReadWatch watch;
    std::vector<std::string> handedOver;
    bool failureHandled = false;
    const std::optional<CRateList> entries =
        OpenRateTable(folder / "表.lilv", watch.Show(), [&](CRateList beforeBreak) {
            handedOver = EntriesOf(beforeBreak);
            // The caller reports the failure being handled (ReportCurrentFailure).
            failureHandled = std::current_exception() != nullptr;
        });
    // The result stays empty even though an entry was decoded: a partial list reaches the caller
    // through the callback alone.
    EXPECT_FALSE(entries);
    EXPECT_EQ(handedOver, std::vector<std::string>{"0.035 一年定期"});
    EXPECT_TRUE(failureHandled);
}

TEST(RateTableFile, ATableThatCannotBeOpenedRaisesAndIsNeverShownNorHandedOver) {
    ScratchFolder folder;
    ReadWatch watch;
    bool cutShort = false;
    EXPECT_THROW(
        OpenRateTable(folder / "无.lilv", watch.Show(), [&](CRateList) { cutShort = true; }),
        CFileException);
    EXPECT_FALSE(cutShort);
    // An empty watch shows that the file is opened before its reading is announced.
    EXPECT_TRUE(watch.names.empty());
}

} // namespace

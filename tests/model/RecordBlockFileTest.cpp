// SPDX-License-Identifier: MIT
// A record block written to a record file, without a window.
#include "RecordBlockFile.h"
#include "Failures.h"
#include "ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Each test puts a file in a fresh scratch folder, or leaves it out, runs one write of this block
// and compares the raw bytes left on disk. The text is UTF-8 here and GBK in the file, so
// expectations are converted too.
const std::string kBlock = "本金：1\r\n\r\n";

// The block starts a line: a last line left open is ended first, with CR LF.
TEST(RecordBlockFile, AnAppendedBlockStartsALine) {
    // The NUL case gives its length of 2 because a plain literal would end at the NUL and repeat
    // the "x" case.
    const struct {
        std::string before;
        std::string after;
    } cases[] = {
        {"", kBlock},
        {"x\r\n", "x\r\n" + kBlock},
        {"x\n", "x\n" + kBlock},
        {"x\r", "x\r" + kBlock},
        {"x", "x\r\n" + kBlock},
        {std::string("x\0", 2), std::string("x\0", 2) + "\r\n" + kBlock},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ScratchFolder::Write(folder / "记录.tavo", c.before);
        AppendRecordBlock(folder / "记录.tavo", GbkText::FromUtf8(kBlock));
        EXPECT_EQ(ScratchFolder::Read(folder / "记录.tavo"), GbkText::FromUtf8(c.after).Bytes());
    }
}

TEST(RecordBlockFile, AppendingNeedsAnExistingFile) {
    ScratchFolder folder;
    EXPECT_THROW(AppendRecordBlock(folder / "记录.tavo", GbkText::FromUtf8(kBlock)),
                 CFileException);
    // The failed append must not leave a new, empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "记录.tavo"));
}

TEST(RecordBlockFile, ASavedBlockIsTheWholeFile) {
    ScratchFolder folder;
    // The old text takes 14 bytes and the block 11 in GBK, so overwriting without truncating would
    // leave a visible tail.
    ScratchFolder::Write(folder / "记录.tavo", "旧的内容\r\n");
    const CReplaceFile::Committed committed =
        SaveRecordBlock(folder / "记录.tavo", GbkText::FromUtf8(kBlock));
    EXPECT_TRUE(committed.keptAside.empty());
    EXPECT_EQ(ScratchFolder::Read(folder / "记录.tavo"), GbkText::FromUtf8(kBlock).Bytes());
}

} // namespace

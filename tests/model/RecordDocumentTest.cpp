// SPDX-License-Identifier: MIT
// A record file as the record manager edits it, without a window: when its text is unsaved, and
// what a save keeps of what another program wrote meanwhile.
#include "RecordDocument.h"
#include "Failures.h"
#include "ScopedSystemCalls.h"
#include "ScratchFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class RecordDocument : public testing::Test {
protected:
    void SetUp() override { ScratchFolder::Write(path, "本金：1\r\n"); }

    // Another program writes the file: a new file renamed over it, as editors do.
    void WriteElsewhere(const std::string& bytes) const {
        const fs::path other = folder / "other";
        ScratchFolder::Write(other, bytes);
        fs::rename(other, path);
    }
    // The document of the file as it is now, its text loaded from it.
    CRecordDocument Loaded() const {
        CFile file(path, CFile::modeRead);
        return CRecordDocument(path, "记录.tavo"_gbk, FileVersion::Of(file.Identity()));
    }
    static FileContent Text(const std::string& bytes) {
        return [bytes](ByteWriter& out) { out.Write(bytes.data(), bytes.size()); };
    }

    ScratchFolder folder;
    fs::path path = folder / "记录.tavo";
};

// Unsaved is edited and unlike the file as last loaded or saved: edits undone, or a text edited
// back by hand to what the file holds, need no saving; once another program wrote the file, an
// edited text is unsaved whatever it holds.
TEST_F(RecordDocument, ATextIsUnsavedOnlyWhenEditedAndUnlikeTheVersionItStandsFor) {
    const struct {
        const char* what;
        bool writtenElsewhere;
        bool modified;
        std::string text;
        bool unsaved;
    } cases[] = {
        {"not edited", false, false, "本金：2\r\n", false},
        {"edited back to the file", false, true, "本金：1\r\n", false},
        {"edited", false, true, "本金：2\r\n", true},
        {"not edited, file written elsewhere", true, false, "本金：1\r\n", false},
        {"edited, file written elsewhere alike", true, true, "本金：1\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder::Write(path, "本金：1\r\n");
        const CRecordDocument document = Loaded();
        if (c.writtenElsewhere)
            WriteElsewhere("本金：1\r\n");
        EXPECT_EQ(document.IsUnsaved(c.modified, Text(c.text)), c.unsaved);
    }
}

TEST_F(RecordDocument, ASavedTextStandsForTheFileItWrote) {
    CRecordDocument document = Loaded();
    const CReplaceFile::Committed committed = document.Save(Text("本金：2\r\n"));
    EXPECT_TRUE(committed.keptAside.empty());
    EXPECT_EQ(ScratchFolder::Read(path), "本金：2\r\n");
    EXPECT_FALSE(document.IsUnsaved(true, Text("本金：2\r\n")));
    EXPECT_TRUE(document.IsUnsaved(true, Text("本金：1\r\n")));
    // Saved again, it replaces its own version without keeping anything.
    EXPECT_TRUE(document.Save(Text("本金：3\r\n")).keptAside.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

// What another program wrote since the text was loaded, or saved here, is kept beside the file,
// not lost under the text.
TEST_F(RecordDocument, ASaveKeepsAsideWhatAnotherProgramWrote) {
    for (const bool savedFirst : {false, true}) {
        SCOPED_TRACE(savedFirst);
        ScratchFolder::Write(path, "本金：1\r\n");
        CRecordDocument document = Loaded();
        if (savedFirst)
            document.Save(Text("本金：2\r\n"));
        WriteElsewhere("另一个程序\r\n");
        const CReplaceFile::Committed committed = document.Save(Text("本金：3\r\n"));
        ASSERT_FALSE(committed.keptAside.empty());
        EXPECT_TRUE(committed.keptAnotherVersion);
        EXPECT_EQ(ScratchFolder::Read(committed.keptAside), "另一个程序\r\n");
        EXPECT_EQ(ScratchFolder::Read(path), "本金：3\r\n");
        fs::remove(committed.keptAside);
    }
}

// A save whose text went in place, but whose folder could not be flushed after the rename, fails;
// what stands at the name is still the text this document wrote, not another program's: the next
// save replaces it without keeping anything aside.
TEST_F(RecordDocument, ASaveThatFailsAfterItsRenameLeavesTheNextSaveNothingToKeep) {
    CRecordDocument document = Loaded();
    {
        ScopedSystemCalls failingFlush;
        failingFlush.Calls().syncFolder = [](int) {
            errno = EIO;
            return -1;
        };
        EXPECT_THROW(document.Save(Text("本金：2\r\n")), CFileException);
    }
    EXPECT_EQ(ScratchFolder::Read(path), "本金：2\r\n") << "the rename was made";
    const CReplaceFile::Committed committed = document.Save(Text("本金：3\r\n"));
    EXPECT_TRUE(committed.keptAside.empty());
    EXPECT_FALSE(committed.keptAnotherVersion);
    EXPECT_EQ(ScratchFolder::Read(path), "本金：3\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1);
}

} // namespace

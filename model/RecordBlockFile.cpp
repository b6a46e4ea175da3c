// SPDX-License-Identifier: MIT
#include "RecordBlockFile.h"

#include "RecordText.h"

#include <optional>

// Writes a block of record bytes either as a whole file, through a replacement, or onto the end of
// an existing one, where the file's last byte helps decide what is appended.
CReplaceFile::Committed SaveRecordBlock(const std::filesystem::path& name, const GbkText& block) {
    CReplaceFile file(name);
    file.Write(block.Bytes().data(), block.size());
    return file.Commit();
}

void AppendRecordBlock(const std::filesystem::path& name, const GbkText& block) {
    CFile file(name, CFile::modeReadWrite);
    // Stays unset for an empty file, where seeking back one byte would have nowhere to go.
    std::optional<char> lastByte;
    if (file.GetLength() > 0) {
        char last = 0;
        file.Seek(-1, CFile::end);
        if (file.Read(&last, 1) == 1)
            lastByte = last;
    }
    const GbkText appended = BlockToAppend(block, lastByte);
    file.Append(appended.Bytes().data(), appended.size());
}

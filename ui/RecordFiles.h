// SPDX-License-Identifier: MIT
#pragma once
// What the record windows share about record files: how one is chosen and opened to be read.
#include "File.h"
#include "FileDialog.h"

#include "GbkText.h"

#include <filesystem>
#include <memory>
#include <string>

// "打开利息记录": the chooser for a record file to show.
class CRecordOpenDialog : public CFileDialog {
public:
    explicit CRecordOpenDialog(CDialog* parent);
};

// A record file opened to be read, and the version of the file it is.
struct RecordFile {
    std::unique_ptr<CFile> file;
    FileIdentity version;
};

// Opens the file to be read, once what a save of it cut short left is cleared or put back (the
// user told over `owner`). A file whose text could not fit in the memory available raises
// std::bad_alloc, reported as "内存不足。", before anything is read.
RecordFile OpenRecordFile(const std::filesystem::path& fileName, CDialog& owner);

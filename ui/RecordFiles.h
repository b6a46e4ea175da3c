#pragma once
// What the record windows share about record files: how one is chosen and read whole.
#include "File.h"
#include "FileDialog.h"

#include "GbkText.h"

#include <filesystem>
#include <string>

// "打开利息记录": the chooser for a record file to show.
class CRecordOpenDialog : public CFileDialog {
public:
    explicit CRecordOpenDialog(CDialog* parent);
};

// A record file as it was read: its bytes, all of them, and the version of the file they are.
struct RecordFile {
    std::string bytes;
    FileIdentity version;
};

// Reads the file whole, in pieces: memory follows the bytes read, not the length the file
// claims. A file too large for memory raises std::bad_alloc, reported as "内存不足。".
RecordFile ReadRecordFile(const std::filesystem::path& fileName);

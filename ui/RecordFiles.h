#pragma once
// What the record windows share about record files: the chooser filter, the chooser that
// opens one, and reading one whole.
#include "FileDialog.h"

#include <filesystem>
#include <string>

const std::string& RecordFilterDescription();
const std::string& RecordFilterPattern();

// "打开利息记录": the chooser for a record file to show.
class CRecordOpenDialog : public CFileDialog {
public:
    explicit CRecordOpenDialog(CDialog* parent);
};

// The file's bytes, all of them. A file too large for memory raises std::bad_alloc, reported as
// "内存不足。".
std::string ReadRecordFile(const std::filesystem::path& fileName);

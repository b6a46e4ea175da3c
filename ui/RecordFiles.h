#pragma once
// What the record windows share about record files: the chooser filter, the chooser that
// opens one, and reading one whole.
#include "Failures.h"
#include "FileDialog.h"

#include <cstdint>
#include <filesystem>
#include <string>

const std::string& RecordFilterDescription();
const std::string& RecordFilterPattern();

// "打开利息记录": the chooser for a record file to show.
class CRecordOpenDialog : public CFileDialog {
public:
    explicit CRecordOpenDialog(CDialog* parent);
};

// The largest record file the manager opens. Its edit keeps about 440 bytes for every line and
// lays out a long line in one go, so these keep the whole program under 200 MiB and a file's
// opening to a few seconds; a record of one calculation is five lines of about 100 bytes.
constexpr std::uint64_t kRecordFileBytesLimit = 2 << 20;
constexpr std::size_t kRecordFileLinesLimit = 150000;

// A record file beyond the manager's limits, refused before anything was read into it.
class CRecordFileTooLargeException : public CException {
public:
    explicit CRecordFileTooLargeException(std::string fileName)
        : m_strFileName(std::move(fileName)) {}

    std::string GetErrorMessage() const override;

    std::string m_strFileName;
};

// The file's bytes, all of them; a file beyond the manager's limits is refused.
std::string ReadRecordFile(const std::filesystem::path& fileName);

#include "RecordFiles.h"

#include "Constants.h"
#include "File.h"
#include "Gbk.h"

#include <algorithm>

const std::string& RecordFilterDescription() {
    return "利息信息记录文件（.tavo）"_gbk;
}

const std::string& RecordFilterPattern() {
    return "*.tavo"_gbk;
}

CRecordOpenDialog::CRecordOpenDialog(CDialog* parent)
    : CFileDialog(true, "", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, RecordFilterDescription(),
                  RecordFilterPattern(), parent) {
    m_strTitle = "打开利息记录"_gbk;
}

std::string CRecordFileTooLargeException::GetErrorMessage() const {
    std::string message = m_strFileName + " 太大，无法打开：利息记录管理器只能打开不超过 "_gbk +
                          std::to_string(kRecordFileBytesLimit >> 20) + " MB、"_gbk +
                          std::to_string(kRecordFileLinesLimit) + " 行的记录文件。"_gbk;
    message.resize(GbkCutLength(message, 511));
    return message;
}

namespace {

// Line breaks as the edit counts them: CR LF, a lone CR and a lone LF each end a line.
std::size_t LineBreaks(std::string_view text) {
    const auto lf = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    std::size_t loneCr = 0;
    for (std::size_t at = text.find('\r'); at != std::string_view::npos;
         at = text.find('\r', at + 1))
        if (at + 1 == text.size() || text[at + 1] != '\n')
            ++loneCr;
    return lf + loneCr;
}

} // namespace

std::string ReadRecordFile(const std::filesystem::path& fileName) {
    CFile file(fileName, CFile::modeRead);
    const std::uint64_t length = file.GetLength();
    if (length > kRecordFileBytesLimit)
        throw CRecordFileTooLargeException(DisplayName(fileName));
    std::string text(length, '\0');
    text.resize(file.Read(text.data(), text.size()));
    file.Close();
    if (LineBreaks(text) >= kRecordFileLinesLimit)
        throw CRecordFileTooLargeException(DisplayName(fileName));
    return text;
}

#include "RecordFiles.h"

#include "Constants.h"
#include "File.h"
#include "Gbk.h"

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

std::unique_ptr<char[]> ReadRecordFile(const std::string& fileName) {
    CFile file(fileName, CFile::modeRead);
    const std::uint64_t length = file.GetLength();
    auto text = std::make_unique<char[]>(length + 1); // zeroed
    file.Read(text.get(), length);
    file.Close();
    return text;
}

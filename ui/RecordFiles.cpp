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

RecordFile ReadRecordFile(const std::filesystem::path& fileName) {
    // A save the program was killed in leaves its scratch file beside the record file, which
    // stays whole; opening the file again clears it away.
    RemoveStaleScratchFiles(fileName);
    CFile file(fileName, CFile::modeRead);
    RecordFile read{std::string(file.GetLength(), '\0'), file.Identity()};
    read.bytes.resize(file.Read(read.bytes.data(), read.bytes.size()));
    file.Close();
    return read;
}

#include "RecordFiles.h"

#include "File.h"
#include "FileKinds.h"
#include "Texts.h"

CRecordOpenDialog::CRecordOpenDialog(CDialog* parent)
    : CFileDialog(ChooserAction::Open, RecordFileKind(), parent) {
    m_strTitle = Texts::OpenRecordTitle();
}

RecordFile ReadRecordFile(const std::filesystem::path& fileName) {
    // A save the program was killed in leaves its scratch file beside the record file, which
    // stays whole; opening the file again clears it away.
    RemoveStaleScratchFiles(fileName);
    CFile file(fileName, CFile::modeRead);
    const FileIdentity version = file.Identity();
    RecordFile read{file.ReadAll(), version};
    file.Close();
    return read;
}

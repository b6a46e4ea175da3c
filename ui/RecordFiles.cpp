// SPDX-License-Identifier: MIT
#include "RecordFiles.h"

#include "Controls.h"
#include "File.h"
#include "FileKinds.h"
#include "SavesCutShort.h"
#include "Texts.h"

// Opens a record file in a fixed order: recovery first, as it may change what is on disk, then the
// file, then the memory check.
CRecordOpenDialog::CRecordOpenDialog(CDialog* parent)
    : CFileDialog(ChooserAction::Open, RecordFileKind(), parent) {
    m_strTitle = Texts::OpenRecordTitle();
}

RecordFile OpenRecordFile(const std::filesystem::path& fileName, CDialog& owner) {
    RecoverSavesOf(fileName, owner);
    auto file = std::make_unique<CFile>(fileName, CFile::modeRead);
    CMultiLineEdit::EnsureRoomFor(file->GetLength());
    // Taken before `file` is moved: braces evaluate left to right, so inside them the pointer
    // would already be null.
    const FileIdentity version = file->Identity();
    return {std::move(file), version};
}

// SPDX-License-Identifier: MIT
#include "OpenJieGuo.h"

#include "DataExchange.h"
#include "File.h"
#include "FindDlg.h"
#include "Progress.h"
#include "RecordFiles.h"
#include "Resource.h"
#include "Texts.h"

#include <cstdint>
#include <optional>

namespace {

// From this many bytes on, taking a text in or writing it out steps a progress dialog, which
// shows once the work looks like taking over half a second.
constexpr std::uint64_t kLongText = 64 * 1024;

} // namespace

// Shows one record file's text in an edit and writes it back on request. The edit holds the text
// and whether it is modified; m_document holds the path, the name and the version of the file the
// text came from, so the two must change together. Opening another file and closing both go
// through LetTextGo first, which may save by SaveText, as the Save command does.
const CCommandTable<COpenJieGuo> COpenJieGuo::kCommands = {
    {RecordManagerId::Open, &COpenJieGuo::OnOpenFile},
    {RecordManagerId::Save, &COpenJieGuo::OnSaveFile},
    {RecordManagerId::Text, &COpenJieGuo::OnTextChange},
    {RecordManagerId::Find, &COpenJieGuo::OnFind},
    {RecordManagerId::FindNext, &COpenJieGuo::OnFindNext},
};

// The version stays unknown until OnInitDialog has taken the text in; only then does it describe
// what the edit holds.
COpenJieGuo::COpenJieGuo(CDialog* parent, RecordFile file, std::filesystem::path path,
                         GbkText title)
    : CDialogOf(kRecordManagerDialog, parent), m_file(std::move(file)),
      m_document(std::move(path), std::move(title), FileVersion::Unknown()) {}

bool COpenJieGuo::OnNotify(Notify notify, Id id) {
    return kCommands.Dispatch(*this, notify, id);
}

void COpenJieGuo::DoDataExchange(CDataExchangeOf<Id>& dx) {
    dx.Control(RecordManagerId::Text, m_editText);
}

bool COpenJieGuo::OnInitDialog() {
    CDialog::OnInitDialog();
    // A file that cannot be read whole, or whose opening is cancelled, opens no manager.
    bool shown = false;
    try {
        shown = ShowText(m_file, m_document.Name());
    } catch (...) {
        // Ended before the error travels on, so that a failed load does not leave an empty manager
        // open.
        EndDialog(IDCANCEL);
        throw;
    }
    // Let go of after a full load and a cancelled one alike; the version is held beside the file
    // in m_file and can still be read below.
    m_file.file.reset();
    if (!shown) {
        EndDialog(IDCANCEL);
        return false;
    }
    m_document.TextLoadedFrom(FileVersion::Of(m_file.version));
    ShowDocumentName();
    return true;
}

bool COpenJieGuo::ShowText(RecordFile& file, const GbkText& name) {
    CProgress progress(this, Texts::OpeningProgress(name), file.file->ExpectedSize(), kLongText,
                       CProgress::Cancel::Offered);
    return m_editText.LoadText(*file.file, progress);
}

void COpenJieGuo::ShowDocumentName() {
    // Both captions are made here, so this must run after each change of document; OnTextChange
    // only picks between them.
    m_strTitle = Texts::ManagerCaption(m_document.Name());
    m_strTitleModified = Texts::ManagerModifiedCaption(m_document.Name());
    SetWindowText(m_strTitle);
}

void COpenJieGuo::OnTextChange() {
    SetWindowText(m_editText.IsModified() ? m_strTitleModified : m_strTitle);
}

void COpenJieGuo::OnOpenFile() {
    // Asked before the chooser. After a No nothing has changed yet, so cancelling the chooser
    // still leaves the text and its modified state in place.
    if (!LetTextGo())
        return;
    CRecordOpenDialog chooser(this);
    if (chooser.DoModal() != IDOK)
        return;
    // Read first: a file that cannot be read, or whose opening is cancelled, leaves the manager
    // as it was.
    RecordFile file = OpenRecordFile(chooser.GetFileName(), *this);
    const GbkText name = DisplayName(chooser.GetFileName());
    if (!ShowText(file, name))
        return;
    // Replaced only once the new text is in the edit. Done earlier, a cancelled load would leave
    // the old text under the new path, and the next save would write it there.
    m_document = CRecordDocument(chooser.GetPathName(), name, FileVersion::Of(file.version));
    ShowDocumentName();
}

void COpenJieGuo::OnSaveFile() {
    SaveText();
}

bool COpenJieGuo::SaveText() {
    const LackedCharacters::Excess lacked = m_editText.NewLackedCharacters();
    // Any answer but Yes returns before the file or the save point is touched, so the text still
    // counts as modified.
    if (lacked.count > 0 &&
        MessageBox(Texts::LackedCharactersQuestion(lacked.count, GbkText::FromUtf8(lacked.first)),
                   Texts::NoticeCaption(), MB_ICONQUESTION | MB_YESNOCANCEL) != IDYES)
        return false;
    // The progress shows once the file could be opened to be replaced, and stays through the
    // commit.
    std::optional<CProgress> progress;
    const CReplaceFile::Committed committed = m_document.Save([&](ByteWriter& out) {
        progress.emplace(this, Texts::SavingProgress(m_document.Name()), m_editText.TextSize(),
                         kLongText, CProgress::Cancel::NotOffered);
        m_editText.WriteText(out, *progress);
    });
    // Reached only if Save did not throw; after a failed save the edit keeps its modified state
    // and closing asks again.
    m_editText.SetSavePoint();
    SetWindowText(m_strTitle);
    if (!committed.keptAside.empty())
        MessageBox(Texts::RecordChangedElsewhereSaved(m_document.Name(), committed.keptAside),
                   Texts::NoticeCaption(), MB_ICONINFORMATION);
    return true;
}

void COpenJieGuo::OnFind() {
    // The box fills m_findRequest itself, so OnFindNext can repeat the search after the box has
    // closed.
    CFindDlg find(this, m_editText, m_findRequest);
    find.DoModal();
}

void COpenJieGuo::OnFindNext() {
    if (m_findRequest.m_strWhat.empty())
        OnFind();
    else
        FindNext(*this, m_editText, m_findRequest);
}

bool COpenJieGuo::LetTextGo() {
    if (!m_document.IsUnsaved(m_editText.IsModified(),
                              [this](ByteWriter& out) { m_editText.WriteText(out); }))
        return true;
    switch (MessageBox(Texts::SaveChangesQuestion(), Texts::NoticeCaption(),
                       MB_ICONQUESTION | MB_YESNOCANCEL)) {
    case IDYES:
        // A Yes lets the text go only if it was really saved: declining the question in SaveText
        // returns false, and the manager stays open with its text.
        return SaveText();
    case IDNO:
        return true;
    default:
        return false;
    }
}

void COpenJieGuo::OnCancel() {
    if (LetTextGo())
        EndDialog(IDCANCEL);
}

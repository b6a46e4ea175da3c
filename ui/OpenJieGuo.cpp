#include "OpenJieGuo.h"

#include "DataExchange.h"
#include "File.h"
#include "FindDlg.h"
#include "Progress.h"
#include "RecordFiles.h"
#include "Resource.h"
#include "Texts.h"

#include <cstdint>

namespace {

// From this many bytes on, taking a text in or writing it out steps a progress dialog, which
// shows once the work looks like taking over half a second.
constexpr std::uint64_t kLongText = 64 * 1024;

} // namespace

const CCommandTable<COpenJieGuo> COpenJieGuo::kCommands = {
    {RecordManagerId::Open, &COpenJieGuo::OnOpenFile},
    {RecordManagerId::Save, &COpenJieGuo::OnSaveFile},
    {RecordManagerId::Text, &COpenJieGuo::OnTextChange},
    {RecordManagerId::Find, &COpenJieGuo::OnFind},
    {RecordManagerId::FindNext, &COpenJieGuo::OnFindNext},
};

COpenJieGuo::COpenJieGuo(CDialog* parent, RecordFile file, std::filesystem::path path,
                         GbkText title)
    : CDialogOf(kRecordManagerDialog, parent), m_strTitle(std::move(title)),
      m_strPath(std::move(path)), m_file(std::move(file)) {}

bool COpenJieGuo::OnNotify(Notify notify, Id id) {
    return kCommands.Dispatch(*this, notify, id);
}

void COpenJieGuo::DoDataExchange(CDataExchangeOf<Id>& dx) {
    dx.Control(RecordManagerId::Text, m_editText);
}

bool COpenJieGuo::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strFileName = m_strTitle;
    // A file that cannot be read whole, or whose opening is cancelled, opens no manager.
    bool shown = false;
    try {
        shown = ShowText(m_file, m_strFileName);
    } catch (...) {
        EndDialog(IDCANCEL);
        throw;
    }
    m_file.file.reset();
    if (!shown) {
        EndDialog(IDCANCEL);
        return false;
    }
    m_strTitleModified = Texts::ManagerModifiedCaption(m_strFileName);
    m_strTitle = Texts::ManagerCaption(m_strFileName);
    SetWindowText(m_strTitle);
    return true;
}

bool COpenJieGuo::ShowText(RecordFile& file, const GbkText& name) {
    CProgress progress(this, Texts::OpeningProgress(name), file.file->ExpectedSize(), kLongText,
                       CProgress::Cancel::Offered);
    if (!m_editText.LoadText(*file.file, progress))
        return false;
    m_fileVersion = FileVersion::Of(file.version);
    return true;
}

void COpenJieGuo::OnTextChange() {
    SetWindowText(m_editText.IsModified() ? m_strTitleModified : m_strTitle);
}

void COpenJieGuo::OnOpenFile() {
    if (!LetTextGo())
        return;
    CRecordOpenDialog chooser(this);
    if (chooser.DoModal() != IDOK)
        return;
    // Read first: a file that cannot be read, or whose opening is cancelled, leaves the manager
    // as it was.
    RecordFile file = OpenRecordFile(chooser.GetFileName());
    const GbkText name = DisplayName(chooser.GetFileName());
    if (!ShowText(file, name))
        return;
    m_strPath = chooser.GetPathName();
    m_strFileName = name;
    m_strTitle = Texts::ManagerCaption(name);
    SetWindowText(m_strTitle);
    m_strTitleModified = Texts::ManagerModifiedCaption(name);
}

void COpenJieGuo::OnSaveFile() {
    // The file is replaced only once the new text is wholly written; what another program wrote
    // into it since the text was loaded (or saved here) is kept beside it, not lost under this
    // text, and the user told.
    CReplaceFile file(m_strPath, m_fileVersion);
    CProgress progress(this, Texts::SavingProgress(m_strFileName), m_editText.TextSize(), kLongText,
                       CProgress::Cancel::NotOffered);
    m_editText.WriteText(file, progress);
    // Until the commit tells what it wrote, the version is not known: a commit that fails after
    // putting the text in place must not make the next save see another program's change.
    m_fileVersion = FileVersion::Unknown();
    const CReplaceFile::Committed committed = file.Commit();
    m_fileVersion = committed.version;
    m_editText.SetSavePoint();
    SetWindowText(m_strTitle);
    if (!committed.keptAside.empty())
        MessageBox(Texts::RecordChangedElsewhereSaved(m_strFileName, committed.keptAside),
                   Texts::NoticeCaption(), MB_ICONINFORMATION);
}

void COpenJieGuo::OnFind() {
    CFindDlg find(this, m_editText, m_findRequest);
    find.DoModal();
}

void COpenJieGuo::OnFindNext() {
    if (m_findRequest.m_strWhat.empty())
        OnFind();
    else
        FindNext(*this, m_editText, m_findRequest);
}

bool COpenJieGuo::FileHoldsText() const {
    CFileComparison comparison(m_strPath);
    if (!m_fileVersion.Is(comparison.Identity()))
        return false;
    m_editText.WriteText(comparison);
    return comparison.Holds();
}

bool COpenJieGuo::LetTextGo() {
    // Unsaved is unlike the file as last saved, or as loaded when never saved: edits undone
    // need no saving, nor a text edited back by hand to what the file still holds.
    if (!m_editText.IsModified() || FileHoldsText())
        return true;
    switch (MessageBox(Texts::SaveChangesQuestion(), Texts::NoticeCaption(),
                       MB_ICONQUESTION | MB_YESNOCANCEL)) {
    case IDYES:
        OnSaveFile();
        return true;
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

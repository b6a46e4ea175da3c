#include "OpenJieGuo.h"

#include "DataExchange.h"
#include "File.h"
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
    {Notify::Command, RecordManagerId::Open, &COpenJieGuo::OnOpenFile},
    {Notify::Command, RecordManagerId::Save, &COpenJieGuo::OnSaveFile},
    {Notify::Change, RecordManagerId::Text, &COpenJieGuo::OnTextChange},
};

COpenJieGuo::COpenJieGuo(CDialog* parent, RecordFile file, std::filesystem::path path,
                         GbkText title)
    : CDialogOf(kRecordManagerDialog, parent), m_strTitle(std::move(title)),
      m_strPath(std::move(path)), m_strFileText(std::move(file.bytes)),
      m_fileVersion(FileVersion::Of(file.version)) {}

bool COpenJieGuo::OnNotify(Notify notify, Id id) {
    return kCommands.Dispatch(*this, notify, id);
}

void COpenJieGuo::DoDataExchange(CDataExchangeOf<Id>& dx) {
    dx.Control(RecordManagerId::Text, m_editText);
}

bool COpenJieGuo::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strFileName = m_strTitle;
    if (!ShowText(std::move(m_strFileText), m_strFileName)) {
        EndDialog(IDCANCEL);
        return false;
    }
    m_strTitleModified = Texts::ManagerModifiedCaption(m_strFileName);
    m_strTitle = Texts::ManagerCaption(m_strFileName);
    SetWindowText(m_strTitle);
    return true;
}

bool COpenJieGuo::ShowText(std::string bytes, const GbkText& name) {
    CProgress progress(this, Texts::OpeningProgress(name), bytes.size(), kLongText,
                       CProgress::Cancel::Offered);
    if (!m_editText.LoadText(bytes, progress))
        return false;
    m_strLoadedText = std::move(bytes);
    m_bEdited = false;
    return true;
}

void COpenJieGuo::OnTextChange() {
    SetWindowText(m_strTitleModified);
    m_bSaved = 0;
    m_bEdited = true;
}

void COpenJieGuo::OnOpenFile() {
    if (!LetTextGo())
        return;
    CRecordOpenDialog chooser(this);
    if (chooser.DoModal() != IDOK)
        return;
    // Read first: a file that cannot be read, or whose opening is cancelled, leaves the manager
    // as it was.
    RecordFile file = ReadRecordFile(chooser.GetFileName());
    const GbkText name = DisplayName(chooser.GetFileName());
    if (!ShowText(std::move(file.bytes), name))
        return;
    m_fileVersion = FileVersion::Of(file.version);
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
    SetWindowText(m_strTitle);
    m_bSaved = 1;
    if (!committed.keptAside.empty())
        MessageBox(Texts::RecordChangedElsewhereSaved(m_strFileName, committed.keptAside),
                   Texts::NoticeCaption(), MB_ICONINFORMATION);
}

bool COpenJieGuo::LetTextGo() {
    if (m_bSaved == 1 || !m_bEdited)
        return true;
    // Compared with the text as loaded, not as last saved, as the manager always has: edits
    // undone by hand need no saving, even after a save in between.
    if (m_editText.TextEquals(m_strLoadedText))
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

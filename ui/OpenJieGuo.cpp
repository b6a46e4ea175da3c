#include "OpenJieGuo.h"

#include "DataExchange.h"
#include "File.h"
#include "Gbk.h"
#include "LineBreaks.h"
#include "Progress.h"
#include "RecordFiles.h"
#include "Resource.h"

#include <algorithm>
#include <cstdint>

namespace {

// From this many bytes on, taking a text in or writing it out steps a progress dialog, which
// shows once the work looks like taking over half a second.
constexpr std::uint64_t kLongText = 64 * 1024;

const std::string& CaptionSuffix() {
    return " - 利息记录管理器"_gbk;
}

const std::string& ModifiedCaptionSuffix() {
    return "* - 利息记录管理器"_gbk;
}

} // namespace

const CCommandTable<COpenJieGuo> COpenJieGuo::kCommands = {
    {Notify::Command, ID_MANAGER_OPEN, &COpenJieGuo::OnOpenFile},
    {Notify::Command, ID_MANAGER_SAVE, &COpenJieGuo::OnSaveFile},
    {Notify::Change, IDC_RECORD_TEXT, &COpenJieGuo::OnTextChange},
};

COpenJieGuo::COpenJieGuo(CDialog* parent, std::string text, std::filesystem::path path,
                         std::string title)
    : CDialog(kRecordManagerDialog, parent), m_strTitle(std::move(title)),
      m_strPath(std::move(path)), m_strFileText(std::move(text)) {}

bool COpenJieGuo::OnNotify(Notify notify, int id) {
    return kCommands.Dispatch(*this, notify, id);
}

void COpenJieGuo::DoDataExchange(CDataExchange& dx) {
    dx.Text(IDC_RECORD_TEXT, m_strText);
}

bool COpenJieGuo::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strFileName = m_strTitle;
    const bool shown = ShowText(m_strFileText, m_strFileName);
    m_strFileText = std::string(); // the edit holds the text now
    if (!shown) {
        EndDialog(IDCANCEL);
        return false;
    }
    m_strTitleModified = m_strTitle;
    m_strTitle += CaptionSuffix();
    SetWindowText(m_strTitle);
    m_strTitleModified += ModifiedCaptionSuffix();
    return true;
}

bool COpenJieGuo::ShowText(std::string_view bytes, const std::string& name) {
    // The edit gives every line break back as CR LF; a file with LF or CR alone must not look
    // changed for that.
    const std::string text = ToEditLineBreaks(bytes);
    CProgress progress(this, "正在打开 "_gbk + name + "……"_gbk, text.size(), kLongText,
                       CProgress::Cancel::Offered);
    if (!LoadDlgItemText(IDC_RECORD_TEXT, text, progress))
        return false;
    // What the edit gives back is what a later exchange compares with.
    UpdateData(true);
    m_strLoadedText = m_strText;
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
    const std::string text = ReadRecordFile(chooser.GetFileName());
    const std::string name = DisplayName(chooser.GetFileName());
    if (!ShowText(text, name))
        return;
    m_strPath = chooser.GetPathName();
    m_strFileName = name;
    m_strTitle = name + CaptionSuffix();
    SetWindowText(m_strTitle);
    m_strTitleModified = name + ModifiedCaptionSuffix();
}

void COpenJieGuo::OnSaveFile() {
    // The file is replaced only once the new text is wholly written.
    CReplaceFile file(m_strPath);
    UpdateData(true);
    CProgress progress(this, "正在保存 "_gbk + m_strFileName + "……"_gbk, m_strText.size(),
                       kLongText, CProgress::Cancel::NotOffered);
    constexpr std::size_t kPiece = 256 * 1024;
    for (std::size_t at = 0; at < m_strText.size(); at += kPiece) {
        const std::size_t piece = std::min(kPiece, m_strText.size() - at);
        file.Write(m_strText.data() + at, piece);
        progress.Step(at + piece);
    }
    file.Commit();
    SetWindowText(m_strTitle);
    m_bSaved = 1;
}

bool COpenJieGuo::LetTextGo() {
    if (m_bSaved == 1 || !m_bEdited)
        return true;
    UpdateData(true);
    // Compared with the text as loaded, not as last saved, as the manager always has: edits
    // undone by hand need no saving, even after a save in between.
    if (m_strText == m_strLoadedText)
        return true;
    switch (MessageBox("当前内容尚未保存，是否要保存？"_gbk, "提示"_gbk,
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

#include "OpenJieGuo.h"

#include "DataExchange.h"
#include "File.h"
#include "Gbk.h"
#include "LineBreaks.h"
#include "RecordFiles.h"
#include "Resource.h"
#include "TavoDlg.h"

namespace {

constexpr int kTextEdit = 1017;

const std::string& CaptionSuffix() {
    return " - 利息记录管理器"_gbk;
}

const std::string& ModifiedCaptionSuffix() {
    return "* - 利息记录管理器"_gbk;
}

} // namespace

const CCommandTable<COpenJieGuo> COpenJieGuo::kCommands = {
    {Notify::Command, 32776, &COpenJieGuo::OnOpenFile},
    {Notify::Command, 32777, &COpenJieGuo::OnSaveFile},
    {Notify::Change, kTextEdit, &COpenJieGuo::OnTextChange},
};

COpenJieGuo::COpenJieGuo(CTavoDlg* parent)
    : CDialog(kRecordManagerDialog, parent), m_mainWindow(*parent) {}

bool COpenJieGuo::OnNotify(Notify notify, int id) {
    return kCommands.Dispatch(*this, notify, id);
}

void COpenJieGuo::DoDataExchange(CDataExchange& dx) {
    dx.Text(kTextEdit, m_strText);
}

bool COpenJieGuo::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowText(m_mainWindow.m_strRecordText);
    m_strTitleModified = m_strTitle;
    m_strTitle += CaptionSuffix();
    SetWindowText(m_strTitle);
    m_strTitleModified += ModifiedCaptionSuffix();
    return true;
}

void COpenJieGuo::ShowText(std::string_view bytes) {
    // The edit gives every line break back as CR LF; a file with LF or CR alone must not look
    // changed for that.
    m_strText = ToEditLineBreaks(bytes);
    UpdateData(false);
    // What the edit gives back is what a later exchange compares with.
    UpdateData(true);
    m_strLoadedText = m_strText;
}

void COpenJieGuo::OnTextChange() {
    SetWindowText(m_strTitleModified);
    m_bSaved = 0;
}

void COpenJieGuo::OnOpenFile() {
    if (!LetTextGo())
        return;
    CRecordOpenDialog chooser(this);
    if (chooser.DoModal() != IDOK)
        return;
    // Read first: a file that cannot be read leaves the manager as it was.
    const std::string text = ReadRecordFile(chooser.GetFileName());
    m_strPath = chooser.GetPathName();
    const std::string name = DisplayName(chooser.GetFileName());
    m_strTitle = name + CaptionSuffix();
    SetWindowText(m_strTitle);
    m_strTitleModified = name + ModifiedCaptionSuffix();
    ShowText(text);
}

void COpenJieGuo::OnSaveFile() {
    // The file is replaced only once the new text is wholly written.
    CReplaceFile file(m_strPath);
    UpdateData(true);
    file.Write(m_strText.data(), m_strText.size());
    file.Commit();
    SetWindowText(m_strTitle);
    m_bSaved = 1;
}

bool COpenJieGuo::LetTextGo() {
    if (m_bSaved == 1)
        return true;
    UpdateData(true);
    // Compared with the text as loaded: edits undone by hand need no saving.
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

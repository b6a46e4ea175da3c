// SPDX-License-Identifier: MIT
#include "FindDlg.h"

#include "DataExchange.h"
#include "Resource.h"
#include "Texts.h"

// Runs finds from a request that the caller owns. The box keeps only references to it and to the
// edit, so both must outlive the box, and what was entered is still there after it closes.
CFindDlg::CFindDlg(CDialog* parent, CMultiLineEdit& edit, FindRequest& request)
    : CDialogOf(kFindDialog, parent), m_edit(edit), m_request(request) {}

void CFindDlg::DoDataExchange(CDataExchangeOf<Id>& dx) {
    dx.Text(FindId::What, m_request.m_strWhat);
    dx.Check(FindId::MatchCase, m_request.m_bMatchCase);
    dx.Check(FindId::Up, m_request.m_bUp);
    dx.Check(FindId::Down, m_request.m_bDown);
}

void CFindDlg::OnOK() {
    UpdateData(true);
    if (!m_request.m_strWhat.empty())
        FindNext(*this, m_edit, m_request);
}

void FindNext(CDialog& owner, CMultiLineEdit& edit, const FindRequest& request) {
    // Only m_bUp sets the direction: false passes true here and searches down, whatever m_bDown
    // holds.
    if (!edit.Find(request.m_strWhat, request.m_bMatchCase, !request.m_bUp))
        owner.MessageBox(Texts::TextNotFound(request.m_strWhat), Texts::NoticeCaption(),
                         MB_ICONINFORMATION);
}

// SPDX-License-Identifier: MIT
#include "Tavo.h"

#include "TavoDlg.h"

CTavoApp theApp;

bool CTavoApp::InitInstance() {
    CTavoDlg dialog(m_keeper, m_strCommandLineFile);
    m_pTavoDlg = &dialog;
    dialog.DoModal();
    m_pTavoDlg = nullptr;
    return false;
}

void CTavoApp::OnHelp() {
    if (m_pTavoDlg)
        m_pTavoDlg->OnHelpKey();
}

void CTavoApp::OnEndSession() {
    // The presets typed since the start are written unless a closing already wrote them.
    if (m_pTavoDlg && !m_pTavoDlg->IsEnded())
        m_keeper.SaveRateListAtSessionEnd(m_pTavoDlg->RatesShown(), m_pTavoDlg);
}

bool CTavoApp::HoldsUnsavedWork() const {
    // The presets are what a session's end saves; a record being edited is not.
    return m_keeper.Files().HoldsUnsavedList();
}

#include "Tavo.h"

#include "TavoDlg.h"

CTavoApp theApp;

bool CTavoApp::InitInstance() {
    CTavoDlg dialog(m_strCommandLineFile);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return false;
}

void CTavoApp::OnHelp() {
    if (m_pMainWnd)
        static_cast<CTavoDlg*>(m_pMainWnd)->OnHelpKey();
}

void CTavoApp::OnEndSession() {
    // The presets typed since the start are written unless a closing already wrote them.
    if (m_pMainWnd && !m_pMainWnd->IsEnded())
        static_cast<CTavoDlg*>(m_pMainWnd)->SaveRateList();
}

// SPDX-License-Identifier: MIT
#include "Dialog.h"

#include "Application.h"
#include "Controls.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "DialogWindow.h"
#include "FailureReporter.h"
#include "ModalHost.h"
#include "QtText.h"

// Takes a modal dialog from construction to its end code. Create builds the window and lets
// OnInitDialog fill it, DoModal passes it to the modal host, and notifications enter through
// Dispatch until EndDialog records the end. While m_bExchanging or m_bEnded is set, Dispatch drops
// what arrives. The control operations reach the widgets through Window(), which throws until
// Create has made m_window.
CDialog::CDialog(const DialogTemplate& dialogTemplate, CDialog* parent)
    : m_template(dialogTemplate), m_pParent(parent) {}

// Defined here because destroying m_window needs the complete DialogWindow, which the header only
// declares.
CDialog::~CDialog() = default;

int CDialog::TemplateId() const {
    return m_template.id;
}

DialogWindow& CDialog::Window() const {
    if (!m_window)
        throw std::logic_error("the dialog's window has not been made yet");
    return *m_window;
}

void CDialog::Create() {
    m_window = std::make_unique<DialogWindow>(*this, m_template,
                                              m_pParent ? m_pParent->m_window.get() : nullptr);
    bool focusFirst = false;
    // When initialisation fails, the window is kept, and DoModal still runs it unless m_bEnded was
    // set.
    const bool initialised = RunReportingFailures(this, [&] { focusFirst = OnInitDialog(); });
    if (!initialised) {
        m_window->MoveToTemplatePosition();
        return;
    }
    m_window->Centre();
    if (focusFirst)
        m_window->FocusFirstControl();
}

int CDialog::DoModal() {
    Create();
    if (m_bEnded)
        return m_nEndCode;
    return ModalHost::Current().RunDialog(*this);
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    // If a binding throws here, EndDialog is not reached and the dialog stays open.
    UpdateData(true);
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::Dispatch(Notify notify, int id) {
    if (m_bExchanging || m_bEnded)
        return;
    RunReportingFailures(this, [&] {
        // The command table goes first: returning true suppresses the built-in answer, which
        // exists for commands only.
        if (OnNotify(notify, id) || notify != Notify::Command)
            return;
        if (id == IDOK)
            OnOK();
        else if (id == IDCANCEL)
            OnCancel();
        else if (id == ID_HELP && CWinApp::Current())
            CWinApp::Current()->OnHelp();
    });
}

void CDialog::SendNotify(Notify notify, int id) {
    Dispatch(notify, id);
}

void CDialog::PostCall(std::function<void()> handler) {
    // The queued call is tied to m_window, so Qt discards it if the window is destroyed first and
    // the captured this is not used afterwards.
    QMetaObject::invokeMethod(
        m_window.get(),
        [this, handler = std::move(handler)] {
            // A window that ended meanwhile has nothing left to do.
            if (!m_bEnded)
                RunReportingFailures(this, handler);
        },
        Qt::QueuedConnection);
}

void CDialog::SendLButtonDown(int id) {
    if (m_bEnded)
        return;
    const auto bound = m_controls.find(id);
    // The cast gives null for a bound control that is not a CEdit, such as a CMultiLineEdit, and
    // the press is then ignored.
    if (auto* edit = bound == m_controls.end() ? nullptr : dynamic_cast<CEdit*>(bound->second))
        RunReportingFailures(this, [&] { edit->OnLButtonDown(); });
}

bool CDialog::UpdateData(bool saveAndValidate) {
    m_bExchanging = true;
    CDataExchange exchange(*this, saveAndValidate);
    try {
        DoDataExchange(exchange);
    } catch (...) {
        // Left set, the flag would make Dispatch drop every later notification, OK and Cancel
        // included.
        m_bExchanging = false;
        throw;
    }
    m_bExchanging = false;
    return true;
}

void CDialog::EndDialog(int endCode) {
    // Recorded before the window is told, so Dispatch already ignores notifications that arrive
    // while it closes.
    m_bEnded = true;
    m_nEndCode = endCode;
    if (m_window)
        m_window->End(endCode);
}

MessageAnswer CDialog::MessageBox(const GbkText& text, const GbkText& caption, MessageStyle type) {
    return ModalHost::Current().MessageBox(this, text, caption, type);
}

GbkText CDialog::GetDlgItemText(int id) const {
    return FromQt(Window().ItemText(id));
}

void CDialog::SetDlgItemText(int id, const GbkText& text) {
    Window().SetItemText(id, ToQt(text));
}

void CDialog::ShowDlgItem(int id, bool show) {
    Window().ShowItem(id, show);
}

bool CDialog::IsDlgItemVisible(int id) const {
    return !Window().IsItemHidden(id);
}

void CDialog::GotoDlgCtrl(int id) {
    Window().FocusItem(id);
}

int CDialog::FocusedId() const {
    return Window().FocusedId();
}

void CDialog::SelectAllText(int id) {
    Window().SelectAllText(id);
}

GbkText CDialog::GetSelectedText(int id) const {
    return FromQt(Window().SelectedText(id));
}

void CDialog::SetIcon(const char* iconResource) {
    Window().SetIcon(QString::fromUtf8(iconResource));
}

void CDialog::SetWindowText(const GbkText& caption) {
    Window().SetCaption(ToQt(caption));
}

GbkText CDialog::GetWindowText() const {
    return FromQt(Window().Caption());
}

void CDialog::ShowWindow(bool show) {
    Window().SetShown(show);
}

void CDialog::UpdateWindow() {
    if (!IsWindowVisible())
        return;
    // Painted whole and at once, without waiting for the desktop's requests: handling events
    // here would let other work in before this handler's.
    m_window->repaint();
}

bool CDialog::IsWindowVisible() const {
    // Tests m_window directly, so asking before Create gives false where Window() would throw;
    // UpdateWindow relies on this.
    return m_window && m_window->IsShown();
}

#include "Dialog.h"

#include "Application.h"
#include "Controls.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "DialogWindow.h"
#include "FailureReporter.h"
#include "LineBreaks.h"
#include "ModalHost.h"
#include "PngIcon.h"
#include "Progress.h"
#include "QtText.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

bool IsMultiLineEdit(const QWidget& widget) {
    return qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
}

} // namespace

CDialog::CDialog(const DialogTemplate& dialogTemplate, CDialog* parent)
    : m_template(dialogTemplate), m_pParent(parent) {}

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

void CDialog::SendLButtonDown(int id) {
    if (m_bEnded)
        return;
    const auto bound = m_controls.find(id);
    if (auto* edit = bound == m_controls.end() ? nullptr : dynamic_cast<CEdit*>(bound->second))
        RunReportingFailures(this, [&] { edit->OnLButtonDown(); });
}

bool CDialog::UpdateData(bool saveAndValidate) {
    m_bExchanging = true;
    CDataExchange exchange(*this, saveAndValidate);
    try {
        DoDataExchange(exchange);
    } catch (...) {
        m_bExchanging = false;
        throw;
    }
    m_bExchanging = false;
    return true;
}

void CDialog::EndDialog(int endCode) {
    m_bEnded = true;
    m_nEndCode = endCode;
    if (m_window)
        m_window->End(endCode);
}

int CDialog::MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    return ModalHost::Current().MessageBox(this, text, caption, type);
}

std::string CDialog::GetDlgItemText(int id) const {
    const std::string text = FromQt(Window().ItemText(id));
    return IsMultiLineEdit(Window().ItemOrThrow(id)) ? ToTextLineBreaks(text) : text;
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
    const bool multiLine = IsMultiLineEdit(Window().ItemOrThrow(id));
    Window().SetItemText(id, ToQt(multiLine ? ToShownLineBreaks(text) : text));
}

bool CDialog::LoadDlgItemText(int id, const std::string& text, CProgress& progress) {
    const QString shown = ToQt(ToShownLineBreaks(text));
    return Window().LoadItemText(id, shown, [&](qsizetype done) {
        return progress.Step(progress.Total() * static_cast<std::uint64_t>(done) /
                             static_cast<std::uint64_t>(shown.size()));
    });
}

void CDialog::ShowDlgItem(int id, bool show) {
    Window().ItemOrThrow(id).setVisible(show);
}

bool CDialog::IsDlgItemVisible(int id) const {
    return !Window().ItemOrThrow(id).isHidden();
}

void CDialog::GotoDlgCtrl(int id) {
    Window().ItemOrThrow(id).setFocus(Qt::OtherFocusReason);
}

int CDialog::FocusedId() const {
    return Window().IdOf(Window().focusWidget());
}

void CDialog::SelectAllText(int id) {
    QWidget& widget = Window().ItemOrThrow(id);
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        edit->selectAll();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(&widget))
        text->selectAll();
}

std::string CDialog::GetSelectedText(int id) const {
    QWidget& widget = Window().ItemOrThrow(id);
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        return FromQt(edit->selectedText());
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget))
        return FromQt(edit->textCursor().selectedText());
    return {};
}

void CDialog::SetIcon(const char* iconResource) {
    Window().setWindowIcon(PngIcon({QString::fromUtf8(iconResource)}));
}

void CDialog::SetWindowText(const std::string& caption) {
    Window().setWindowTitle(ToQt(caption));
}

std::string CDialog::GetWindowText() const {
    return FromQt(Window().windowTitle());
}

void CDialog::ShowWindow(bool show) {
    Window().setVisible(show);
}

bool CDialog::IsWindowVisible() const {
    return m_window && m_window->isVisible();
}

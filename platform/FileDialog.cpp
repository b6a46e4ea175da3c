#include "FileDialog.h"

#include "Constants.h"
#include "Dialog.h"
#include "DialogWindow.h"
#include "File.h"
#include "ModalHost.h"
#include "QtText.h"
#include "ToolkitTexts.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <cctype>
#include <unistd.h>

namespace {

std::string Lowercase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

bool FileKind::Names(const std::filesystem::path& name) const {
    return Lowercase(name.extension().string()) == "." + Lowercase(extension.text.Bytes());
}

CFileDialog::CFileDialog(ChooserAction action, const FileKind& kind, CDialog* parent,
                         unsigned flags, GbkText initialName)
    : m_action(action), m_kind(kind), m_pParent(parent), m_nFlags(flags),
      m_strInitialName(std::move(initialName)) {}

CFileDialog::~CFileDialog() {
    delete m_pWindow;
}

int CFileDialog::DoModal() {
    return ModalHost::Current().RunFileDialog(*this);
}

const GbkText& CFileDialog::DefaultExtension() const {
    static const GbkText none;
    return m_action == ChooserAction::Open ? none : m_kind.extension.text;
}

QFileDialog& CFileDialog::Prepare() {
    if (m_pWindow)
        return *m_pWindow;
    QWidget* owner = m_pParent && m_pParent->IsWindowVisible() ? &m_pParent->Window() : nullptr;
    m_pWindow = new QFileDialog(owner, ToQt(m_strTitle), QDir::currentPath());
    QFileDialog& window = *m_pWindow;
    // Qt's own chooser, so its controls can be reached the same way on every desktop.
    window.setOption(QFileDialog::DontUseNativeDialog);
    window.setAcceptMode(IsOpenDialog() ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // The choosers take any name; opening a name that is not there is reported then.
    window.setFileMode(QFileDialog::AnyFile);
    window.setOption(QFileDialog::DontConfirmOverwrite, !(m_nFlags & OFN_OVERWRITEPROMPT));
    // The chooser shows the description alone; the pattern in brackets still picks the files.
    window.setOption(QFileDialog::HideNameFilterDetails);
    window.setNameFilter(ToQt(m_kind.description) + QStringLiteral(" (") +
                         ToQt(m_kind.pattern.text) + QLatin1Char(')'));
    window.setDefaultSuffix(ToQt(DefaultExtension()));
    window.setLabelText(QFileDialog::LookIn, ToQt(ToolkitTexts::LookInLabel()));
    window.setLabelText(QFileDialog::FileName, ToQt(ToolkitTexts::FileNameLabel()));
    window.setLabelText(QFileDialog::FileType, ToQt(ToolkitTexts::FileTypeLabel()));
    window.setLabelText(QFileDialog::Accept, ToQt(IsOpenDialog() ? ToolkitTexts::OpenButton()
                                                                 : ToolkitTexts::SaveButton()));
    window.setLabelText(QFileDialog::Reject, ToQt(ToolkitTexts::CancelButton()));
    if (!m_strInitialName.empty())
        window.selectFile(ToQt(m_strInitialName));
    OnInitDone();
    return window;
}

void CFileDialog::Accept(const std::filesystem::path& path) {
    m_strPathName = FullPathOf(path);
    m_bInFolder = chdir(m_strPathName.parent_path().c_str()) == 0;
}

std::filesystem::path CFileDialog::GetFileName() const {
    // A name typed into a folder that is not there keeps its path, so opening it fails there
    // rather than finding a file of that name in the previous folder.
    if (!m_bInFolder)
        return m_strPathName;
    return m_strPathName.filename();
}

namespace {

// The chooser is Qt's own window, not one built from a template: its two controls are found by
// the names Qt gives them, each when its ID is asked for.
QLineEdit* NameBox(QFileDialog* window, ChooserControl id) {
    if (!window || id != ChooserControl::NameBox)
        return nullptr;
    return window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QPushButton* AcceptButton(QFileDialog* window, ChooserControl id) {
    if (!window || id != ChooserControl::AcceptButton)
        return nullptr;
    auto* buttons = window->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttons)
        return nullptr;
    QPushButton* accept = buttons->button(QDialogButtonBox::Open);
    return accept ? accept : buttons->button(QDialogButtonBox::Save);
}

} // namespace

bool CFileDialog::HasControl(ChooserControl id) const {
    return NameBox(m_pWindow, id) || AcceptButton(m_pWindow, id);
}

GbkText CFileDialog::GetControlText(ChooserControl id) const {
    if (const QLineEdit* edit = NameBox(m_pWindow, id))
        return FromQt(edit->text());
    if (const QPushButton* button = AcceptButton(m_pWindow, id))
        return FromQt(button->text());
    return {};
}

void CFileDialog::SetControlText(ChooserControl id, const GbkText& text) {
    if (id == ChooserControl::AcceptButton && m_pWindow) {
        // Set through the chooser, which otherwise puts its own text back.
        m_pWindow->setLabelText(QFileDialog::Accept, ToQt(text));
    } else if (QLineEdit* edit = NameBox(m_pWindow, id)) {
        edit->setText(ToQt(text));
    }
}

bool CFileDialog::IsControlReadOnly(ChooserControl id) const {
    const QLineEdit* edit = NameBox(m_pWindow, id);
    return edit && edit->isReadOnly();
}

void CFileDialog::SetControlReadOnly(ChooserControl id) {
    if (QLineEdit* edit = NameBox(m_pWindow, id))
        edit->setReadOnly(true);
}

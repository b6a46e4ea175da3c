// SPDX-License-Identifier: MIT
#include "FileDialog.h"

#include "ChooserFolder.h"
#include "Constants.h"
#include "Dialog.h"
#include "DialogWindow.h"
#include "File.h"
#include "ModalHost.h"
#include "QtText.h"
#include "ToolkitTexts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <cctype>
#include <optional>
#include <unistd.h>

namespace {

std::string Lowercase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What the chooser's list shows for a file, told from its name and its kind (folder or not)
// alone. Qt's own provider, and the desktop's icon theme behind it, open a file whose name does
// not tell its type to read its first bytes; a FIFO, a device or a slow network file put under
// a listed name would then hold the window for as long as nobody writes to it.
class NameOnlyIcons : public QFileIconProvider {
public:
    NameOnlyIcons() : m_folder(icon(Folder)), m_file(icon(File)) {}

    using QFileIconProvider::icon; // the icons of the places beside the list
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? m_folder : m_file; }
    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return QCoreApplication::translate("QAbstractFileIconProvider", "Folder",
                                               "All other platforms");
        const QMimeType kind =
            m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return kind.comment().isEmpty() ? kind.name() : kind.comment();
    }

private:
    QIcon m_folder;
    QIcon m_file;
    QMimeDatabase m_types;
};

} // namespace

bool FileKind::Names(const std::filesystem::path& name) const {
    return Lowercase(name.extension().string()) == "." + Lowercase(extension.text.Bytes());
}

CFileDialog::CFileDialog(ChooserAction action, const FileKind& kind, CDialog* parent,
                         unsigned flags, GbkText initialName)
    : m_action(action), m_kind(kind), m_pParent(parent), m_nFlags(flags),
      m_strInitialName(std::move(initialName)) {}

CFileDialog::~CFileDialog() = default;

void CFileDialog::CloseWindow::operator()(QFileDialog* window) const {
    // Qt's chooser writes the folders it visited into a settings file that every Qt program of
    // the user shares (QtProject.conf), and the next chooser of any of them lists them: the
    // folders the user visits here are not handed on.
    window->setHistory({});
    window->setDirectory(QString());
    delete window;
}

int CFileDialog::DoModal() {
    const int result = ModalHost::Current().RunFileDialog(*this);
    // The window goes before whatever follows the choice, such as the box that reports it: a
    // hidden window is still there for a screen reader to read, and Qt's file list has crashed
    // under one that asked it about a list no longer shown.
    m_pWindow.reset();
    return result;
}

const GbkText& CFileDialog::DefaultExtension() const {
    static const GbkText none;
    return m_action == ChooserAction::Open ? none : m_kind.extension.text;
}

QFileDialog& CFileDialog::Prepare() {
    if (m_pWindow)
        return *m_pWindow;
    QWidget* owner = m_pParent && m_pParent->IsWindowVisible() ? &m_pParent->Window() : nullptr;
    const std::optional<std::filesystem::path> folder = NextChooserFolder();
    m_pWindow.reset(
        new QFileDialog(owner, ToQt(m_strTitle),
                        folder ? QFile::decodeName(folder->c_str()) : QDir::currentPath()));
    QFileDialog& window = *m_pWindow;
    // Before the list is filled: the list learns its files' types on this thread, from the
    // events its reader posts.
    if (!m_pIcons)
        m_pIcons = std::make_unique<NameOnlyIcons>();
    window.setIconProvider(m_pIcons.get());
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
    if (m_bInFolder)
        ChooserFolderChosen();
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
    return NameBox(m_pWindow.get(), id) || AcceptButton(m_pWindow.get(), id);
}

GbkText CFileDialog::GetControlText(ChooserControl id) const {
    if (const QLineEdit* edit = NameBox(m_pWindow.get(), id))
        return FromQt(edit->text());
    if (const QPushButton* button = AcceptButton(m_pWindow.get(), id))
        return FromQt(button->text());
    return {};
}

void CFileDialog::SetControlText(ChooserControl id, const GbkText& text) {
    if (id == ChooserControl::AcceptButton && m_pWindow) {
        // Set through the chooser, which otherwise puts its own text back.
        m_pWindow->setLabelText(QFileDialog::Accept, ToQt(text));
    } else if (QLineEdit* edit = NameBox(m_pWindow.get(), id)) {
        edit->setText(ToQt(text));
    }
}

bool CFileDialog::IsControlReadOnly(ChooserControl id) const {
    const QLineEdit* edit = NameBox(m_pWindow.get(), id);
    return edit && edit->isReadOnly();
}

void CFileDialog::SetControlReadOnly(ChooserControl id) {
    if (QLineEdit* edit = NameBox(m_pWindow.get(), id))
        edit->setReadOnly(true);
}

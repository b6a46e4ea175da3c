#include "QtModalHost.h"

#include "Constants.h"
#include "Dialog.h"
#include "DialogWindow.h"
#include "FileDialog.h"
#include "QtText.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

QWidget* WidgetOf(CDialog* owner) {
    return owner && owner->IsWindowVisible() ? &owner->Window() : nullptr;
}

QMessageBox::Icon IconOf(unsigned type) {
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int QtModalHost::MessageBox(CDialog* owner, const std::string& text, const std::string& caption,
                            unsigned type) {
    QMessageBox box(IconOf(type), ToQt(caption), ToQt(text), QMessageBox::NoButton,
                    WidgetOf(owner));
    if (type & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if ((type & 0x0F) == MB_YESNOCANCEL) {
        QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == yes ? IDYES : box.clickedButton() == no ? IDNO : IDCANCEL;
    }
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return IDOK;
}

int QtModalHost::RunFileDialog(CFileDialog& chooser) {
    QFileDialog& window = chooser.Prepare();
    if (window.exec() != QDialog::Accepted || window.selectedFiles().isEmpty())
        return IDCANCEL;
    chooser.Accept(FromQt(window.selectedFiles().front()));
    return IDOK;
}

int QtModalHost::RunDialog(CDialog& dialog) {
    return dialog.Window().RunModal();
}

bool QtModalHost::ShellOpen(CDialog*, const std::string& path, int) {
    // The desktop's opener shows what it opens whatever was asked; a document that is not
    // there cannot be opened.
    const QString file = ToQt(path);
    return QFileInfo::exists(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

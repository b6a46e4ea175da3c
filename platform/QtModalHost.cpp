// SPDX-License-Identifier: MIT
#include "QtModalHost.h"

#include "Application.h"
#include "Constants.h"
#include "DesktopOpener.h"
#include "Dialog.h"
#include "DialogWindow.h"
#include "FailureReporter.h"
#include "FileDialog.h"
#include "Progress.h"
#include "QtText.h"
#include "ToolkitTexts.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace {

QWidget* WidgetOf(CDialog* owner) {
    return owner && owner->IsWindowVisible() ? &owner->Window() : nullptr;
}

// The shown window nearest to `owner`: a dialog still being made shows its progress over the
// window it was opened from.
QWidget* ShownWidgetOf(CDialog* owner) {
    while (owner && !owner->IsWindowVisible())
        owner = owner->GetParent();
    return WidgetOf(owner);
}

QMessageBox::Icon IconOf(MessageStyle type) {
    switch (type & MessageStyle{0xF0}) {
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

// Gives the keyboard back to the window that had it once a modal window closes. A window
// manager would do it; without one (a bare X server) the window stays inactive and its menu's
// keyboard shortcuts go dead. The window that had it may have closed meanwhile (a chooser
// gone before the desktop told the program), or none may have it yet: the modal window's
// owner, or the nearest shown window above it, gets the keyboard then. A Wayland compositor
// gives it back by itself and takes this as no more than a request.
class ReactivateAfterwards {
public:
    explicit ReactivateAfterwards(QWidget* owner)
        : m_window(QApplication::activeWindow() ? QApplication::activeWindow() : owner) {}
    ~ReactivateAfterwards() {
        QWidget* window = m_window;
        while (window && !window->isVisible())
            window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        if (window)
            window->activateWindow();
    }

private:
    QPointer<QWidget> m_window;
};

// Qt's progress dialog, shown once the work looks like taking over half a second. While it is
// shown every step lets the windows repaint; it takes all input, so nothing else can start.
class QtProgressWindow : public ProgressWindow {
public:
    QtProgressWindow(CDialog* owner, const GbkText& text, bool cancellable)
        : m_reactivate(ShownWidgetOf(owner)),
          m_dialog(ToQt(text), cancellable ? ToQt(ToolkitTexts::CancelButton()) : QString(), 0,
                   kSteps, ShownWidgetOf(owner)) {
        // It belongs to the window it comes over, and says so as that window's boxes do.
        QWidget* over = ShownWidgetOf(owner);
        m_dialog.setWindowTitle(over ? over->windowTitle() : ToQt(ProgramName()));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        if (!cancellable)
            m_dialog.setCancelButton(nullptr);
        m_dialog.setValue(0);
    }

    bool Step(std::uint64_t done, std::uint64_t total) override {
        const int value = total == 0 ? kSteps : static_cast<int>(done * kSteps / total);
        m_dialog.setValue(value);
        // Until the dialog shows, the windows still repaint at every step (what a chooser
        // covered comes back at once); input waits for the work's end.
        if (!m_dialog.isVisible())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !m_dialog.wasCanceled();
    }

    bool Wait() override {
        // Shown at once, since the wait is known to be long; the user's input is answered, so
        // that Cancel can be pressed.
        if (!m_dialog.isVisible())
            m_dialog.show();
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    static constexpr int kSteps = 1000;
    ReactivateAfterwards m_reactivate;
    QProgressDialog m_dialog;
};

} // namespace

MessageAnswer QtModalHost::MessageBox(CDialog* owner, const GbkText& text, const GbkText& caption,
                                      MessageStyle type) {
    const ReactivateAfterwards reactivate(ShownWidgetOf(owner));
    // Over the nearest shown window: a desktop that places windows itself (Wayland) puts a
    // box over the window it belongs to, and anywhere when it belongs to none.
    QMessageBox box(IconOf(type), ToQt(caption), ToQt(text), QMessageBox::NoButton,
                    ShownWidgetOf(owner));
    // File names and entries in the text are shown as they are, not read as markup.
    box.setTextFormat(Qt::PlainText);
    // A hint that only X honours; the box takes all input either way.
    if ((type & MB_TOPMOST) == MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const MessageStyle buttons = type & MessageStyle{0x0F};
    if (buttons == MB_YESNOCANCEL || buttons == MB_YESNO) {
        QPushButton* yes = box.addButton(ToQt(ToolkitTexts::YesButton()), QMessageBox::YesRole);
        QPushButton* no = box.addButton(ToQt(ToolkitTexts::NoButton()), QMessageBox::NoRole);
        QPushButton* cancel =
            buttons == MB_YESNOCANCEL
                ? box.addButton(ToQt(ToolkitTexts::CancelButton()), QMessageBox::RejectRole)
                : no;
        box.setDefaultButton((type & MB_DEFBUTTON2) == MB_DEFBUTTON2 ? no : yes);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == yes ? IDYES : box.clickedButton() == no ? IDNO : IDCANCEL;
    }
    QPushButton* ok = box.addButton(ToQt(ToolkitTexts::OkButton()), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return IDOK;
}

int QtModalHost::RunFileDialog(CFileDialog& chooser) {
    LoadQtWords();
    QFileDialog& window = chooser.Prepare();
    const ReactivateAfterwards reactivate(window.parentWidget());
    if (window.exec() != QDialog::Accepted || window.selectedFiles().isEmpty())
        return IDCANCEL;
    chooser.Accept(QFile::encodeName(window.selectedFiles().front()).toStdString());
    return IDOK;
}

int QtModalHost::RunDialog(CDialog& dialog) {
    const ReactivateAfterwards reactivate(ShownWidgetOf(dialog.GetParent()));
    return dialog.Window().RunModal();
}

bool QtModalHost::ShellOpen(CDialog* owner, const std::filesystem::path& path, int) {
    // The desktop's opener shows what it opens whatever was asked. The document is one the file
    // layer found at that name (TrustedName), by its own bytes, whatever script they are in.
    // Whether a program could open it comes later: the opener says so itself, in a box.
    OpenWithDesktop(owner, path);
    return true;
}

std::unique_ptr<ProgressWindow> QtModalHost::BeginProgress(CDialog* owner, const GbkText& text,
                                                           bool cancellable) {
    return std::make_unique<QtProgressWindow>(owner, text, cancellable);
}

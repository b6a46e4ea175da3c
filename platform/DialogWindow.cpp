// SPDX-License-Identifier: MIT
// The window as a modal dialog: where it stands, its loop, and the keys, closings and mouse
// presses it hands to its dialog.
#include "DialogWindow.h"

#include "Constants.h"
#include "Dialog.h"
#include "PngIcon.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {

// Wayland places every window itself, a dialog over the window it belongs to (its transient
// parent); a position asked for is ignored there.
bool PlatformPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

} // namespace

void DialogWindow::SetCaption(const QString& caption) {
    setWindowTitle(caption);
}

QString DialogWindow::Caption() const {
    return windowTitle();
}

void DialogWindow::SetIcon(const QString& pngResource) {
    setWindowIcon(PngIcon({pngResource}));
}

void DialogWindow::SetShown(bool show) {
    setVisible(show);
    // A window that steps aside leaves the desktop altogether, its controls and what they hold
    // kept, and is made anew when it comes back: a screen reader walks hidden windows as well,
    // and Qt has crashed under one that asked a hidden window's items for their state.
    if (!show)
        destroy();
}

bool DialogWindow::IsShown() const {
    return isVisible();
}

void DialogWindow::FocusFirstControl() {
    // The focus chain is a ring, so coming back to the window itself means that no control takes
    // the focus by Tab.
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
}

void DialogWindow::Centre() {
    if (PlatformPlacesWindows())
        return;
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over && over->isVisible()
                           ? over->frameGeometry()
                           : QGuiApplication::primaryScreen()->availableGeometry();
    // Lines up the two centres: on a 1920 by 1080 area at the origin, a 400 by 300 window goes to
    // (959 - 199, 539 - 149), which is (760, 390).
    move(area.center() - rect().center());
}

void DialogWindow::MoveToTemplatePosition() {
    if (PlatformPlacesWindows())
        return;
    move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

int DialogWindow::RunModal() {
    QEventLoop loop;
    // Set only while the loop runs, so that End can stop it; an End outside that time just hides
    // the window.
    m_pLoop = &loop;
    // Qt applies a change of modality only when the window is next shown, so this comes before
    // show.
    setWindowModality(Qt::ApplicationModal);
    show();
    const int endCode = loop.exec();
    m_pLoop = nullptr;
    return endCode;
}

void DialogWindow::End(int endCode) {
    SetShown(false);
    if (m_pLoop)
        m_pLoop->exit(endCode);
}

// QDialog calls this for Escape. The base is not called, so the dialog's own Cancel handling
// decides whether the window closes.
void DialogWindow::reject() {
    m_owner.Dispatch(Notify::Command, IDCANCEL);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // Refused first, so the window stays up if the Cancel handler does not end the dialog; if it
    // does, End hides the window.
    event->ignore();
    m_owner.Dispatch(Notify::Command, IDCANCEL);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        m_owner.Dispatch(Notify::Command, ID_HELP);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The filter sees the press before the control does, and the press still goes on to the
        // control unless the base filter stops it.
        const int id = IdOf(watched);
        if (id != kNoId)
            m_owner.SendLButtonDown(id);
    }
    return QDialog::eventFilter(watched, event);
}

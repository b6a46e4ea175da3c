/*
 * Fetches a control's object from the dialog's window and asks Qt's accessibility interface for
 * its name or description.
 */
#include "ScreenReader.h"

#include "Dialog.h"
#include "DialogWindow.h"

#include <QAccessible>
#include <stdexcept>

namespace {

QString Read(const CDialog& dialog, int id, QAccessible::Text what) {
    QAccessibleInterface* control =
        QAccessible::queryAccessibleInterface(&dialog.Window().ItemOrThrow(id));
    // Throws, so that a control without an interface is not mistaken for one with empty text.
    if (!control)
        throw std::logic_error("control " + std::to_string(id) + " is not accessible");
    return control->text(what);
}

} // namespace

std::string AccessibleName(const CDialog& dialog, int id) {
    return Read(dialog, id, QAccessible::Name).toStdString();
}

std::string AccessibleDescription(const CDialog& dialog, int id) {
    return Read(dialog, id, QAccessible::Description).toStdString();
}

// SPDX-License-Identifier: MIT
#include "ScreenReader.h"

#include "Dialog.h"
#include "DialogWindow.h"

#include <QAccessible>
#include <stdexcept>

namespace {

// Asks Qt's accessibility interfaces for what they tell about a dialog. Names and descriptions
// come from the interface of one control, looked up by id, and a control without an interface
// throws std::logic_error. Focus is found by walking the whole tree from the window down.
QString Read(const CDialog& dialog, int id, QAccessible::Text what) {
    QAccessibleInterface* control =
        QAccessible::queryAccessibleInterface(&dialog.Window().ItemOrThrow(id));
    if (!control)
        throw std::logic_error("control " + std::to_string(id) + " is not accessible");
    return control->text(what);
}

// Adds an object's name before those of its children, and does not stop at the first hit, so two
// objects claiming the focus both show up.
void CollectFocused(QAccessibleInterface* object, std::vector<std::string>& focused) {
    if (!object || !object->isValid())
        return;
    if (object->state().focused)
        focused.push_back(object->text(QAccessible::Name).toStdString());
    for (int i = 0; i < object->childCount(); ++i)
        CollectFocused(object->child(i), focused);
}

} // namespace

std::string AccessibleName(const CDialog& dialog, int id) {
    return Read(dialog, id, QAccessible::Name).toStdString();
}

std::string AccessibleDescription(const CDialog& dialog, int id) {
    return Read(dialog, id, QAccessible::Description).toStdString();
}

std::vector<std::string> FocusedObjects(const CDialog& dialog) {
    std::vector<std::string> focused;
    CollectFocused(QAccessible::queryAccessibleInterface(&dialog.Window()), focused);
    return focused;
}

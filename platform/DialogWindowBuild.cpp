// SPDX-License-Identifier: MIT
// The window built from its template: its menu, its keys and its controls in dialog units.
#include "DialogWindow.h"

#include "ControlFactory.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"

#include <QAction>
#include <QMenuBar>
#include <algorithm>
#include <optional>

namespace {

// CustomizeWindowHint turns off the hints Qt would add by itself, so the title bar has just the
// parts listed here.
Qt::WindowFlags FlagsOf(const DialogTemplate& dialogTemplate) {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialogTemplate.minimizeBox)
        return flags | Qt::Window | Qt::WindowMinimizeButtonHint;
    return flags | Qt::Dialog;
}

// The first entry for an ID wins. The pointer leads into `keys`, so it holds only while that
// vector is unchanged; null means the command has no key.
const AcceleratorTemplate* KeyOf(const std::vector<AcceleratorTemplate>& keys, int id) {
    for (const AcceleratorTemplate& key : keys)
        if (key.id == id)
            return &key;
    return nullptr;
}

} // namespace

DialogWindow::DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent, FlagsOf(dialogTemplate)), m_owner(owner) {
    setWindowTitle(TemplateText(dialogTemplate.caption));
    setFont(DialogFont(dialogTemplate));
    // The units are measured from the window's font, so setFont has to come first. With a base
    // width of 6 pixels, 7 units across become (7 × 6 + 2) / 4 = 11 pixels.
    const DialogUnits units(font());
    const int width = units.X(dialogTemplate.cx);
    const int menuHeight = dialogTemplate.menu
                               ? BuildMenu(*dialogTemplate.menu, dialogTemplate.accelerators, width)
                               : 0;
    // The controls sit on a widget of their own below the menu bar, so template coordinates start
    // at 0,0 whether or not there is a menu.
    auto* face = new QWidget(this);
    face->setGeometry(0, menuHeight, width, units.Y(dialogTemplate.cy));
    BuildControls(dialogTemplate, units, face);
    BuildAccelerators(dialogTemplate);
    // The template's height leaves out the menu bar, so it is added here: a bar of 22 pixels over
    // a face of 200 gives a window 222 high.
    setFixedSize(width, menuHeight + units.Y(dialogTemplate.cy));
}

void DialogWindow::BuildAccelerators(const DialogTemplate& dialogTemplate) {
    for (const AcceleratorTemplate& key : dialogTemplate.accelerators) {
        const int id = key.id;
        const bool inMenu =
            dialogTemplate.menu &&
            std::any_of(dialogTemplate.menu->items.begin(), dialogTemplate.menu->items.end(),
                        [id](const MenuItemTemplate& item) { return item.id == id; });
        // BuildMenu has already given this key to the menu's action. A second action with the same
        // key would make it ambiguous, and Qt would then trigger neither.
        if (inMenu)
            continue;
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(TemplateText(key.keys)));
        action->setObjectName(QString::number(id));
        // The shortcut works only once its action belongs to a widget; being the action's parent
        // is not enough.
        addAction(action);
        connect(action, &QAction::triggered, this,
                [this, id] { m_owner.Dispatch(Notify::Command, id); });
    }
}

int DialogWindow::BuildMenu(const MenuTemplate& menu, const std::vector<AcceleratorTemplate>& keys,
                            int width) {
    auto* bar = new QMenuBar(this);
    QMenu* popup = bar->addMenu(TemplateText(menu.popupText));
    for (const MenuItemTemplate& item : menu.items) {
        // A separator has no text and gives no command, so it must be caught before an action is
        // made of it.
        if (item.id == kNoId) {
            popup->addSeparator();
            continue;
        }
        const int id = item.id;
        QAction* action = popup->addAction(TemplateText(item.text));
        action->setObjectName(QString::number(id));
        if (const AcceleratorTemplate* key = KeyOf(keys, id))
            action->setShortcut(QKeySequence(TemplateText(key->keys)));
        connect(action, &QAction::triggered, this,
                [this, id] { m_owner.Dispatch(Notify::Command, id); });
    }
    // Asked only now, as the size of the bar depends on the popup title it holds. No layout
    // manages the bar, so it is placed by hand.
    const int height = bar->sizeHint().height();
    bar->setGeometry(0, 0, width, height);
    return height;
}

void DialogWindow::BuildControls(const DialogTemplate& dialogTemplate, const DialogUnits& units,
                                 QWidget* face) {
    // Controls are made in template order, which is also the order in which Qt chains new widgets
    // for the Tab key and which FocusFirstControl walks.
    for (const ControlTemplate& control : dialogTemplate.controls) {
        const int id = control.id;
        const ControlKind kind = control.kind;
        // What the program's own setting of a text sets off is not the user's doing.
        const std::optional<Notify> sends = KindEntry(kind).sends;
        // The flag is read when the control reports, not when it is built, so SetItemText and
        // ChangeAsProgram can silence a control at any time. `id` and `sends` are copied because
        // they end with this turn of the loop; a kind with no notification dispatches nothing.
        const Site site{face, this, [this, id, sends] {
                            if (!m_bSettingText && sends)
                                m_owner.Dispatch(*sends, id);
                        }};
        const Made made = NewControl(control, site);
        QWidget* widget = made.widget;
        QRect rect = units.Rect(control.x, control.y, control.cx, control.cy);
        // The template gives a drop-down list's height with its list open.
        if (kind == ControlKind::DropDownList)
            rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
        // Buttons, labels and group boxes are read by the text they show, which changes.
        // Qt names a drop-down list by its current value on this desktop; what it is for goes
        // to its description, which screen readers also speak.
        if (kind == ControlKind::DropDownList)
            widget->setAccessibleDescription(TemplateText(control.accessibleName));
        else if (control.accessibleName)
            widget->setAccessibleName(TemplateText(control.accessibleName));
        // An explicitly hidden child stays hidden when its window is shown, until ShowItem shows
        // it.
        if (control.style & kHidden)
            widget->setHidden(true);
        // Unnamed controls all share kNoId and would overwrite one another in the map, so they
        // stay out of it and no operation by ID reaches them.
        if (id != kNoId) {
            widget->setObjectName(QString::number(id));
            m_items[id] = {kind, widget, made.editor};
        }
    }
}

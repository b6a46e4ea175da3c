// SPDX-License-Identifier: MIT
// Each window's command table against its template: a handler answers a control or menu item
// the window really has, of the kind that sends that notification, and every button and menu
// item has a handler.
#include "OpenJieGuo.h"
#include "Resource.h"
#include "SaveJieGuoDlg.h"
#include "TavoDlg.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Handled = std::vector<std::pair<Notify, int>>;

// Flattens a window's typed table into plain pairs of notification and number, so that tables of
// different window classes fit in one list. Order and duplicates are kept.
template <class Window> Handled HandledBy(const CCommandTable<Window>& table) {
    Handled handled;
    for (const auto& entry : table.Entries())
        handled.emplace_back(entry.notify, IdNumber(entry.id));
    return handled;
}

// The template is held by reference and must outlive the case; the handlers are the case's own
// copy.
struct WindowCase {
    const char* name;
    const DialogTemplate& dialogTemplate;
    Handled handled;
};

// The toolkit answers these itself: OK and Cancel end the dialog through OnOK and OnCancel,
// and F1 raises the help command wherever a window has a handler for it.
bool IsToolkitCommand(int id) {
    return id == IDOK || id == IDCANCEL || id == ID_HELP;
}

// The kind's own entry decides, so every kind that sends Command counts as a button and needs a
// handler.
bool IsButton(ControlKind kind) {
    return KindEntry(kind).sends == Notify::Command;
}

// A control matches only when both its id and the notification its kind sends agree: a Change
// handler on a button's id finds no match. Menu items and accelerator keys count for Command
// alone.
bool TemplateSends(const DialogTemplate& dialogTemplate, Notify notify, int id) {
    for (const ControlTemplate& control : dialogTemplate.controls)
        if (control.id == id && KindEntry(control.kind).sends == notify)
            return true;
    if (notify == Notify::Command && dialogTemplate.menu)
        for (const MenuItemTemplate& item : dialogTemplate.menu->items)
            if (item.id == id)
                return true;
    if (notify == Notify::Command)
        for (const AcceleratorTemplate& key : dialogTemplate.accelerators)
            if (key.id == id)
                return true;
    return false;
}

// A handler of the same id for another notification does not count.
bool HasHandler(const Handled& handled, int id) {
    for (const auto& [notify, handledId] : handled)
        if (notify == Notify::Command && handledId == id)
            return true;
    return false;
}

// Both tests walk this list, so a window left out of it goes unchecked. An empty handler list
// means that any command in that template must be one the toolkit answers.
std::vector<WindowCase> Windows() {
    return {
        {"main window", kMainDialog, HandledBy(CTavoDlg::kCommands)},
        {"about box", kAboutDialog, {}},
        {"save-record dialog", kSaveRecordDialog, HandledBy(CSaveJieGuoDlg::kCommands)},
        {"record manager", kRecordManagerDialog, HandledBy(COpenJieGuo::kCommands)},
        {"find box", kFindDialog, {}},
    };
}

TEST(CommandTables, EveryHandlerAnswersAControlOfItsWindow) {
    for (const WindowCase& window : Windows()) {
        SCOPED_TRACE(window.name);
        for (const auto& [notify, id] : window.handled) {
            // Only the Command notification is excused; a handler for another notification on one
            // of these ids must still match a control.
            if (notify == Notify::Command && IsToolkitCommand(id))
                continue;
            EXPECT_TRUE(TemplateSends(window.dialogTemplate, notify, id))
                << "a handler for notification " << static_cast<int>(notify) << " of control " << id
                << ", which the template has not";
        }
    }
}

TEST(CommandTables, EveryButtonAndMenuItemHasAHandler) {
    for (const WindowCase& window : Windows()) {
        SCOPED_TRACE(window.name);
        std::vector<std::pair<int, std::string>> commands;
        for (const ControlTemplate& control : window.dialogTemplate.controls)
            if (IsButton(control.kind))
                commands.emplace_back(control.id, control.text);
        // A template may have no menu, and an item with kNoId carries no command to handle.
        if (window.dialogTemplate.menu)
            for (const MenuItemTemplate& item : window.dialogTemplate.menu->items)
                if (item.id != kNoId)
                    commands.emplace_back(item.id, item.text);
        // Keys need a handler as well. An id shared by a menu item and a key is simply checked
        // twice.
        for (const AcceleratorTemplate& key : window.dialogTemplate.accelerators)
            commands.emplace_back(key.id, key.keys);
        for (const auto& [id, text] : commands)
            EXPECT_TRUE(IsToolkitCommand(id) || HasHandler(window.handled, id))
                << "\"" << text << "\" (" << id << ") has no handler";
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#pragma once
// The kinds of control a template can hold: what each one is, and the notification it sends
// its window. The toolkit builds and wires controls by this table, and the command tables are
// checked against it.
#include <optional>

enum class Notify {
    Command,     // a button, a menu item or a key that stands for a command
    DoubleClick, // a double click on a list box
    Change,      // the user changed an edit's text
    SelChange,   // the user chose another item of a drop-down list
};

enum class ControlKind {
    Edit,
    MultiLineEdit, // Enter starts a new line, long lines wrap; its text may be very large
    PushButton,
    DefaultPushButton, // the button that Enter presses
    ListBox,
    DropDownList,
    Label,
    GroupBox,
    CheckBox,
    RadioButton, // one of the window's radio buttons, of which one is checked
};

struct ControlKindEntry {
    // What the control is, as a sentence names it: "an edit".
    const char* name;
    // What the user's action on it sends; none for a control that sends nothing.
    std::optional<Notify> sends;
};

// A switch without a default: a kind added without its entry does not compile (the build makes
// -Wswitch an error), nor does an entry for a kind that is gone.
constexpr ControlKindEntry KindEntry(ControlKind kind) {
    switch (kind) {
    case ControlKind::Edit:
        return {"an edit", Notify::Change};
    case ControlKind::MultiLineEdit:
        return {"a multi-line edit", Notify::Change};
    case ControlKind::PushButton:
        return {"a push button", Notify::Command};
    case ControlKind::DefaultPushButton:
        return {"a default push button", Notify::Command};
    case ControlKind::ListBox:
        return {"a list box", Notify::DoubleClick};
    case ControlKind::DropDownList:
        return {"a drop-down list", Notify::SelChange};
    case ControlKind::Label:
        return {"a label", std::nullopt};
    case ControlKind::GroupBox:
        return {"a group box", std::nullopt};
    case ControlKind::CheckBox:
        return {"a check box", std::nullopt};
    case ControlKind::RadioButton:
        return {"a radio button", std::nullopt};
    }
    // Only a cast makes a number outside the kinds.
    return {"a control of no known kind", std::nullopt};
}

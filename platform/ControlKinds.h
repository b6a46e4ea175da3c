#pragma once
// The kinds of control a template can hold: what each one is, and the notification it sends
// its window. The toolkit builds and wires controls by this table, and the command tables are
// checked against it.
#include <cstddef>
#include <iterator>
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
    ControlKind kind;
    // What the control is, as a sentence names it: "an edit".
    const char* name;
    // What the user's action on it sends; none for a control that sends nothing.
    std::optional<Notify> sends;
};

// In the order of ControlKind.
inline constexpr ControlKindEntry kControlKinds[] = {
    {ControlKind::Edit, "an edit", Notify::Change},
    {ControlKind::MultiLineEdit, "a multi-line edit", Notify::Change},
    {ControlKind::PushButton, "a push button", Notify::Command},
    {ControlKind::DefaultPushButton, "a default push button", Notify::Command},
    {ControlKind::ListBox, "a list box", Notify::DoubleClick},
    {ControlKind::DropDownList, "a drop-down list", Notify::SelChange},
    {ControlKind::Label, "a label", std::nullopt},
    {ControlKind::GroupBox, "a group box", std::nullopt},
    {ControlKind::CheckBox, "a check box", std::nullopt},
    {ControlKind::RadioButton, "a radio button", std::nullopt},
};
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kControlKinds); ++i)
            if (kControlKinds[i].kind != static_cast<ControlKind>(i))
                return false;
        return true;
    }(),
    "kControlKinds must follow the order of ControlKind");

constexpr const ControlKindEntry& KindEntry(ControlKind kind) {
    return kControlKinds[static_cast<std::size_t>(kind)];
}

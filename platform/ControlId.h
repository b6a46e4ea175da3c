// SPDX-License-Identifier: MIT
#pragma once
// Control and command IDs. Each window names its own as the members of a class of its own,
// derived from WindowIds (`MainWindowId::Principal`): an ID holds the number its window's
// template was made with and what it names, a control of one kind or a command that no control
// gives (a menu item, a key, a command of the toolkit's). Only the window's class makes its IDs,
// so no ID comes from a number or from another window, and an operation takes only the kinds it
// works on. Underneath, the toolkit works with the numbers.
#include "ControlKinds.h"

#include <compare>
#include <type_traits>

// No control: one that is never addressed (a label, a group box), or a menu separator.
constexpr int kNoId = -1;

template <class Window, ControlKind Kind> class ControlIdOf;
template <class Window> class CommandIdOf;
template <class Window> class CDialogOf;

// Any ID of the window whose ID class is `Window`, whatever it names: what a notification
// carries and what the focus is on. Every typed ID of the window converts to it.
template <class Window> class WindowIds {
public:
    // An ID is one of its window's names, never a number.
    template <class Number>
    requires std::is_arithmetic_v<Number> || std::is_enum_v<Number> WindowIds(Number) {
        static_assert(sizeof(Number) == 0, "an ID is made only by its window's ID class");
    }

    constexpr int Number() const { return m_number; }
    friend constexpr bool operator==(WindowIds, WindowIds) = default;
    friend constexpr auto operator<=>(WindowIds, WindowIds) = default;

    // The window's IDs by what they name, for its ID class to declare them with.
    using Edit = ControlIdOf<Window, ControlKind::Edit>;
    using MultiLineEdit = ControlIdOf<Window, ControlKind::MultiLineEdit>;
    using PushButton = ControlIdOf<Window, ControlKind::PushButton>;
    using DefaultPushButton = ControlIdOf<Window, ControlKind::DefaultPushButton>;
    using ListBox = ControlIdOf<Window, ControlKind::ListBox>;
    using DropDownList = ControlIdOf<Window, ControlKind::DropDownList>;
    using Label = ControlIdOf<Window, ControlKind::Label>;
    using GroupBox = ControlIdOf<Window, ControlKind::GroupBox>;
    using CheckBox = ControlIdOf<Window, ControlKind::CheckBox>;
    using RadioButton = ControlIdOf<Window, ControlKind::RadioButton>;
    using Command = CommandIdOf<Window>;

private:
    template <class, ControlKind> friend class ControlIdOf;
    template <class> friend class CommandIdOf;
    friend class CDialogOf<Window>;

    struct FromNumber {};
    constexpr WindowIds(FromNumber, int number) : m_number(number) {}
    // The ID of the control or command with this number, as the toolkit hands it back.
    static constexpr Window Of(int number) { return Window{WindowIds(FromNumber{}, number)}; }

    int m_number;
};

// A control of the window, of the kind its template builds.
template <class Window, ControlKind Kind> class ControlIdOf : public WindowIds<Window> {
public:
    static constexpr ControlKind kKind = Kind;
    constexpr operator Window() const { return WindowIds<Window>::Of(this->Number()); }

private:
    friend Window;
    constexpr explicit ControlIdOf(int number)
        : WindowIds<Window>(typename WindowIds<Window>::FromNumber{}, number) {}
};

// A command that no control of the window's template gives: a menu item, a key, or one the
// toolkit gives (OK and Cancel by Enter and Escape, help by F1).
template <class Window> class CommandIdOf : public WindowIds<Window> {
public:
    constexpr operator Window() const { return WindowIds<Window>::Of(this->Number()); }

private:
    friend Window;
    constexpr explicit CommandIdOf(int number)
        : WindowIds<Window>(typename WindowIds<Window>::FromNumber{}, number) {}
};

// The number of an ID, as templates and the toolkit hold it.
template <class Window> constexpr int IdNumber(WindowIds<Window> id) {
    return id.Number();
}

// IDs by what an operation takes.
template <class Id, class Window>
concept ControlOf = std::is_base_of_v<WindowIds<Window>, Id> && requires {
    Id::kKind;
};
template <class Id, class Window, ControlKind... Kinds>
concept ControlOfKind = ControlOf<Id, Window> &&((Id::kKind == Kinds) || ...);
// What gives a command: a button, a menu item or a key.
template <class Id, class Window>
concept CommandOf = std::is_same_v<Id, CommandIdOf<Window>> ||
    ControlOfKind<Id, Window, ControlKind::PushButton, ControlKind::DefaultPushButton>;

// An ID as an operation on controls takes it: one of the window's controls of the kinds it
// works on (of any kind when none are named), or any ID of the window as one is handed around (a
// test's table of IDs), whose kind the toolkit checks when the operation runs.
template <class Window, ControlKind... Kinds> class ItemOf {
public:
    ItemOf(Window id) : m_number(id.Number()) {}
    template <class Id> ItemOf(Id id) : m_number(id.Number()) {
        static_assert(std::is_base_of_v<WindowIds<Window>, Id>,
                      "a window names only its own controls");
        static_assert(sizeof...(Kinds) == 0 ? ControlOf<Id, Window>
                                            : ControlOfKind<Id, Window, Kinds...>,
                      "the operation does not take a control of this kind");
    }
    int Number() const { return m_number; }

private:
    int m_number;
};

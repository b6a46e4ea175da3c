// SPDX-License-Identifier: MIT
#pragma once
// Numbers that the windows share with the toolkit: end codes, message box kinds and chooser
// flags, with the values the program's templates and files were made with.

// The answer of a message box: the button the user pressed. OK and Cancel are also the end codes
// of a dialog and the numbers of its commands, which are numbers.
enum MessageAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// What a message box shows: its buttons, its icon and its manner, combined with |. Never an
// answer, nor a number.
enum class MessageStyle : unsigned {
    MB_OK = 0x00,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    // The second button (No) is the default, for a question whose Yes loses something.
    MB_DEFBUTTON2 = 0x100,
    MB_TOPMOST = 0x40000,
};
using enum MessageStyle;

constexpr MessageStyle operator|(MessageStyle a, MessageStyle b) {
    return MessageStyle{static_cast<unsigned>(a) | static_cast<unsigned>(b)};
}
// The part of `style` that `mask` covers: MB_YESNO & (MB_YESNO | MB_YESNOCANCEL) is MB_YESNO.
constexpr MessageStyle operator&(MessageStyle style, MessageStyle mask) {
    return MessageStyle{static_cast<unsigned>(style) & static_cast<unsigned>(mask)};
}

constexpr unsigned OFN_OVERWRITEPROMPT = 0x02;
constexpr unsigned OFN_HIDEREADONLY = 0x04;

// The standard help command that F1 raises.
constexpr int ID_HELP = 57670;

// Show commands for the shell.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

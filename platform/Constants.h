#pragma once
// Numbers that the windows share with the toolkit: end codes, message box kinds and chooser
// flags, with the values the program's templates and files were made with.

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNOCANCEL = 0x03;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
// The second button (No) is the default, for a question whose Yes loses something.
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_TOPMOST = 0x40000;

constexpr unsigned OFN_OVERWRITEPROMPT = 0x02;
constexpr unsigned OFN_HIDEREADONLY = 0x04;

// The standard help command that F1 raises.
constexpr int ID_HELP = 57670;

// Show commands for the shell.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

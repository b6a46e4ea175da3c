#pragma once
// Numbers that the windows share with the toolkit: end codes, message box kinds and chooser
// flags, with the values the program's templates and files were made with.

enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

enum : unsigned {
    MB_OK = 0x00,
    MB_YESNOCANCEL = 0x03,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_TOPMOST = 0x40000,
};

enum : unsigned { OFN_OVERWRITEPROMPT = 0x02, OFN_HIDEREADONLY = 0x04 };

// The standard help command that F1 raises.
constexpr int ID_HELP = 57670;

// Show commands for the shell.
enum : int { SW_HIDE = 0, SW_SHOW = 5 };

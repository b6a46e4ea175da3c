#pragma once
// Every dialog, menu, control and command of the program by name. The numbers are those the
// program's templates were made with; a control's number is unique only within its dialog.
// OK and Cancel (IDOK, IDCANCEL) and the help key's command (ID_HELP) are the toolkit's.

// Dialogs.
constexpr int IDD_MAIN = 102;
constexpr int IDD_ABOUT = 130;
constexpr int IDD_SAVE_RECORD = 137;
constexpr int IDD_RECORD_MANAGER = 139;

// The main window.
constexpr int IDC_TIME = 1000;
constexpr int IDC_RATE = 1001;
constexpr int IDC_PRINCIPAL = 1002;
constexpr int IDC_COMPUTE = 1004;
constexpr int IDC_ZERO_ALL = 1005;
constexpr int IDC_RATE_ENTRY = 1006;
constexpr int IDC_RATE_LIST = 1007;
constexpr int IDC_ADD_RATE = 1008; // "添加到列表", or "确认修改" while an entry is modified
constexpr int IDC_MODIFY_RATE = 1009;
constexpr int IDC_DELETE_RATE = 1010;
constexpr int IDC_ABOUT = 3;
constexpr int IDC_HELP_PAGE = 4;
constexpr int IDC_SUPPORT = 5;

// The main window's menu.
constexpr int ID_EXIT = 32771;
constexpr int ID_OPEN_RECORD = 32772;
constexpr int ID_SAVE_RECORD = 32773;
constexpr int ID_OPEN_RATE_TABLE = 32774;
constexpr int ID_SAVE_RATE_TABLE = 32775;

// The save-record dialog; IDOK is "保存到新文件".
constexpr int IDC_APPEND_RECORD = 3;
constexpr int IDC_RECORD_PRINCIPAL = 1010;
constexpr int IDC_RECORD_RATE = 1011;
constexpr int IDC_RECORD_TIME = 1012;
constexpr int IDC_RECORD_INTEREST = 1013;
constexpr int IDC_INTEREST_DIGITS = 1015;
constexpr int IDC_INTEREST_HINT = 1016;
constexpr int IDC_PRINCIPAL_DIGITS = 1017;
constexpr int IDC_TIME_UNIT = 1018;
constexpr int IDC_TIME_UNIT_HINT = 1019;
constexpr int IDC_PRINCIPAL_HINT = 1020;

// The record manager; its menu's "关闭(&C)" is IDCANCEL.
constexpr int IDC_RECORD_TEXT = 1017;
constexpr int ID_MANAGER_OPEN = 32776;
constexpr int ID_MANAGER_SAVE = 32777;

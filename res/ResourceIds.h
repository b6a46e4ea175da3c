// SPDX-License-Identifier: MIT
#pragma once
// Every dialog, menu, control and command of the program by name. The numbers are those the
// program's templates were made with; a control's number is unique only within its dialog, so
// each window names its controls and commands in a class of its own, by what each one is (an
// edit, a button, a command that no control gives), and its template, operations, data exchange
// and command table take those. OK and Cancel (IDOK, IDCANCEL) and the help key's
// command (ID_HELP) are the toolkit's; a window that answers them names them too.
#include "Constants.h"
#include "ControlId.h"

// Dialogs.
constexpr int IDD_MAIN = 102;
constexpr int IDD_ABOUT = 130;
constexpr int IDD_SAVE_RECORD = 137;
constexpr int IDD_RECORD_MANAGER = 139;
constexpr int IDD_FIND = 143;

// The main window, with its menu.
struct MainWindowId : WindowIds<MainWindowId> {
    static constexpr Command Ok{IDOK};
    static constexpr Command Cancel{IDCANCEL};
    static constexpr Command Help{ID_HELP};
    static constexpr Edit Time{1000};
    static constexpr Edit Rate{1001};
    static constexpr Edit Principal{1002};
    static constexpr DefaultPushButton Compute{1004};
    static constexpr PushButton ZeroAll{1005};
    static constexpr Edit RateEntry{1006};
    static constexpr ListBox RateList{1007};
    static constexpr PushButton AddRate{
        1008}; // "添加到列表", or "确认修改" while an entry is modified
    static constexpr PushButton ModifyRate{1009};
    static constexpr PushButton DeleteRate{1010};
    static constexpr PushButton About{3};
    static constexpr PushButton HelpPage{4};
    static constexpr PushButton Support{5};
    // The menu.
    static constexpr Command Exit{32771};
    static constexpr Command OpenRecord{32772};
    static constexpr Command SaveRecord{32773};
    static constexpr Command OpenRateTable{32774};
    static constexpr Command SaveRateTable{32775};
};

// The About box.
struct AboutId : WindowIds<AboutId> {
    static constexpr DefaultPushButton Ok{IDOK};
    static constexpr Command Cancel{IDCANCEL};
    static constexpr Command Help{ID_HELP};
};

// The save-record dialog; Ok is "保存到新文件".
struct SaveRecordId : WindowIds<SaveRecordId> {
    static constexpr DefaultPushButton Ok{IDOK};
    static constexpr PushButton Cancel{IDCANCEL};
    static constexpr Command Help{ID_HELP};
    static constexpr PushButton AppendRecord{3};
    static constexpr Edit Principal{1010};
    static constexpr Edit Rate{1011};
    static constexpr Edit Time{1012};
    static constexpr Edit Interest{1013};
    static constexpr Label InterestDigits{1015};
    static constexpr Label InterestHint{1016};
    static constexpr Label PrincipalDigits{1017};
    static constexpr DropDownList TimeUnit{1018};
    static constexpr Label TimeUnitHint{1019};
    static constexpr Label PrincipalHint{1020};
};

// The record manager; its menu's "关闭(&C)" is Cancel.
struct RecordManagerId : WindowIds<RecordManagerId> {
    static constexpr Command Ok{IDOK};
    static constexpr Command Cancel{IDCANCEL};
    static constexpr Command Help{ID_HELP};
    static constexpr MultiLineEdit Text{1017};
    // The menu.
    static constexpr Command Open{32776};
    static constexpr Command Save{32777};
    // Keys without a menu item: Ctrl+F and F3.
    static constexpr Command Find{32778};
    static constexpr Command FindNext{32779};
};

// The record manager's find box; Ok is "查找下一个".
struct FindId : WindowIds<FindId> {
    static constexpr DefaultPushButton Ok{IDOK};
    static constexpr PushButton Cancel{IDCANCEL};
    static constexpr Command Help{ID_HELP};
    static constexpr Edit What{1100};
    static constexpr CheckBox MatchCase{1101};
    static constexpr RadioButton Up{1102};
    static constexpr RadioButton Down{1103};
};

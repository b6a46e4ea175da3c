#pragma once
// Every dialog, menu, control and command of the program by name. The numbers are those the
// program's templates were made with; a control's number is unique only within its dialog, so
// each window names its controls and commands in an enum of its own, which its operations,
// data exchange and command table take. OK and Cancel (IDOK, IDCANCEL) and the help key's
// command (ID_HELP) are the toolkit's; a window that answers them names them too.
#include "Constants.h"

// Dialogs.
constexpr int IDD_MAIN = 102;
constexpr int IDD_ABOUT = 130;
constexpr int IDD_SAVE_RECORD = 137;
constexpr int IDD_RECORD_MANAGER = 139;
constexpr int IDD_FIND = 143;

// The main window, with its menu.
enum class MainWindowId {
    Ok = IDOK,
    Cancel = IDCANCEL,
    Help = ID_HELP,
    Time = 1000,
    Rate = 1001,
    Principal = 1002,
    Compute = 1004,
    ZeroAll = 1005,
    RateEntry = 1006,
    RateList = 1007,
    AddRate = 1008, // "添加到列表", or "确认修改" while an entry is modified
    ModifyRate = 1009,
    DeleteRate = 1010,
    About = 3,
    HelpPage = 4,
    Support = 5,
    // The menu.
    Exit = 32771,
    OpenRecord = 32772,
    SaveRecord = 32773,
    OpenRateTable = 32774,
    SaveRateTable = 32775,
};

// The About box.
enum class AboutId {
    Ok = IDOK,
    Cancel = IDCANCEL,
    Help = ID_HELP,
};

// The save-record dialog; Ok is "保存到新文件".
enum class SaveRecordId {
    Ok = IDOK,
    Cancel = IDCANCEL,
    Help = ID_HELP,
    AppendRecord = 3,
    Principal = 1010,
    Rate = 1011,
    Time = 1012,
    Interest = 1013,
    InterestDigits = 1015,
    InterestHint = 1016,
    PrincipalDigits = 1017,
    TimeUnit = 1018,
    TimeUnitHint = 1019,
    PrincipalHint = 1020,
};

// The record manager; its menu's "关闭(&C)" is Cancel.
enum class RecordManagerId {
    Ok = IDOK,
    Cancel = IDCANCEL,
    Help = ID_HELP,
    Text = 1017,
    // The menu.
    Open = 32776,
    Save = 32777,
    // Keys without a menu item: Ctrl+F and F3.
    Find = 32778,
    FindNext = 32779,
};

// The record manager's find box; Ok is "查找下一个".
enum class FindId {
    Ok = IDOK,
    Cancel = IDCANCEL,
    Help = ID_HELP,
    What = 1100,
    MatchCase = 1101,
    Up = 1102,
    Down = 1103,
};

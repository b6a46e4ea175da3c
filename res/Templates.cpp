/*
 * Constant tables lay out the program's five dialogs and two menus: captions, font, size, and a
 * row for each control with its position and style. Each template is typed by its window's ID
 * class, and its rows and shortcuts take their IDs from that class, so the window's code reaches a
 * control by the same name. Rows that begin with a ControlKind have no ID and are fixed text or
 * frames. The menus are local to this unit and leave it only through the pointers in the dialog
 * templates. The extern declarations in Resource.h give the const templates external linkage;
 * without them each would be private to this unit.
 */
#include "Resource.h"

#include "Constants.h"

namespace {

using K = ControlKind;

// An ampersand marks the next letter as the item's access key, so the letters must differ within a
// menu. S belongs to saving a record here, which is why saving the rate table answers to B.
const MenuTemplateOf<MainWindowId> kMainMenu = {
    // 129
    "文件(&F)",
    {
        {MainWindowId::OpenRecord, "打开利息记录(&O)"},
        {MainWindowId::SaveRecord, "利息信息另存为(&S)"},
        {},
        {MainWindowId::OpenRateTable, "打开利率表(&L)"},
        {MainWindowId::SaveRateTable, "利率表另存为(&B)"},
        {},
        {MainWindowId::Exit, "退出(&X)"},
    },
};

// Open and Save are also bound to keys in kRecordManagerDialog, so a changed command must be
// changed in both tables.
const MenuTemplateOf<RecordManagerId> kRecordManagerMenu = {
    // 142
    "文件(&F)",
    {
        {RecordManagerId::Open, "打开(&O)"},
        {RecordManagerId::Save, "保存(&S)"},
        {},
        {RecordManagerId::Cancel, "关闭(&C)"},
    },
};

} // namespace

// A row's four numbers are x, y, width and height, in the dialog's own units. The input row shows
// the spacing: the principal edit ends at 38 + 83 = 121, the "×" spans 124 to 133, and the rate
// edit starts at 136. Moving one means moving its neighbours and the label above. Edits and lists
// have no caption, so the string after the style names them.
const DialogTemplateOf<MainWindowId> kMainDialog = {
    IDD_MAIN,
    "Corvel V1.0",
    "宋体",
    11,
    366,
    197,
    &kMainMenu,
    true,
    {
        {MainWindowId::Principal, "", 38, 110, 83, 17, kCentered, "本金"},
        {MainWindowId::Rate, "", 136, 110, 83, 17, kCentered, "利率"},
        {MainWindowId::Time, "", 235, 110, 83, 17, kCentered, "时间"},
        {MainWindowId::Compute, "计算利息", 140, 134, 74, 19},
        {MainWindowId::ZeroAll, "全部置零", 42, 134, 73, 18},
        {MainWindowId::HelpPage, "使用帮助", 239, 134, 74, 19},
        {MainWindowId::RateEntry, "", 33, 28, 84, 19, kCentered | kAutoHScroll, "输入预设利率"},
        {MainWindowId::AddRate, "添加到列表", 39, 51, 70, 20},
        {MainWindowId::RateList, "", 142, 22, 125, 50, kVScroll, "预设利率列表"},
        {MainWindowId::ModifyRate, "修改内容", 274, 23, 63, 19},
        {MainWindowId::DeleteRate, "删除条目", 274, 50, 63, 19},
        {MainWindowId::Support, "技术支持", 7, 174, 39, 15},
        {MainWindowId::About, "关于程序", 320, 174, 39, 15},
        {K::GroupBox, "预设利率", 21, 12, 325, 65},
        {K::Label, "×", 223, 114, 9, 8},
        {K::Label, "×", 124, 114, 9, 8},
        {K::GroupBox, "计算操作", 21, 84, 325, 83},
        {K::Label, "本金：", 73, 97, 24, 8},
        {K::Label, "利率：", 170, 97, 24, 8},
        {K::Label, "时间：", 269, 97, 24, 8},
    },
};

// The maker's copyright line and developer's name are build settings.
const DialogTemplateOf<AboutId> kAboutDialog = {
    IDD_ABOUT,
    "关于 Corvel",
    "宋体",
    9,
    187,
    98,
    nullptr,
    false,
    {
        {AboutId::Ok, "确定", 130, 7, 50, 14},
        {K::Label, "版本：1.0\n\n" CORVEL_COPYRIGHT "\n\n开发者：" CORVEL_DEVELOPER, 17, 29, 165,
         52},
    },
};

// Rate and time are read-only, while principal and interest stay editable so that the user can
// insert commas, as the hints say. The hints' arrows depend on position: the principal hint ends
// at 9 + 18 = 27, just above its edit at 29, and the interest hint starts at 150, just below an
// edit ending at 148. The time unit hint starts hidden. Digit counts and hints have IDs, unlike
// the plain labels, so code can change them.
const DialogTemplateOf<SaveRecordId> kSaveRecordDialog = {
    IDD_SAVE_RECORD,
    "另存为利息信息",
    "宋体",
    11,
    255,
    205,
    nullptr,
    false,
    {
        {SaveRecordId::Ok, "保存到新文件", 6, 184, 66, 14},
        {SaveRecordId::Cancel, "取消", 198, 184, 50, 14},
        {SaveRecordId::Principal, "", 54, 29, 150, 17, kCentered | kAutoHScroll, "本金"},
        {SaveRecordId::Rate, "", 54, 63, 150, 17, kCentered | kReadOnly | kAutoHScroll, "利率"},
        {SaveRecordId::Time, "", 54, 97, 150, 17, kCentered | kReadOnly | kAutoHScroll, "时间"},
        {SaveRecordId::Interest, "", 54, 131, 150, 17, kCentered | kAutoHScroll, "利息"},
        {K::Label, "本金：", 26, 33, 24, 8, kCentered},
        {K::Label, "利率：", 26, 68, 24, 8, kCentered},
        {K::Label, "时间：", 26, 102, 24, 8, kCentered},
        {K::Label, "利息：", 26, 136, 24, 8, kCentered},
        {SaveRecordId::InterestDigits, "共 10 位数", 208, 133, 44, 8},
        {SaveRecordId::InterestHint, "↑\n可以根据需要在这里添加逗号", 77, 150, 104, 18, kCentered},
        {SaveRecordId::AppendRecord, "追加到现有文件", 102, 184, 66, 14},
        {SaveRecordId::TimeUnit, "", 207, 99, 40, 30, kVScroll, "时间单位"},
        {SaveRecordId::TimeUnitHint, "请选择时间单位\n↓", 200, 82, 53, 19, kCentered | kHidden},
        {SaveRecordId::PrincipalDigits, "共 10 位数", 208, 30, 44, 8},
        {SaveRecordId::PrincipalHint, "可以根据需要在这里添加逗号\n↓", 77, 9, 104, 18, kCentered},
    },
};

// The edit covers the full width of 345, so the window has no room for buttons and its commands
// come from the menu and the shortcut list.
const DialogTemplateOf<RecordManagerId> kRecordManagerDialog = {
    IDD_RECORD_MANAGER,
    "利息记录管理器",
    "宋体",
    11,
    345,
    241,
    &kRecordManagerMenu,
    false,
    {
        {RecordManagerId::Text, "", 0, 0, 345, 240, kVScroll, "利息记录"},
    },
    {
        {"Ctrl+O", RecordManagerId::Open},
        {"Ctrl+S", RecordManagerId::Save},
        {"Ctrl+F", RecordManagerId::Find},
        {"F3", RecordManagerId::FindNext},
    },
};

// Down starts checked, so a direction is set before the user picks one. Both radio buttons lie
// inside the group box, which spans x 90 to 182 and y 26 to 58.
const DialogTemplateOf<FindId> kFindDialog = {
    IDD_FIND,
    "查找",
    "宋体",
    9,
    252,
    64,
    nullptr,
    false,
    {
        {K::Label, "查找内容：", 6, 9, 44, 8},
        {FindId::What, "", 52, 7, 130, 13, kAutoHScroll, "查找内容"},
        {FindId::MatchCase, "区分大小写(&C)", 6, 44, 76, 12},
        {K::GroupBox, "方向", 90, 26, 92, 32},
        {FindId::Up, "向上(&U)", 96, 40, 40, 12},
        {FindId::Down, "向下(&D)", 138, 40, 40, 12, kChecked},
        {FindId::Ok, "查找下一个(&F)", 188, 6, 58, 14},
        {FindId::Cancel, "取消", 188, 24, 58, 14},
    },
};

// The toolkit's build compiles the icon into the program under this name.
const char* const kProgramIconPath = ":/corvel.png";

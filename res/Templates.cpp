#include "Resource.h"

#include "Constants.h"

namespace {

using K = ControlKind;

const MenuTemplate kMainMenu = {
    // 129
    "文件(&F)",
    {
        {IdNumber(MainWindowId::OpenRecord), "打开利息记录(&O)"},
        {IdNumber(MainWindowId::SaveRecord), "利息信息另存为(&S)"},
        {kNoId},
        {IdNumber(MainWindowId::OpenRateTable), "打开利率表(&L)"},
        {IdNumber(MainWindowId::SaveRateTable), "利率表另存为(&B)"},
        {kNoId},
        {IdNumber(MainWindowId::Exit), "退出(&X)"},
    },
};

const MenuTemplate kRecordManagerMenu = {
    // 142
    "文件(&F)",
    {
        {IdNumber(RecordManagerId::Open), "打开(&O)"},
        {IdNumber(RecordManagerId::Save), "保存(&S)"},
        {kNoId},
        {IdNumber(RecordManagerId::Cancel), "关闭(&C)"},
    },
};

} // namespace

const DialogTemplate kMainDialog = {
    IDD_MAIN,
    "Corvel V1.0",
    "宋体",
    11,
    366,
    197,
    &kMainMenu,
    true,
    {
        {IdNumber(MainWindowId::Principal), K::Edit, "", 38, 110, 83, 17, kCentered, "本金"},
        {IdNumber(MainWindowId::Rate), K::Edit, "", 136, 110, 83, 17, kCentered, "利率"},
        {IdNumber(MainWindowId::Time), K::Edit, "", 235, 110, 83, 17, kCentered, "时间"},
        {IdNumber(MainWindowId::Compute), K::DefaultPushButton, "计算利息", 140, 134, 74, 19},
        {IdNumber(MainWindowId::ZeroAll), K::PushButton, "全部置零", 42, 134, 73, 18},
        {IdNumber(MainWindowId::HelpPage), K::PushButton, "使用帮助", 239, 134, 74, 19},
        {IdNumber(MainWindowId::RateEntry), K::Edit, "", 33, 28, 84, 19, kCentered | kAutoHScroll,
         "输入预设利率"},
        {IdNumber(MainWindowId::AddRate), K::PushButton, "添加到列表", 39, 51, 70, 20},
        {IdNumber(MainWindowId::RateList), K::ListBox, "", 142, 22, 125, 50, kVScroll,
         "预设利率列表"},
        {IdNumber(MainWindowId::ModifyRate), K::PushButton, "修改内容", 274, 23, 63, 19},
        {IdNumber(MainWindowId::DeleteRate), K::PushButton, "删除条目", 274, 50, 63, 19},
        {IdNumber(MainWindowId::Support), K::PushButton, "技术支持", 7, 174, 39, 15},
        {IdNumber(MainWindowId::About), K::PushButton, "关于程序", 320, 174, 39, 15},
        {kNoId, K::GroupBox, "预设利率", 21, 12, 325, 65},
        {kNoId, K::Label, "×", 223, 114, 9, 8},
        {kNoId, K::Label, "×", 124, 114, 9, 8},
        {kNoId, K::GroupBox, "计算操作", 21, 84, 325, 83},
        {kNoId, K::Label, "本金：", 73, 97, 24, 8},
        {kNoId, K::Label, "利率：", 170, 97, 24, 8},
        {kNoId, K::Label, "时间：", 269, 97, 24, 8},
    },
};

// The maker's copyright line and developer's name are build settings.
const DialogTemplate kAboutDialog = {
    IDD_ABOUT,
    "关于 Corvel",
    "宋体",
    9,
    187,
    98,
    nullptr,
    false,
    {
        {IdNumber(AboutId::Ok), K::DefaultPushButton, "确定", 130, 7, 50, 14},
        {kNoId, K::Label, "版本：1.0\n\n" CORVEL_COPYRIGHT "\n\n开发者：" CORVEL_DEVELOPER, 17, 29,
         165, 52},
    },
};

const DialogTemplate kSaveRecordDialog = {
    IDD_SAVE_RECORD,
    "另存为利息信息",
    "宋体",
    11,
    255,
    205,
    nullptr,
    false,
    {
        {IdNumber(SaveRecordId::Ok), K::DefaultPushButton, "保存到新文件", 6, 184, 66, 14},
        {IdNumber(SaveRecordId::Cancel), K::PushButton, "取消", 198, 184, 50, 14},
        {IdNumber(SaveRecordId::Principal), K::Edit, "", 54, 29, 150, 17, kCentered | kAutoHScroll,
         "本金"},
        {IdNumber(SaveRecordId::Rate), K::Edit, "", 54, 63, 150, 17,
         kCentered | kReadOnly | kAutoHScroll, "利率"},
        {IdNumber(SaveRecordId::Time), K::Edit, "", 54, 97, 150, 17,
         kCentered | kReadOnly | kAutoHScroll, "时间"},
        {IdNumber(SaveRecordId::Interest), K::Edit, "", 54, 131, 150, 17, kCentered | kAutoHScroll,
         "利息"},
        {kNoId, K::Label, "本金：", 26, 33, 24, 8, kCentered},
        {kNoId, K::Label, "利率：", 26, 68, 24, 8, kCentered},
        {kNoId, K::Label, "时间：", 26, 102, 24, 8, kCentered},
        {kNoId, K::Label, "利息：", 26, 136, 24, 8, kCentered},
        {IdNumber(SaveRecordId::InterestDigits), K::Label, "共 10 位数", 208, 133, 44, 8},
        {IdNumber(SaveRecordId::InterestHint), K::Label, "↑\n可以根据需要在这里添加逗号", 77, 150,
         104, 18, kCentered},
        {IdNumber(SaveRecordId::AppendRecord), K::PushButton, "追加到现有文件", 102, 184, 66, 14},
        {IdNumber(SaveRecordId::TimeUnit), K::DropDownList, "", 207, 99, 40, 30, kVScroll,
         "时间单位"},
        {IdNumber(SaveRecordId::TimeUnitHint), K::Label, "请选择时间单位\n↓", 200, 82, 53, 19,
         kCentered | kHidden},
        {IdNumber(SaveRecordId::PrincipalDigits), K::Label, "共 10 位数", 208, 30, 44, 8},
        {IdNumber(SaveRecordId::PrincipalHint), K::Label, "可以根据需要在这里添加逗号\n↓", 77, 9,
         104, 18, kCentered},
    },
};

const DialogTemplate kRecordManagerDialog = {
    IDD_RECORD_MANAGER,
    "利息记录管理器",
    "宋体",
    11,
    345,
    241,
    &kRecordManagerMenu,
    false,
    {
        {IdNumber(RecordManagerId::Text), K::MultiLineEdit, "", 0, 0, 345, 240, kVScroll,
         "利息记录"},
    },
    {
        {"Ctrl+O", IdNumber(RecordManagerId::Open)},
        {"Ctrl+S", IdNumber(RecordManagerId::Save)},
        {"Ctrl+F", IdNumber(RecordManagerId::Find)},
        {"F3", IdNumber(RecordManagerId::FindNext)},
    },
};

const DialogTemplate kFindDialog = {
    IDD_FIND,
    "查找",
    "宋体",
    9,
    252,
    64,
    nullptr,
    false,
    {
        {kNoId, K::Label, "查找内容：", 6, 9, 44, 8},
        {IdNumber(FindId::What), K::Edit, "", 52, 7, 130, 13, kAutoHScroll, "查找内容"},
        {IdNumber(FindId::MatchCase), K::CheckBox, "区分大小写(&C)", 6, 44, 76, 12},
        {kNoId, K::GroupBox, "方向", 90, 26, 92, 32},
        {IdNumber(FindId::Up), K::RadioButton, "向上(&U)", 96, 40, 40, 12},
        {IdNumber(FindId::Down), K::RadioButton, "向下(&D)", 138, 40, 40, 12, kChecked},
        {IdNumber(FindId::Ok), K::DefaultPushButton, "查找下一个(&F)", 188, 6, 58, 14},
        {IdNumber(FindId::Cancel), K::PushButton, "取消", 188, 24, 58, 14},
    },
};

// The toolkit's build compiles the icon into the program under this name.
const char* const kProgramIconPath = ":/corvel.png";

#include "Resource.h"

#include <QtGlobal>

// The icon is compiled into this library; the templates are what every window pulls in, so
// the icon comes registered with them.
static const int kIconsRegistered = [] {
    Q_INIT_RESOURCE(corvel_icons);
    return 0;
}();

namespace {

using K = ControlKind;

const MenuTemplate kMainMenu = {
    // 129
    "文件(&F)",
    {
        {32772, "打开利息记录(&O)"},
        {32773, "利息信息另存为(&S)"},
        {kNoId},
        {32774, "打开利率表(&L)"},
        {32775, "利率表另存为(&B)"},
        {kNoId},
        {32771, "退出(&X)"},
    },
};

const MenuTemplate kRecordManagerMenu = {
    // 142
    "文件(&F)",
    {
        {32776, "打开(&O)"},
        {32777, "保存(&S)"},
        {kNoId},
        {2, "关闭(&C)"},
    },
};

} // namespace

const DialogTemplate kMainDialog = {
    102,
    "Corvel V1.0",
    "宋体",
    11,
    366,
    197,
    &kMainMenu,
    true,
    {
        {1002, K::Edit, "", 38, 110, 83, 17, kCentered, "本金"},
        {1001, K::Edit, "", 136, 110, 83, 17, kCentered, "利率"},
        {1000, K::Edit, "", 235, 110, 83, 17, kCentered, "时间"},
        {1004, K::DefaultPushButton, "计算利息", 140, 134, 74, 19},
        {1005, K::PushButton, "全部置零", 42, 134, 73, 18},
        {4, K::PushButton, "使用帮助", 239, 134, 74, 19},
        {1006, K::Edit, "", 33, 28, 84, 19, kCentered | kAutoHScroll, "输入预设利率"},
        {1008, K::PushButton, "添加到列表", 39, 51, 70, 20},
        {1007, K::ListBox, "", 142, 22, 125, 50, kVScroll, "预设利率列表"},
        {1009, K::PushButton, "修改内容", 274, 23, 63, 19},
        {1010, K::PushButton, "删除条目", 274, 50, 63, 19},
        {5, K::PushButton, "技术支持", 7, 174, 39, 15},
        {3, K::PushButton, "关于程序", 320, 174, 39, 15},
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
    130,
    "关于 Corvel",
    "宋体",
    9,
    187,
    98,
    nullptr,
    false,
    {
        {1, K::DefaultPushButton, "确定", 130, 7, 50, 14},
        {kNoId, K::Label, "版本：1.0\n\n" CORVEL_COPYRIGHT "\n\n开发者：" CORVEL_DEVELOPER, 17, 29,
         165, 52},
    },
};

const DialogTemplate kSaveRecordDialog = {
    137,
    "另存为利息信息",
    "宋体",
    11,
    255,
    205,
    nullptr,
    false,
    {
        {1, K::DefaultPushButton, "保存到新文件", 6, 184, 66, 14},
        {2, K::PushButton, "取消", 198, 184, 50, 14},
        {1010, K::Edit, "", 54, 29, 150, 17, kCentered | kAutoHScroll, "本金"},
        {1011, K::Edit, "", 54, 63, 150, 17, kCentered | kReadOnly | kAutoHScroll, "利率"},
        {1012, K::Edit, "", 54, 97, 150, 17, kCentered | kReadOnly | kAutoHScroll, "时间"},
        {1013, K::Edit, "", 54, 131, 150, 17, kCentered | kAutoHScroll, "利息"},
        {kNoId, K::Label, "本金：", 26, 33, 24, 8, kCentered},
        {kNoId, K::Label, "利率：", 26, 68, 24, 8, kCentered},
        {kNoId, K::Label, "时间：", 26, 102, 24, 8, kCentered},
        {kNoId, K::Label, "利息：", 26, 136, 24, 8, kCentered},
        {1015, K::Label, "共 10 位数", 208, 133, 44, 8},
        {1016, K::Label, "↑\n可以根据需要在这里添加逗号", 77, 150, 104, 18, kCentered},
        {3, K::PushButton, "追加到现有文件", 102, 184, 66, 14},
        {1018, K::DropDownList, "", 207, 99, 40, 30, kVScroll, "时间单位"},
        {1019, K::Label, "请选择时间单位\n↓", 200, 82, 53, 19, kCentered | kHidden},
        {1017, K::Label, "共 10 位数", 208, 30, 44, 8},
        {1020, K::Label, "可以根据需要在这里添加逗号\n↓", 77, 9, 104, 18, kCentered},
    },
};

const DialogTemplate kRecordManagerDialog = {
    139,
    "利息记录管理器",
    "宋体",
    11,
    345,
    241,
    &kRecordManagerMenu,
    false,
    {
        {1017, K::Edit, "", 0, 0, 345, 240, kMultiLine | kVScroll, "利息记录"},
    },
};

const char* const kProgramIconPath = ":/corvel.png";

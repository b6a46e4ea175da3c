// SPDX-License-Identifier: MIT
// The find box's template and words.
#include "Resource.h"
#include "Texts.h"

#include "Constants.h"

namespace {

using K = ControlKind;

} // namespace

// Only Down carries kChecked, so the box starts with the downward direction chosen. Both radio
// buttons lie inside the group box: it spans 90 to 182 across, they span 96 to 178.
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

namespace Texts {

// The text goes between the quotes unchanged, line breaks included.
GbkText TextNotFound(const GbkText& text) {
    return "找不到“"_gbk + text + "”"_gbk;
}

} // namespace Texts

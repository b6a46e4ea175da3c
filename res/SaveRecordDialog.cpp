// SPDX-License-Identifier: MIT
// The save-record dialog's template and words (Texts.h lists them).
#include "Resource.h"
#include "Texts.h"

#include "Constants.h"
#include "Phrases.h"

namespace {

using K = ControlKind;

} // namespace

// Principal and Interest can be edited so that the user can add commas, as their hints say, while
// Rate and Time are read-only. TimeUnitHint starts hidden, unlike the other two hints. Each edit's
// label, digit count or unit list is placed by its own coordinates: Time at 97, its label at 102
// and TimeUnit at 99 form one row, so they must be moved together.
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

namespace Texts {

using namespace Phrases;

// TimeUnit's row in the template marks no unit as chosen, which is the state this message
// describes.
const GbkText& UnitMissing() {
    return "您还未选择时间单位，请选择时间单位"_gbk;
}

const GbkText& SaveRecordTitle() {
    return "保存利息信息"_gbk;
}

GbkText SavedTo(const GbkText& name) {
    return "已保存到“"_gbk + name + "”文件中"_gbk;
}

const GbkText& SavedCaption() {
    return "存储完成"_gbk;
}

// The counterpart of saving to a new file: appending needs a file that is already there.
const GbkText& AppendOnlyToExisting() {
    return "必须选择一个已存在的文件才能进行追加。"_gbk;
}

const GbkText& AppendRecordTitle() {
    return "追加利息信息"_gbk;
}

// The ampersand marks A as the access key and is not shown as a character.
const GbkText& AppendButton() {
    return "追加(&A)"_gbk;
}

GbkText AppendedTo(const GbkText& name) {
    return "已追加到“"_gbk + name + "”文件中"_gbk;
}

const GbkText& AppendedCaption() {
    return "追加完成"_gbk;
}

// The same sentence as the record manager's, but counted from the user's choice of file instead of
// from opening it, and ending with this record as what the file now holds.
GbkText RecordChangedAfterChoiceSaved(const GbkText& name, const std::filesystem::path& aside) {
    return RecordKeptAside(name, "在您选择后"_gbk, aside, "这次的利息信息"_gbk);
}

} // namespace Texts

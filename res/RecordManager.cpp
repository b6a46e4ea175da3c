// SPDX-License-Identifier: MIT
// The record manager's template, menu and words (Texts.h lists them).
#include "Resource.h"
#include "Texts.h"

#include "Constants.h"
#include "Phrases.h"

namespace {

using K = ControlKind;

// The closing item gives IDCANCEL, the toolkit's own cancel command, so choosing it and cancelling
// the window reach the same command.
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

// Find and FindNext have no menu item, so the key list is the only place in this template that
// gives them.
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

namespace Texts {

using namespace Phrases;

// Differs from the modified caption only by the asterisk after the name; keep the two endings
// alike.
GbkText ManagerCaption(const GbkText& name) {
    return name + " - 利息记录管理器"_gbk;
}

GbkText ManagerModifiedCaption(const GbkText& name) {
    return name + "* - 利息记录管理器"_gbk;
}

// Supplies the moment and the saved content; RecordKeptAside joins them with the name, which it
// uses twice.
GbkText RecordChangedElsewhereSaved(const GbkText& name, const std::filesystem::path& aside) {
    return RecordKeptAside(name, "在打开后"_gbk, aside, "您刚才保存的内容"_gbk);
}

const GbkText& SaveChangesQuestion() {
    return "当前内容尚未保存，是否要保存？"_gbk;
}

// `first` is quoted as the first such character, so the question makes sense only when `count` is
// at least 1.
GbkText LackedCharactersQuestion(std::size_t count, const GbkText& first) {
    return "当前内容中有 "_gbk + Number(count) + " 个字符不在 GBK 字符集中（第一个是“"_gbk + first +
           "”），保存后将以 GB18030 编码写入，只认 GBK 的程序可能无法读取该文件。是否仍要保存？"_gbk;
}

} // namespace Texts

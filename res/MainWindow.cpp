// SPDX-License-Identifier: MIT
// The main window's template, menu and words (Texts.h lists them).
#include "Resource.h"
#include "Texts.h"

#include "Constants.h"
#include "File.h"
#include "Phrases.h"

namespace {

using K = ControlKind;

// Defined ahead of kMainDialog because that template stores its address. The two empty rows divide
// the record commands, the rate table commands and Exit into groups.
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

} // namespace

// The rows lay out the sum as it is read: Principal ends at 38 + 83 = 121 and Rate starts at 136,
// so the "×" at 124 falls between them; the one at 223 likewise sits between Rate's end at 219 and
// Time's start at 235. Moving an edit means moving its "×" and its label too.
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

namespace Texts {

namespace {

using namespace Phrases;

// `why` must lead straight into SavedAs, which begins with "已另存为", so it ends in a comma or in the
// words for the version that was saved. The closing line break lets callers join several of these
// sentences without adding a separator.
GbkText ListKeptAside(const GbkText& why, const std::filesystem::path& aside) {
    return why + SavedAs(aside) + "\n"_gbk;
}

} // namespace

// Returning a reference requires the literal to yield a GbkText that outlives the call; the other
// functions here that return a reference rest on the same rule.
const GbkText& RatePlaceholder() {
    return "请按 0.1 格式输入利率"_gbk;
}

// The same words as AddRate's caption in kMainDialog; change both together, or the button reads
// differently once this caption is put on it.
const GbkText& AddCaption() {
    return "添加到列表"_gbk;
}

const GbkText& ConfirmCaption() {
    return "确认修改"_gbk;
}

const GbkText& InterestCaption() {
    return "计算利息"_gbk;
}

// The label arrives fully worded: "12" with "共 2 位数" gives "利息：12，共 2 位数".
GbkText InterestResult(const GbkText& interest, const GbkText& digitLabel) {
    return "利息："_gbk + interest + "，"_gbk + digitLabel;
}

const GbkText& AlreadyZero() {
    return "当前所有输入框都已经为零，无需再置零"_gbk;
}

const GbkText& HelpFailed() {
    return "启动帮助失败。"_gbk;
}

const GbkText& SupportCaption() {
    return "技术支持信息"_gbk;
}

// The contact details are build settings in UTF-8, so they are converted before being joined to
// the GBK words.
GbkText SupportInformation() {
    return "Bug 反馈QQ："_gbk + GbkText::FromUtf8(CORVEL_SUPPORT_QQ) + "\n"_gbk +
           "Bug 反馈邮箱："_gbk + GbkText::FromUtf8(CORVEL_SUPPORT_EMAIL);
}

const GbkText& NothingTyped() {
    return "请输入数据！"_gbk;
}

const GbkText& ModifiedDone() {
    return "修改成功！"_gbk;
}

// One message answers both cases, nothing selected and an empty list, so a caller need not tell
// them apart.
const GbkText& NoSelectionWarning() {
    return "无法进行此操作！\n您未选中列表项或列表为空"_gbk;
}

const GbkText& AlreadyEditing() {
    return "当前已有内容正在编辑中。\n请确认修改后再编辑其它条目。"_gbk;
}

const GbkText& DeletingEdited() {
    return "此条目正在编辑中无法进行删除！"_gbk;
}

const GbkText& RateListEmpty() {
    return "当前利率表为空，无法使用此功能"_gbk;
}

const GbkText& RateTableFilterDescription() {
    return "利率表文件（.lilv）"_gbk;
}

const GbkText& SaveRateTableTitle() {
    return "利率表另存为"_gbk;
}

const GbkText& OpenRateTableTitle() {
    return "打开利率表"_gbk;
}

// A table "a.lilv" with 3 entries gives "是否用“a.lilv”中的 3 个条目替换预设利率列表？". A count of 0 gets no
// wording of its own.
GbkText ReplaceListQuestion(const GbkText& table, std::size_t count) {
    return "是否用“"_gbk + table + "”中的 "_gbk + Number(count) + " 个条目替换预设利率列表？"_gbk;
}

// Here `count` covers only what was read before the error, and the wording says so.
GbkText ReplaceListWithEntriesReadQuestion(const GbkText& table, std::size_t count) {
    return "是否用“"_gbk + table + "”中出错前读出的 "_gbk + Number(count) +
           " 个条目替换预设利率列表？"_gbk;
}

GbkText ListAlteredKeptAside(const std::filesystem::path& aside) {
    return ListKeptAside("原有的利率列表文件中有本程序不能原样保存的内容，"_gbk, aside);
}

GbkText ListExtraBytesKeptAside(const std::filesystem::path& aside) {
    return ListKeptAside("原有的利率列表文件末尾有多余的内容，"_gbk, aside);
}

GbkText ListUnreadKeptAside(const std::filesystem::path& aside) {
    return ListKeptAside("原有的利率列表文件未能完整读取，"_gbk, aside);
}

// The first part ends in "修改后的版本", which makes the other writer's version, not this program's, the
// one that SavedAs says was saved.
GbkText ListChangedElsewhereKeptAside(const std::filesystem::path& aside) {
    return ListKeptAside(
        "利率列表文件在本程序运行期间已被"_gbk + SomeoneElse() + "修改，修改后的版本"_gbk, aside);
}

// `keptAside` already ends in a line break, so none is added here.
GbkText KeptAtSessionEnd(const GbkText& keptAside) {
    return "上次会话结束（注销、关机或程序被终止）时：\n"_gbk + keptAside;
}

// Builds one line for each recovered save, in the order given, and adds the heading only if there
// was at least one.
GbkText InterruptedSaves(const std::vector<RecoveredSave>& recovered) {
    GbkText sentences;
    for (const RecoveredSave& save : recovered) {
        const GbkText file = DisplayName(FullPathOf(save.file));
        switch (save.what) {
        case RecoveredSave::What::undone:
            sentences += "保存“"_gbk + file + "”时程序被中断，已恢复为保存前的内容。\n"_gbk;
            break;
        case RecoveredSave::What::cutBack:
            sentences += "追加到“"_gbk + file + "”时程序被中断，已恢复为追加前的内容。\n"_gbk;
            break;
        // `keptAs` is read only in this case and the next; the two cases above restored the file
        // in place and name no copy.
        case RecoveredSave::What::keptAside:
            sentences += "保存“"_gbk + file + "”时程序被中断，它原有的版本"_gbk +
                         SavedAs(save.keptAs) + "\n"_gbk;
            break;
        // The file keeps its later changes here, and it is the content from before the
        // interruption that goes to `keptAs`.
        case RecoveredSave::What::changedSince:
            sentences += "保存“"_gbk + file +
                         "”时程序被中断，此后该文件已被修改，因此未予恢复；中断前的内容"_gbk +
                         SavedAs(save.keptAs) + "\n"_gbk;
            break;
        }
    }
    // Returning early keeps the heading from standing alone, and keeps size() - 1 below from
    // wrapping round at zero.
    if (sentences.empty())
        return sentences;
    // Drops only the last line break; those between sentences stay.
    return "上次运行时有保存未能完成：\n"_gbk + sentences.substr(0, sentences.size() - 1);
}

// The note's file name is spelled out in these words and in the next function's, so renaming the
// note means changing both.
GbkText NoteTooLargeSetAside(const std::filesystem::path& aside) {
    return ListKeptAside("记录另存文件的“KeptAside.note”大于本程序所写的大小，未予读取，"_gbk,
                         aside);
}

GbkText NoteUnreadableSetAside(const std::filesystem::path& aside) {
    return ListKeptAside("记录另存文件的“KeptAside.note”不是本程序所写的格式，未予读取，"_gbk,
                         aside);
}

// `keptAside` may be empty or hold several sentences. Each ends in its own line break, so the
// question starts on a new line either way.
GbkText QuitWithoutListQuestion(const GbkText& failure, const GbkText& keptAside) {
    return failure + "\n"_gbk + keptAside + "利率列表未能保存。是否不保存利率列表直接退出？"_gbk;
}

} // namespace Texts

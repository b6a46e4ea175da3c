#include "Texts.h"

#include "File.h"

#include <string>

namespace Texts {

const GbkText& NoticeCaption() {
    return "提示"_gbk;
}

const GbkText& WarningCaption() {
    return "警告"_gbk;
}

// Serves as both the rate entry's first content and the text OnAddOrConfirm compares it with: an
// entry equal to these words counts as nothing typed.
const GbkText& RatePlaceholder() {
    return "请按 0.1 格式输入利率"_gbk;
}

const GbkText& AddCaption() {
    return "添加到列表"_gbk;
}

const GbkText& ConfirmCaption() {
    return "确认修改"_gbk;
}

const GbkText& InterestCaption() {
    return "计算利息"_gbk;
}

GbkText InterestResult(const GbkText& interest, const GbkText& digitLabel) {
    return "利息："_gbk + interest + "，"_gbk + digitLabel;
}

// Shown only when the three fields are each exactly "0"; a field reading "0.0" or left empty is
// reset instead.
const GbkText& AlreadyZero() {
    return "当前所有输入框都已经为零，无需再置零"_gbk;
}

const GbkText& HelpFailed() {
    return "启动帮助失败。"_gbk;
}

const GbkText& SupportCaption() {
    return "技术支持信息"_gbk;
}

GbkText SupportInformation() {
    return "Bug 反馈QQ："_gbk + GbkText::FromUtf8(CORVEL_SUPPORT_QQ) + "\n"_gbk +
           "Bug 反馈邮箱："_gbk + GbkText::FromUtf8(CORVEL_SUPPORT_EMAIL);
}

// CTavoDlg::Tell keeps a pointer to this function in its table, as it does for the other list
// outcomes and their captions, so the signature must stay free of arguments and return a
// reference.
const GbkText& NothingTyped() {
    return "请输入数据！"_gbk;
}

const GbkText& ModifiedDone() {
    return "修改成功！"_gbk;
}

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

namespace {

// Decimal digits are the same bytes in GBK.
GbkText Number(std::size_t count) {
    return GbkText::FromBytes(std::to_string(count));
}

} // namespace

// A table "a.lilv" with 12 entries gives 是否用“a.lilv”中的 12 个条目替换预设利率列表？ An empty table opened from
// outside is asked about too, with 0.
GbkText ReplaceListQuestion(const GbkText& table, std::size_t count) {
    return "是否用“"_gbk + table + "”中的 "_gbk + Number(count) + " 个条目替换预设利率列表？"_gbk;
}

GbkText ReplaceListWithEntriesReadQuestion(const GbkText& table, std::size_t count) {
    return "是否用“"_gbk + table + "”中出错前读出的 "_gbk + Number(count) +
           " 个条目替换预设利率列表？"_gbk;
}

namespace {

// Where a file was copied, with the folder in full: the user may never have seen the program's
// own folder.
GbkText SavedAs(const std::filesystem::path& aside) {
    // Starts without a subject, which the text before it must supply. The full path is taken
    // before its parent, because a bare file name has an empty parent path and the folder would
    // show as nothing.
    return "已另存为“"_gbk + DisplayName(aside.filename()) + "”，位于文件夹“"_gbk +
           DisplayName(FullPathOf(aside).parent_path()) + "”中。"_gbk;
}

// The closing line break lets several of these sentences, or a question, follow one another
// directly.
GbkText ListKeptAside(const GbkText& why, const std::filesystem::path& aside) {
    return why + SavedAs(aside) + "\n"_gbk;
}

// The program cannot tell which: another of its own windows writes the file as any program does.
const GbkText& SomeoneElse() {
    return "另一个窗口或其他程序"_gbk;
}

} // namespace

GbkText ListAlteredKeptAside(const std::filesystem::path& aside) {
    return ListKeptAside("原有的利率列表文件中有本程序不能原样保存的内容，"_gbk, aside);
}

GbkText ListExtraBytesKeptAside(const std::filesystem::path& aside) {
    return ListKeptAside("原有的利率列表文件末尾有多余的内容，"_gbk, aside);
}

GbkText ListUnreadKeptAside(const std::filesystem::path& aside) {
    return ListKeptAside("原有的利率列表文件未能完整读取，"_gbk, aside);
}

GbkText ListChangedElsewhereKeptAside(const std::filesystem::path& aside) {
    // The reason ends in 修改后的版本 so that the changed version, not the list file, is what was saved
    // under the other name.
    return ListKeptAside(
        "利率列表文件在本程序运行期间已被"_gbk + SomeoneElse() + "修改，修改后的版本"_gbk, aside);
}

GbkText KeptAtSessionEnd(const GbkText& keptAside) {
    return "上次会话结束（注销、关机或程序被终止）时：\n"_gbk + keptAside;
}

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
        case RecoveredSave::What::keptAside:
            sentences += "保存“"_gbk + file + "”时程序被中断，它原有的版本"_gbk +
                         SavedAs(save.keptAs) + "\n"_gbk;
            break;
        }
    }
    if (sentences.empty())
        return sentences;
    return "上次运行时有保存未能完成：\n"_gbk + sentences.substr(0, sentences.size() - 1);
}

GbkText NoteTooLargeSetAside(const std::filesystem::path& aside) {
    return ListKeptAside("记录另存文件的“KeptAside.note”大于本程序所写的大小，未予读取，"_gbk,
                         aside);
}

GbkText NoteUnreadableSetAside(const std::filesystem::path& aside) {
    return ListKeptAside("记录另存文件的“KeptAside.note”不是本程序所写的格式，未予读取，"_gbk,
                         aside);
}

// The failure gets its line break here while `keptAside` brings its own, so an empty `keptAside`
// leaves no blank line. Yes means quitting without the list; SaveRateListForClosing relies on that
// sense.
GbkText QuitWithoutListQuestion(const GbkText& failure, const GbkText& keptAside) {
    return failure + "\n"_gbk + keptAside + "利率列表未能保存。是否不保存利率列表直接退出？"_gbk;
}

GbkText OpeningProgress(const GbkText& name) {
    return "正在打开 "_gbk + name + "……"_gbk;
}

GbkText SavingProgress(const GbkText& name) {
    return "正在保存 "_gbk + name + "……"_gbk;
}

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

const GbkText& AppendOnlyToExisting() {
    return "必须选择一个已存在的文件才能进行追加。"_gbk;
}

const GbkText& AppendRecordTitle() {
    return "追加利息信息"_gbk;
}

// The ampersand makes A the button's access key.
const GbkText& AppendButton() {
    return "追加(&A)"_gbk;
}

GbkText AppendedTo(const GbkText& name) {
    return "已追加到“"_gbk + name + "”文件中"_gbk;
}

const GbkText& AppendedCaption() {
    return "追加完成"_gbk;
}

const GbkText& RecordFilterDescription() {
    return "利息信息记录文件（.tavo）"_gbk;
}

const GbkText& OpenRecordTitle() {
    return "打开利息记录"_gbk;
}

GbkText ManagerCaption(const GbkText& name) {
    return name + " - 利息记录管理器"_gbk;
}

GbkText ManagerModifiedCaption(const GbkText& name) {
    return name + "* - 利息记录管理器"_gbk;
}

namespace {

// The record file `name` was written by someone else `since` a moment the user knows of; that
// version went to `aside`, and the file now holds what the user saved (`nowHolds`).
GbkText RecordKeptAside(const GbkText& name, const GbkText& since,
                        const std::filesystem::path& aside, const GbkText& nowHolds) {
    return "记录文件“"_gbk + name + "”"_gbk + since + "已被"_gbk + SomeoneElse() +
           "修改，修改后的版本"_gbk + SavedAs(aside) + "\n“"_gbk + name + "”现在保存的是"_gbk +
           nowHolds + "。"_gbk;
}

} // namespace

GbkText RecordChangedElsewhereSaved(const GbkText& name, const std::filesystem::path& aside) {
    return RecordKeptAside(name, "在打开后"_gbk, aside, "您刚才保存的内容"_gbk);
}

GbkText RecordChangedAfterChoiceSaved(const GbkText& name, const std::filesystem::path& aside) {
    return RecordKeptAside(name, "在您选择后"_gbk, aside, "这次的利息信息"_gbk);
}

const GbkText& SaveChangesQuestion() {
    return "当前内容尚未保存，是否要保存？"_gbk;
}

GbkText LackedCharactersQuestion(std::size_t count, const GbkText& first) {
    return "当前内容中有 "_gbk + Number(count) + " 个字符不在 GBK 字符集中（第一个是“"_gbk + first +
           "”），保存后将以 GB18030 编码写入，只认 GBK 的程序可能无法读取该文件。是否仍要保存？"_gbk;
}

GbkText TextNotFound(const GbkText& text) {
    return "找不到“"_gbk + text + "”"_gbk;
}

} // namespace Texts

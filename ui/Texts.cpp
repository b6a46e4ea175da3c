#include "Texts.h"

#include <string>

namespace Texts {

const GbkText& NoticeCaption() {
    return "提示"_gbk;
}

const GbkText& WarningCaption() {
    return "警告"_gbk;
}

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

GbkText LoadEntriesReadQuestion(std::size_t count) {
    // Decimal digits are the same bytes in GBK.
    return "是否载入出错前读出的 "_gbk + GbkText::FromBytes(std::to_string(count)) +
           " 个条目？"_gbk;
}

namespace {

GbkText KeptAside(const GbkText& why, const GbkText& aside) {
    return why + "已改名为“"_gbk + aside + "”保留在原文件夹中。\n"_gbk;
}

} // namespace

GbkText ListAlteredKeptAside(const GbkText& aside) {
    return KeptAside("原有的利率列表文件中有本程序不能原样保存的内容，"_gbk, aside);
}

GbkText ListExtraBytesKeptAside(const GbkText& aside) {
    return KeptAside("原有的利率列表文件末尾有多余的内容，"_gbk, aside);
}

GbkText ListUnreadKeptAside(const GbkText& aside) {
    return KeptAside("原有的利率列表文件未能完整读取，"_gbk, aside);
}

GbkText ListChangedElsewhereKeptAside(const GbkText& aside) {
    return KeptAside("利率列表文件在本程序运行期间已被其他程序修改，修改后的版本"_gbk, aside);
}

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

GbkText RecordChangedElsewhere(const GbkText& aside) {
    return "记录文件在打开后已被其他程序修改，修改后的版本已改名为“"_gbk + aside +
           "”保留在原文件夹中。"_gbk;
}

const GbkText& SaveChangesQuestion() {
    return "当前内容尚未保存，是否要保存？"_gbk;
}

GbkText TextNotFound(const GbkText& text) {
    return "找不到“"_gbk + text + "”"_gbk;
}

} // namespace Texts
